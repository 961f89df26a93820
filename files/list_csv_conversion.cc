/*
 * Converts between a list of fixed-length records and CSV text, in either direction. Each
 * direction is one loop: bytes come from a source, a ListRecord is filled, its other form is added
 * to a PieceWriter's text, and the sink gets that text once it has reached kPiece. What stays
 * under that size goes out only through the flush after the loop, so a conversion that throws
 * leaves the sink with just the pieces already written.
 */
#include "files/list_csv_conversion.h"

#include <cstring>
#include <memory>
#include <string>

#include "files/conversion_refused.h"
#include "files/csv_reader.h"

namespace files {
namespace {

constexpr std::size_t kPiece = 1 << 20;
// Rounded down to whole records: 1,048,576 / 96 gives 10,922, so a full read is 1,048,512 bytes
// and no record is split between two reads.
constexpr std::size_t kRecordsPerPiece = kPiece / kRecordLength;

// Output gathered into pieces of about kPiece bytes.
class PieceWriter {
 public:
  // The size is tested after a line is added, so the text can pass kPiece by part of a line; the
  // spare 4096 bytes take that up.
  explicit PieceWriter(platform::ByteSink& sink) : sink_(sink) { text_.reserve(kPiece + 4096); }
  std::string& text() { return text_; }
  void writeIfFull() {
    if (text_.size() >= kPiece) flush();
  }
  void flush() {
    if (!text_.empty()) sink_.write(text_);
    text_.clear();
  }

 private:
  platform::ByteSink& sink_;
  std::string text_;
};

// Reads until `count` bytes are in `bytes` or the input ends; the count read.
std::size_t readFully(platform::ByteSource& source, char* bytes, std::size_t count) {
  std::size_t got = 0;
  // A read that gives fewer bytes than asked for is followed by another; only a read of 0 counts
  // as the end.
  while (got < count) {
    const std::size_t piece = source.read(bytes + got, count - got);
    if (piece == 0) break;
    got += piece;
  }
  return got;
}

}  // namespace

void checkWholeRecords(std::int64_t listBytes) {
  if (listBytes % kRecordLength == 0) return;
  throw ConversionRefused("the list ends in " + std::to_string(listBytes % kRecordLength) +
                          " bytes after record " + std::to_string(listBytes / kRecordLength) +
                          ", not a whole record: a list holds records of 96 bytes");
}

std::int64_t listToCsv(platform::ByteSource& list, platform::ByteSink& csv, CsvOptions options) {
  const std::size_t pieceBytes = kRecordsPerPiece * kRecordLength;
  std::unique_ptr<char[]> piece(new char[pieceBytes]);
  PieceWriter out(csv);
  if (options.header) out.text() += kCsvHeader;
  std::int64_t records = 0;
  for (;;) {
    const std::size_t got = readFully(list, piece.get(), pieceBytes);
    const std::size_t whole = got / kRecordLength;
    for (std::size_t i = 0; i < whole; ++i) {
      ListRecord record;
      std::memcpy(&record, piece.get() + i * kRecordLength, kRecordLength);
      const std::size_t lineStart = out.text().size();
      appendRecordAsCsv(out.text(), record, options.characters);
      // A first record that reads like the header line is written quoted.
      if (records == 0 && i == 0 && !options.header &&
          std::string_view(out.text()).substr(lineStart) == kCsvHeader) {
        out.text().replace(lineStart, std::string::npos, kCsvQuotedHeader);
      }
      out.writeIfFull();
    }
    records += static_cast<std::int64_t>(whole);
    // readFully comes back short only at the end of the input. A list that ends exactly on a piece
    // takes one more pass, which reads 0 bytes and passes the check.
    if (got < pieceBytes) {
      checkWholeRecords(records * kRecordLength + static_cast<std::int64_t>(got % kRecordLength));
      break;
    }
  }
  out.flush();
  return records;
}

std::int64_t csvToList(platform::ByteSource& csv, platform::ByteSink& list, CsvOptions options) {
  CsvReader reader(csv, {}, options.characters == CsvCharacters::utf8);
  PieceWriter out(list);
  if (options.header) reader.next();
  std::int64_t records = 0;
  // One record serves the whole loop: recordFromCsv fills each field to its width, so nothing of
  // the line before is left in it.
  ListRecord record;
  while (reader.next()) {
    // A forgotten --header would make the header line a record.
    if (records == 0 && !options.header && !reader.anyQuoted() && isCsvHeader(reader.values())) {
      throw ConversionRefused("line " + std::to_string(reader.line()) +
                              " is the header line \"first field,second field,key\"; with "
                              "--header it is passed over");
    }
    recordFromCsv(reader.values(), reader.line(), options.characters, record);
    out.text().append(reinterpret_cast<const char*>(&record), kRecordLength);
    out.writeIfFull();
    ++records;
  }
  out.flush();
  return records;
}

}  // namespace files
