#include "csv/list_csv_conversion.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "csv/conversion_refused.h"
#include "csv/csv_reader.h"
#include "csv/separators.h"
#include "csv/transfer_failed.h"

namespace csv {
namespace {

constexpr std::size_t kPiece = 1 << 20;
constexpr std::size_t kRecordsPerPiece = kPiece / files::kRecordLength;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Output gathered into pieces of about kPiece bytes.
class PieceWriter {
 public:
  explicit PieceWriter(platform::ByteSink& sink) : sink_(sink) { text_.reserve(kPiece + 4096); }
  std::string& text() { return text_; }
  void writeIfFull() {
    if (text_.size() >= kPiece) flush();
  }
  void flush() {
    if (!text_.empty()) writeOutput(sink_, text_);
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
    const std::size_t piece = readInput(source, bytes + got, count - got);
    if (piece == 0) break;
    got += piece;
  }
  return got;
}

// The input of a conversion to a list, watched for what a list file given in
// place of the CSV would show: how many bytes it holds and whether any of them
// is a line feed. Once one is seen, reading costs a comparison.
class LineEndWatch final : public platform::ByteSource {
 public:
  explicit LineEndWatch(platform::ByteSource& source) : source_(source) {}

  platform::CountResult read(char* bytes, std::size_t count) override {
    const platform::CountResult got = source_.read(bytes, count);
    if (!got.ok()) return got;
    const auto taken = static_cast<std::size_t>(got.value());
    bytes_ += taken;
    if (taken == 0) ended_ = true;
    if (!lineEndSeen_) lineEndSeen_ = std::memchr(bytes, '\n', taken) != nullptr;
    return got;
  }

  // Whether the whole input is a whole number of 96-byte records without a
  // line end. With `readOn` (a file, which a read never waits for) the rest
  // is read now, while no line end turns up and only so far; otherwise only
  // an input read to its end counts, so that a pipe whose writer goes on is
  // not waited for.
  bool holdsListRecords(bool readOn) {
    constexpr std::uint64_t kMostBytesLeft = std::uint64_t{64} << 20;
    const std::uint64_t limit = bytes_ + kMostBytesLeft;
    if (readOn) {
      std::unique_ptr<char[]> piece(new char[kPiece]);
      while (!ended_ && !lineEndSeen_ && bytes_ <= limit) readInput(*this, piece.get(), kPiece);
    }
    return ended_ && !lineEndSeen_ && bytes_ > 0 && bytes_ % files::kRecordLength == 0;
  }

 private:
  platform::ByteSource& source_;
  std::uint64_t bytes_ = 0;
  bool lineEndSeen_ = false;
  bool ended_ = false;
};

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> values;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    values.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return values;
}

// A first record written unquoted that would read as a header gets its
// values quoted: `line` is its CSV line, ended by `lineEnd`.
void quoteIfHeaderLike(std::string& line, char separator, std::string_view lineEnd) {
  const std::string_view text = std::string_view(line).substr(0, line.size() - lineEnd.size());
  if (text.find('"') != std::string_view::npos) return;  // quoted already
  const std::vector<std::string_view> values = split(text, separator);
  if (!looksLikeHeader(values)) return;
  std::string quoted;
  for (std::string_view value : values) {
    if (!quoted.empty()) quoted += separator;
    quoted.append("\"").append(value).append("\"");
  }
  line = quoted + std::string(lineEnd);
}

std::string joined(std::span<const std::string_view> values, char separator) {
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) line += separator;
    line += values[i];
  }
  return line;
}

// The values of a line as a message shows them, joined by the separator.
std::string shownLine(const CsvRecordReader& records, std::span<const std::string_view> values,
                      char separator) {
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0)
      line += separator == '\t' ? std::string_view("<tab>") : std::string_view(&separator, 1);
    line += records.shown(values[i]);
  }
  return line;
}

// The refusals that say what a line that is no record of three values is:
// empty, or separated by another of kSeparators than `separator`: the one
// that gives three values (it stands twice), or else the one that stands most
// often, at least twice.
void refuseMisshapenLine(const CsvReader& reader, char separator) {
  const std::span<const std::string_view> values = reader.values();
  if (values.size() == 1 && values[0].empty() && !reader.anyQuoted()) {
    throw ConversionRefused("line " + std::to_string(reader.line()) +
                            " is empty; every line holds a record of 3 values");
  }
  if (values.size() >= 3 || reader.anyQuoted()) return;
  const std::string text = joined(values, separator);
  char seen = 0;
  std::ptrdiff_t seenCount = 0;
  for (char other : kSeparators) {
    if (other == separator || seenCount == 2) continue;
    const std::ptrdiff_t count = std::count(text.begin(), text.end(), other);
    if (count >= 2 && (count == 2 || count > seenCount)) {
      seen = other;
      seenCount = count;
    }
  }
  if (seen) throw ConversionRefused(looksSeparatedBy(reader.line(), seen, separator));
}

const std::string kHeaderNames = "the header's names are " + std::string(kKnownColumnNames) +
                                 "; or --columns LIST names the columns, and the header is "
                                 "passed over";

// The columns that the header line read last names, or its refusal.
ColumnFields columnsOfHeader(const CsvReader& reader, const CsvRecordReader& records) {
  const ColumnNaming naming =
      nameColumns(reader.values(), [&](std::string_view name) { return records.shown(name); });
  if (naming.fields) return *naming.fields;
  std::string place = "line " + std::to_string(reader.line());
  if (naming.column > 0) place += ", column " + std::to_string(naming.column);
  throw ConversionRefused(place + ": " + naming.problem + "; " + kHeaderNames);
}

