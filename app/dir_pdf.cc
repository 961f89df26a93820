/*
 * Turns the DIR file into a PDF in two passes over the same bytes, both made by readRows with a
 * different sink. The first pass, into RowCount, yields the number of rows and the widest one,
 * from which the page layout is chosen. The second, into RowsOnPages, converts each row to text
 * and adds it to the PDF, whose output goes through BlockWriter to the caller's sink. Both passes
 * must break rows at the same width, or the count given to the PDF would not match the rows it
 * gets.
 */
#include "app/dir_pdf.h"

#include <algorithm>
#include <ctime>
#include <functional>

#include "app/command_line.h"
#include "dirfile/dir_rows.h"
#include "dirfile/dir_text_view.h"
#include "pages/listing_font.h"
#include "pages/pdf_listing.h"

namespace app {
namespace {

constexpr std::size_t kBlock = 1 << 18;

// cairo hands its output on in pieces of a few bytes: they are gathered and
// written a block at a time.
class BlockWriter {
 public:
  BlockWriter(platform::ByteSink& out, std::string_view outName) : out_(out), outName_(outName) {
    pending_.reserve(kBlock);
  }
  // Flushing first keeps the bytes in order: a piece of kBlock or more goes out directly, and by
  // then nothing is pending before it. With 262000 bytes pending, a piece of 200 would pass
  // 262144, so the 262000 are written and the 200 start the next block.
  void write(std::string_view bytes) {
    if (pending_.size() + bytes.size() > kBlock) flush();
    if (bytes.size() >= kBlock) {
      put(bytes);
    } else {
      pending_ += bytes;
    }
  }
  // Nothing calls this on destruction, so the owner must, after the last write, or the tail of the
  // output is lost.
  void flush() {
    if (!pending_.empty()) put(pending_);
    pending_.clear();
  }

 private:
  void put(std::string_view bytes) {
    const platform::HostStatus written = out_.write(bytes);
    if (!written.ok()) {
      throw FileFailure(failureText("cannot write " + std::string(outName_), written));
    }
  }

  platform::ByteSink& out_;
  // Only a view: the caller's string must outlive the writer.
  std::string_view outName_;
  std::string pending_;
};

// Hands every row of the file, as it was when opened, to `sink`.
void readRows(OpenDirFile& file, std::int64_t widest, dirfile::DirRows::Sink& sink) {
  dirfile::DirRows rows(static_cast<std::size_t>(widest));
  std::string block(kBlock, '\0');
  // Bounded by the size at opening, so bytes added later are in neither pass. A file of 600000
  // bytes is asked for as 262144, 262144 and 75712; a short read just moves position less, and a
  // read of 0 ends the loop early.
  for (std::int64_t position = 0; position < file.info().size;) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::int64_t>(kBlock, file.info().size - position));
    const std::size_t got = file.readAt(block.data(), wanted, position);
    if (got == 0) break;
    position += static_cast<std::int64_t>(got);
    rows.append(std::string_view(block.data(), got), sink);
  }
  rows.finish(sink);
}

struct RowCount : dirfile::DirRows::Sink {
  std::int64_t rows = 0;
  std::int64_t widest = 0;
  void row(std::string_view bytes, bool) override {
    ++rows;
    // Measured in bytes of the file, before the conversion to UTF-8 can make a character longer.
    widest = std::max(widest, static_cast<std::int64_t>(bytes.size()));
  }
};

struct RowsOnPages : dirfile::DirRows::Sink {
  explicit RowsOnPages(pages::PdfListing& listing) : pdf(listing) {}
  pages::PdfListing& pdf;
  std::string text;
  void row(std::string_view bytes, bool) override {
    // appendLineText adds to what is there, so the previous row is cleared first; the string is
    // kept to reuse its memory.
    text.clear();
    dirfile::appendLineText(bytes, text);
    pdf.addRow(text);
  }
};

// When the file was last written, in local time: "2027-01-03 21:08".
std::string dateOf(const platform::FileInfo& info) {
  const std::time_t seconds = static_cast<std::time_t>(info.modifiedNanoseconds / 1000000000);
  std::tm local{};
  // A time that cannot be converted gives an empty date rather than a failure.
  if (localtime_r(&seconds, &local) == nullptr) return "";
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return std::string(text, length);
}

}  // namespace

void writeDirPdf(OpenDirFile& file, pages::Paper paper, platform::ByteSink& out,
                 std::string_view outName) {
  const pages::TypeMeasures measures = pages::measureListingType();
  const std::int64_t widest = pages::widestRowAtSmallestType(paper, measures);
  RowCount count;
  readRows(file, widest, count);
  const pages::PageLayout layout = pages::layPages(paper, measures, count.widest);
  // Declared before pdf, whose callback holds a reference to it, so it is destroyed after pdf.
  BlockWriter writer(out, outName);
  pages::PdfListing pdf(layout, count.rows, {printable(file.name()), dateOf(file.info())},
                        [&writer](std::string_view bytes) { writer.write(bytes); });
  RowsOnPages onPages(pdf);
  readRows(file, widest, onPages);
  // The order matters: finishing the PDF can still hand bytes to the writer, and the flush then
  // passes on the last partial block.
  pdf.finish();
  writer.flush();
}

}  // namespace app
