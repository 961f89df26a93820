#include "files/text_file.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "errors/raise.h"
#include "files/file_column.h"
#include "files/file_opening.h"
#include "files/host_error.h"
#include "files/host_name.h"
#include "platform/host_files.h"

namespace files {
namespace {

using base::ErrorCode;
using errors::raiseError;
using platform::FileAccess;
using platform::HandleResult;
using platform::HostFailure;

constexpr char kQuote = '"';
constexpr char kComma = ',';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kTab = '\t';
constexpr char kBlank = ' ';
constexpr char kNul = '\0';
constexpr char kCtrlZ = '\x1a';

OpenFile& openEntry(OpenFileTable& table, FileNumber number) {
  OpenFile* file = table.entry(number);
  if (file == nullptr) raiseError(ErrorCode::badFileNameOrNumber);
  return *file;
}

OpenFile& outputEntry(OpenFileTable& table, FileNumber number) {
  OpenFile& file = openEntry(table, number);
  if (file.mode != FileMode::textOutput) raiseError(ErrorCode::badFileMode);
  return file;
}

OpenFile& inputEntry(OpenFileTable& table, FileNumber number) {
  OpenFile& file = openEntry(table, number);
  if (file.mode == FileMode::textOutput) raiseError(ErrorCode::inputPastEndOfFile);
  if (file.mode != FileMode::textInput) raiseError(ErrorCode::badFileMode);
  return file;
}

// Puts bytes into the output buffer, writing it out whenever it holds 512.
void put(OpenFileTable& table, FileNumber number, OpenFile& file, const char* bytes,
         std::size_t count) {
  while (count > 0) {
    // A write-out that failed earlier left the buffer full.
    if (file.fill == kTextBufferSize) table.writeOut(number);
    std::size_t room = static_cast<std::size_t>(kTextBufferSize - file.fill);
    std::size_t part = std::min(count, room);
    std::memcpy(file.buffer.data() + file.fill, bytes, part);
    file.fill += static_cast<int>(part);
    bytes += part;
    count -= part;
    if (file.fill == kTextBufferSize) table.writeOut(number);
  }
}

void put(OpenFileTable& table, FileNumber number, OpenFile& file, std::string_view bytes) {
  put(table, number, file, bytes.data(), bytes.size());
}

// The bytes that stop the scan of a quoted value: the quote, NUL and Ctrl-Z.
constexpr std::array<bool, 256> kQuotedStops = [] {
  std::array<bool, 256> stops{};
  stops[static_cast<unsigned char>(kQuote)] = true;
  stops[static_cast<unsigned char>(kNul)] = true;
  stops[static_cast<unsigned char>(kCtrlZ)] = true;
  return stops;
}();

// The first quote, NUL or Ctrl-Z in [begin, end), or end; `mayHoldStops` false
// says the range holds no NUL and no Ctrl-Z, which is nearly always so: then
// memchr finds the quote.
inline const char* firstStop(const char* begin, const char* end, bool mayHoldStops) {
  if (!mayHoldStops) {
    const void* quote = std::memchr(begin, kQuote, static_cast<std::size_t>(end - begin));
    return quote != nullptr ? static_cast<const char*>(quote) : end;
  }
  while (begin < end && !kQuotedStops[static_cast<unsigned char>(*begin)]) ++begin;
  return begin;
}

// The input side of a text file: one forward sweep through the 512-byte buffer.
class Reader {
 public:
  static constexpr int kEnd = -1;

  Reader(OpenFileTable& table, OpenFile& file) : table_(table), file_(file) {}

  // The next byte, or kEnd when none is left or it is a Ctrl-Z (which stays).
  int peek() {
    if (file_.atEndFlag) return kEnd;
    if (file_.readPosition == file_.fill && !refill()) return kEnd;
    char c = file_.buffer[file_.readPosition];
    if (c == kCtrlZ) {
      file_.atEndFlag = true;
      return kEnd;
    }
    return static_cast<unsigned char>(c);
  }
  void advance() { ++file_.readPosition; }
  // As peek, dropping the NUL bytes that stand before the next byte.
  int peekPastNuls() {
    int c = peek();
    while (c == kNul) {
      advance();
      c = peek();
    }
    return c;
  }
  // A read has consumed the CR LF that ends a line.
  void lineEnded() { ++file_.linesEnded; }