// Whether `values` name each field once, as a header line does.
bool namesEachField(std::span<const std::string_view> values) {
  return nameColumns(values, [](std::string_view name) { return std::string(name); })
      .fields.has_value();
}

[[noreturn]] void refuseHeaderLike(const std::string& header) {
  throw ConversionRefused("line 1 looks like a header (" + header +
                          "), not a record: with --header --columns LIST it is passed over, LIST "
                          "naming the columns (such as first,second,key), with --no-header it is "
                          "kept as a record");
}

std::int64_t readRecords(platform::ByteSource& csv, platform::ByteSink& list,
                         const CsvOptions& options) {
  const char separator = options.separator;
  CsvRecordReader fields({options.characters, separator, options.columns.value_or(kListOrder)});
  CsvReader reader(csv, {}, options.characters == CsvCharacters::utf8, separator);
  if (isEightBit(options.characters) && reader.beganWithByteOrderMark()) {
    const std::string set(characterSetName(options.characters));
    throw ConversionRefused(
        "line 1 begins with the byte order mark of UTF-8: the file is UTF-8, not " + set +
        "; leave out -e " + std::string(characterSetArgument(options.characters)));
  }
  PieceWriter out(list);
  if (options.header && reader.next()) {
    refuseMisshapenLine(reader, separator);
    if (!options.columns) fields.placeColumns(columnsOfHeader(reader, fields));
  }
  const bool judgeFirstLine = !options.header && !options.keepFirstLine;
  std::int64_t records = 0;
  files::ListRecord record;
  // A first line that looks like a header, until the second shows whether
  // the records look so too.
  std::optional<std::string> suspectedHeader;
  while (reader.next()) {
    refuseMisshapenLine(reader, separator);
    if (records == 0 && judgeFirstLine && !reader.anyQuoted()) {
      // A forgotten --header would make the header line a record.
      if (namesEachField(reader.values())) {
        throw ConversionRefused("line " + std::to_string(reader.line()) + " is a header line (" +
                                shownLine(fields, reader.values(), separator) +
                                "); with --header its names place the columns, with "
                                "--no-header it is kept as a record");
      }
      if (looksLikeHeader(reader.values())) {
        suspectedHeader = shownLine(fields, reader.values(), separator);
      }
    } else if (records == 1 && suspectedHeader && reader.values().size() == 3) {
      // Records that look alike are taken as they are.
      if (reader.anyQuoted() || !looksLikeHeader(reader.values())) {
        refuseHeaderLike(*suspectedHeader);
      }
      suspectedHeader.reset();
    }
    fields.fill(reader.values(), reader.line(), record);
    out.text().append(reinterpret_cast<const char*>(&record), files::kRecordLength);
    out.writeIfFull();
    ++records;
  }
  if (suspectedHeader) refuseHeaderLike(*suspectedHeader);
  out.flush();
  return records;
}

}  // namespace

void checkWholeRecords(std::int64_t listBytes) {
  if (listBytes % files::kRecordLength == 0) return;
  throw ConversionRefused("the list ends in " + std::to_string(listBytes % files::kRecordLength) +
                          " bytes after record " +
                          std::to_string(listBytes / files::kRecordLength) +
                          ", not a whole record: a list holds records of 96 bytes");
}

std::int64_t listToCsv(platform::ByteSource& list, platform::ByteSink& csv, CsvOptions options) {
  const CsvLayout layout{options.characters, options.separator,
                         options.columns.value_or(kListOrder),
                         options.lfLineEnds ? std::string_view("\n") : std::string_view("\r\n")};
  CsvLineWriter writer(layout);
  const std::size_t pieceBytes = kRecordsPerPiece * files::kRecordLength;
  std::unique_ptr<char[]> piece(new char[pieceBytes]);
  PieceWriter out(csv);
  if (options.byteOrderMark && options.characters == CsvCharacters::utf8) {
    out.text() += kByteOrderMark;
  }
  if (options.header) {
    out.text() += columnNamesLine(layout.columns, layout.separator);
    out.text() += layout.lineEnd;
  }
  std::int64_t records = 0;
  for (;;) {
    const std::size_t got = readFully(list, piece.get(), pieceBytes);
    const std::size_t whole = got / files::kRecordLength;
    for (std::size_t i = 0; i < whole; ++i) {
      files::ListRecord record;
      std::memcpy(&record, piece.get() + i * files::kRecordLength, files::kRecordLength);
      const std::int64_t number = records + static_cast<std::int64_t>(i) + 1;
      if (number == 1 && !options.header) {
        std::string line;
        writer.append(line, record, number);
        quoteIfHeaderLike(line, layout.separator, layout.lineEnd);
        out.text() += line;
      } else {
        writer.append(out.text(), record, number);
      }
      out.writeIfFull();
    }
    records += static_cast<std::int64_t>(whole);
    if (got < pieceBytes) {
      checkWholeRecords(records * files::kRecordLength +
                        static_cast<std::int64_t>(got % files::kRecordLength));
      break;
    }
  }
  out.flush();
  return records;
}

std::int64_t csvToList(platform::ByteSource& csv, platform::ByteSink& list, CsvOptions options,
                       bool csvIsAFile) {
  LineEndWatch watched(csv);
  try {
    return readRecords(watched, list, options);
  } catch (const ConversionRefused&) {
    if (watched.holdsListRecords(csvIsAFile)) {
      throw ConversionRefused(
          "this looks like a list file, not CSV: records of 96 bytes and no line end; to-csv "
          "turns a list into CSV");
    }
    throw;
  }
}

}  // namespace csv
