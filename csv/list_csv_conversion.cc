#include "csv/list_csv_conversion.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "csv/conversion_refused.h"
#include "csv/csv_reader.h"

namespace files {
namespace {

constexpr std::size_t kPiece = 1 << 20;
constexpr std::size_t kRecordsPerPiece = kPiece / kRecordLength;

// Output gathered into pieces of about kPiece bytes.
class PieceWriter {
 public:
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
  while (got < count) {
    const std::size_t piece = source.read(bytes + got, count - got);
    if (piece == 0) break;
    got += piece;
  }
  return got;
}

// A first record written unquoted that would read as a header gets its
// values quoted: `line` is its CSV line, ended by CR LF.
void quoteIfHeaderLike(std::string& line) {
  const std::string_view text = std::string_view(line).substr(0, line.size() - 2);
  if (text.find('"') != std::string_view::npos) return;  // quoted already
  std::vector<std::string_view> values;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    values.push_back(text.substr(start, comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (!looksLikeHeader(values)) return;
  std::string quoted;
  for (std::string_view value : values) {
    if (!quoted.empty()) quoted += ',';
    quoted.append("\"").append(value).append("\"");
  }
  line = quoted + "\r\n";
}

std::string joined(std::span<const std::string_view> values) {
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) line += ',';
    line += values[i];
  }
  return line;
}

// The refusals that say what a line that is no record of three values is:
// empty, or separated by another character than the comma.
void refuseMisshapenLine(const CsvReader& reader) {
  const std::span<const std::string_view> values = reader.values();
  const std::string line = "line " + std::to_string(reader.line());
  if (values.size() == 1 && values[0].empty() && !reader.anyQuoted()) {
    throw ConversionRefused(line + " is empty; every line holds a record of 3 values");
  }
  if (values.size() >= 3 || reader.anyQuoted()) return;
  const std::string text = joined(values);
  if (std::count(text.begin(), text.end(), ';') >= 2) {
    throw ConversionRefused(line + " looks separated by ';' \u2014 readfil5-csv reads commas");
  }
  if (std::count(text.begin(), text.end(), '\t') >= 2) {
    throw ConversionRefused(line + " looks separated by tabs \u2014 readfil5-csv reads commas");
  }
}

[[noreturn]] void refuseHeader(std::string_view header) {
  throw ConversionRefused("line 1 looks like a header (" + std::string(header) +
                          "), not a record: with --header it is passed over, with --no-header "
                          "it is kept as a record");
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
      if (records == 0 && i == 0 && !options.header) {
        std::string line;
        appendRecordAsCsv(line, record, options.characters);
        quoteIfHeaderLike(line);
        out.text() += line;
      } else {
        appendRecordAsCsv(out.text(), record, options.characters);
      }
      out.writeIfFull();
    }
    records += static_cast<std::int64_t>(whole);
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
  const bool judgeFirstLine = !options.header && !options.keepFirstLine;
  std::int64_t records = 0;
  ListRecord record;
  // A first line that looks like a header, until the second shows whether
  // the records look so too.
  std::optional<std::string> suspectedHeader;
  while (reader.next()) {
    refuseMisshapenLine(reader);
    if (records == 0 && judgeFirstLine && !reader.anyQuoted()) {
      // A forgotten --header would make the header line a record.
      if (isCsvHeader(reader.values())) {
        throw ConversionRefused(
            "line " + std::to_string(reader.line()) +
            " is the header line \"first field,second field,key\"; with --header it is "
            "passed over, with --no-header it is kept as a record");
      }
      if (looksLikeHeader(reader.values())) suspectedHeader = joined(reader.values());
    } else if (records == 1 && suspectedHeader && reader.values().size() == 3) {
      // Records that look alike are taken as they are.
      if (reader.anyQuoted() || !looksLikeHeader(reader.values())) refuseHeader(*suspectedHeader);
      suspectedHeader.reset();
    }
    recordFromCsv(reader.values(), reader.line(), options.characters, record);
    out.text().append(reinterpret_cast<const char*>(&record), kRecordLength);
    out.writeIfFull();
    ++records;
  }
  if (suspectedHeader) refuseHeader(*suspectedHeader);
  out.flush();
  return records;
}

}  // namespace files