  // The common case of a whole quoted value, taken in one step: the buffer
  // holds no NUL and no Ctrl-Z, and from the read position on it holds the
  // opening quote, the closing one and right after that a comma or CR LF. The
  // value's bytes go to the sink and the read position moves past the comma or
  // the LF, as the byte-wise reading would; false (nothing done) otherwise.
  template <typename Sink>
  bool takeWholeQuotedValue(Sink& sink) {
    if (file_.atEndFlag || file_.bufferHoldsNulOrCtrlZ) return false;
    const char* buffer = file_.buffer.data();
    const char* begin = buffer + file_.readPosition;
    const char* end = buffer + file_.fill;
    if (begin == end || *begin != kQuote) return false;
    ++begin;
    const auto* close =
        static_cast<const char*>(std::memchr(begin, kQuote, static_cast<std::size_t>(end - begin)));
    if (close == nullptr || end - close < 2) return false;
    const char* next;
    if (close[1] == kComma) {
      next = close + 2;
    } else if (close[1] == kCr && end - close >= 3 && close[2] == kLf) {
      next = close + 3;
      lineEnded();
    } else {
      return false;
    }
    sink.append(begin, static_cast<std::size_t>(close - begin));
    file_.readPosition = static_cast<int>(next - buffer);
    return true;
  }

  // The bytes of a quoted value, after its opening quote, up to and including the
  // closing quote (or up to the end); NUL bytes dropped.
  template <typename Sink>
  void readQuotedRun(Sink& sink) {
    for (;;) {
      if (file_.atEndFlag) return;
      if (file_.readPosition == file_.fill && !refill()) return;
      const char* buffer = file_.buffer.data();
      const char* begin = buffer + file_.readPosition;
      const char* end = buffer + file_.fill;
      const char* p = firstStop(begin, end, file_.bufferHoldsNulOrCtrlZ);
      sink.append(begin, static_cast<std::size_t>(p - begin));
      file_.readPosition = static_cast<int>(p - buffer);
      if (p == end) continue;
      if (*p == kCtrlZ) {
        file_.atEndFlag = true;
        return;
      }
      ++file_.readPosition;  // the closing quote, or a NUL dropped
      if (*p == kQuote) return;
    }
  }

 private:
  bool refill() {
    const platform::CountResult read =
        table_.host().read(file_.handle, file_.buffer.data(), kTextBufferSize);
    if (!read.ok()) raiseHostError(FileAction::read, read.failure());
    const std::int64_t got = read.value();
    file_.readPosition = 0;
    file_.fill = static_cast<int>(got);
    const std::size_t size = static_cast<std::size_t>(got);
    file_.bufferHoldsNulOrCtrlZ = std::memchr(file_.buffer.data(), kNul, size) != nullptr ||
                                  std::memchr(file_.buffer.data(), kCtrlZ, size) != nullptr;
    if (got == 0) {
      file_.atEndFlag = true;
      return false;
    }
    return true;
  }

  OpenFileTable& table_;
  OpenFile& file_;
};

// Collects a value into a string.
struct StringSink {
  std::string value;
  void append(const char* bytes, std::size_t count) { value.append(bytes, count); }
  void appendBlanks(std::size_t count) { value.append(count, kBlank); }
  void push(char c) { value.push_back(c); }
};

// Stores a value straight into a fixed-width field: its first characters up to
// the width; finish() fills the rest with blanks.
struct FieldSink {
  std::span<char> field;
  std::size_t length = 0;  // characters stored, at most the width

  void append(const char* bytes, std::size_t count) {
    std::size_t part = std::min(count, field.size() - length);
    std::memcpy(field.data() + length, bytes, part);
    length += part;
  }
  void appendBlanks(std::size_t count) {
    std::size_t part = std::min(count, field.size() - length);
    std::memset(field.data() + length, kBlank, part);
    length += part;
  }
  void push(char c) {
    if (length < field.size()) field[length++] = c;
  }
  void finish() { std::memset(field.data() + length, kBlank, field.size() - length); }
};

// After a closing quote: blanks skipped, then a comma or a CR (with the LF right
// after it) consumed; anything else is left for the next read. NUL bytes drop
// out here too, wherever they stand.
void finishQuotedValue(Reader& reader) {
  int c = reader.peekPastNuls();
  while (c == kBlank) {
    reader.advance();
    c = reader.peekPastNuls();
  }
  if (c == kComma) {
    reader.advance();
  } else if (c == kCr) {
    reader.advance();
    if (reader.peekPastNuls() == kLf) {
      reader.advance();
      reader.lineEnded();
    }
  }
}

// An unquoted value: up to a comma or a CR (with the LF after it) or the end.
// LFs are skipped, and so is a CR right after a skipped LF. Leading blanks and
// tabs and trailing blanks are taken off; a value that then starts with a quote
// is the text between it and the next quote. Trailing blanks are held back as
// a count, so a long run of them costs no memory unless text follows.
template <typename Sink>
void readUnquotedValue(Reader& reader, Sink& sink) {
  bool leading = true;
  bool inQuotes = false;
  bool quotesClosed = false;
  bool afterSkippedLf = false;
  std::size_t pendingBlanks = 0;
  for (;;) {
    int c = reader.peek();
    if (c == Reader::kEnd) break;
    reader.advance();
    if (c == kComma) break;
    if (c == kCr) {
      if (afterSkippedLf) {
        afterSkippedLf = false;
        continue;
      }
      if (reader.peekPastNuls() == kLf) {
        reader.advance();
        reader.lineEnded();
      }
      break;
    }
    if (c == kLf) {
      afterSkippedLf = true;
      continue;
    }
    if (c == kNul) continue;
    afterSkippedLf = false;
    if (leading) {
      if (c == kBlank || c == kTab) continue;
      leading = false;
      if (c == kQuote) {
        inQuotes = true;
        continue;
      }
    }
    if (quotesClosed) continue;
    if (inQuotes && c == kQuote) {
      quotesClosed = true;
      sink.appendBlanks(pendingBlanks);
      pendingBlanks = 0;
      continue;
    }
    if (c == kBlank) {
      ++pendingBlanks;
      continue;
    }
    if (pendingBlanks > 0) {
      sink.appendBlanks(pendingBlanks);
      pendingBlanks = 0;
    }
    sink.push(static_cast<char>(c));
  }
}

template <typename Sink>
void readValue(Reader& reader, Sink& sink) {
  int c = reader.peekPastNuls();
  while (c == kBlank) {
    reader.advance();
    c = reader.peekPastNuls();
  }
  if (c == Reader::kEnd) raiseError(ErrorCode::inputPastEndOfFile);
  if (c == kQuote) {
    reader.advance();
    reader.readQuotedRun(sink);
    finishQuotedValue(reader);
  } else {
    readUnquotedValue(reader, sink);
  }
}

}  // namespace

void openTextOutput(OpenFileTable& table, std::string_view name, FileNumber number) {
  FullPath fullPath = checkOpen(table, name, number);
  if (table.isPathOpen(fullPath.dosPath)) raiseError(ErrorCode::fileAlreadyOpen);
  const std::string hostPath = hostPathToOpen(table.host(), fullPath);
  platform::HostFiles& host = table.host();

  // The file is written, and emptied, only as itself: a symbolic link in its
  // place is refused, never followed.
  constexpr platform::LinkRule kLinks = platform::LinkRule::refuse;
  bool created = false;
  FileAction action = FileAction::openForWriting;
  HandleResult handle = host.openExisting(hostPath, FileAccess::writeOnly, kLinks);
  if (handle.failure() == HostFailure::notFound) {
    action = FileAction::create;
    handle = host.createNew(hostPath, FileAccess::writeOnly);
    created = handle.ok();
    // Made meanwhile by someone else: open it as it is.
    if (handle.failure() == HostFailure::exists) {
      handle = host.openExisting(hostPath, FileAccess::writeOnly, kLinks);
    }
  }
  if (!handle.ok()) raiseOpenFailure(table, hostPath, name, kLinks, action, handle.failure());
  requireRegularFile(table, handle.value(), name);

  addOpenedFile(table, number, FileMode::textOutput, fullPath, handle.value(), 0, !created,
                FileAccess::writeOnly);
}

void openTextInput(OpenFileTable& table, std::string_view name, FileNumber number) {
  FullPath fullPath = checkOpen(table, name, number);
  const std::string hostPath = hostPathToOpen(table.host(), fullPath);

  constexpr platform::LinkRule kLinks = platform::LinkRule::refuse;
  const HandleResult handle = table.host().openExisting(hostPath, FileAccess::readOnly, kLinks);
  if (!handle.ok()) {
    raiseOpenFailure(table, hostPath, name, kLinks, FileAction::openForReading, handle.failure());
  }
  requireRegularFile(table, handle.value(), name);

  addOpenedFile(table, number, FileMode::textInput, fullPath, handle.value(), 0, false,
                FileAccess::readOnly);
}

void writeQuotedLine(OpenFileTable& table, FileNumber number, std::string_view value1,
                     std::string_view value2, std::string_view value3) {
  OpenFile& file = outputEntry(table, number);
  file.column = 0;  // the line ends with CR LF
  const std::size_t length = value1.size() + value2.size() + value3.size() + 10;
  if (file.fill + length < static_cast<std::size_t>(kTextBufferSize)) {
    // The whole line fits in the buffer without filling it: copy it in one go.
    char* out = file.buffer.data() + file.fill;
    auto append = [&out](std::string_view bytes) {
      std::memcpy(out, bytes.data(), bytes.size());
      out += bytes.size();
    };
    append("\"");
    append(value1);
    append("\",\"");
    append(value2);
    append("\",\"");
    append(value3);
    append("\"\r\n");
    file.fill += static_cast<int>(length);
    return;
  }
  put(table, number, file, "\"");
  put(table, number, file, value1);
  put(table, number, file, "\",\"");
  put(table, number, file, value2);
  put(table, number, file, "\",\"");
  put(table, number, file, value3);
  put(table, number, file, "\"\r\n");
}

void writeTextBytes(OpenFileTable& table, FileNumber number, std::string_view bytes) {
  OpenFile& file = outputEntry(table, number);
  std::int64_t column = fileColumnAfter(file.column, bytes);
  put(table, number, file, bytes);
  // A short write-out closed the file and raised; otherwise the entry is still there.
  file.column = column;
}

std::string readFieldValue(OpenFileTable& table, FileNumber number) {
  Reader reader(table, inputEntry(table, number));
  StringSink sink;
  readValue(reader, sink);
  return std::move(sink.value);
}

void readQuotedFields(OpenFileTable& table, FileNumber number, std::span<char> field1,
                      std::span<char> field2, std::span<char> field3) {
  Reader reader(table, inputEntry(table, number));
  for (std::span<char> field : {field1, field2, field3}) {
    FieldSink sink{field};
    if (!reader.takeWholeQuotedValue(sink)) readValue(reader, sink);
    sink.finish();
  }
}

std::int64_t completeLinesRead(OpenFileTable& table, FileNumber number) {
  return inputEntry(table, number).linesEnded;
}

bool textInputAtEnd(OpenFileTable& table, FileNumber number) {
  OpenFile& file = openEntry(table, number);
  if (file.mode == FileMode::textOutput) raiseError(ErrorCode::badFileMode);
  if (file.mode == FileMode::record) return file.atEndFlag;
  Reader reader(table, file);
  return reader.peek() == Reader::kEnd;
}

}  // namespace files
