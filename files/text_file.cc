#include "files/text_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "base/byte_block.h"
#include "errors/raise.h"
#include "files/end_of_file.h"
#include "files/file_column.h"
#include "files/file_opening.h"
#include "files/host_error.h"
#include "files/host_name.h"
#include "files/own_file.h"
#include "files/quoted_line.h"
#include "platform/files/host_files.h"

namespace files {
namespace {

using base::ErrorCode;
using errors::raiseError;
using platform::FileAccess;
using platform::HandleResult;
using platform::HostFailure;
using Reader = quoted_line::ValueReader<TextReader>;

inline TextWriter& outputEntry(OpenFileTable& table, FileNumber number) {
  if (table.entry(number) == nullptr) raiseError(ErrorCode::badFileNameOrNumber);
  TextWriter* file = table.textWriter(number);
  if (file == nullptr) raiseError(ErrorCode::badFileMode);
  return *file;
}

inline TextReader& inputEntry(OpenFileTable& table, FileNumber number) {
  const OpenFile* entry = table.entry(number);
  if (entry == nullptr) raiseError(ErrorCode::badFileNameOrNumber);
  if (entry->mode() == FileMode::textOutput) raiseError(ErrorCode::inputPastEndOfFile);
  TextReader* file = table.textReader(number);
  if (file == nullptr) raiseError(ErrorCode::badFileMode);
  return *file;
}

// Collects a value into a string.
struct StringSink {
  std::string value;
  void append(const char* bytes, std::size_t count) { value.append(bytes, count); }
  void appendBlanks(std::size_t count) { value.append(count, ' '); }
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
    std::memset(field.data() + length, ' ', part);
    length += part;
  }
  void push(char c) {
    if (length < field.size()) field[length++] = c;
  }
  void finish() {
    // A value as wide as its field, as the work files' values are, leaves nothing to fill.
    if (length < field.size()) std::memset(field.data() + length, ' ', field.size() - length);
  }
};

template <typename Sink>
void readValue(Reader& reader, Sink& sink) {
  if (!reader.readValue(sink)) raiseError(ErrorCode::inputPastEndOfFile);
}

// The work files' own case, taken without a search: a value exactly as wide as
// its field, whole in a buffer that holds no NUL and no Ctrl-Z, so that the
// unread bytes are its opening quote, `width` bytes, its closing quote and a
// comma or CR LF. When none of the `width` bytes is a quote, the closing quote
// stands where it is looked for, and takeWholeQuotedValue would find it there,
// store the same bytes and move past the same separator. The bytes are copied
// a block at a time while they are compared with the quote; when one turns up, the
// reading has not moved and false says to read the value the general way,
// which then stores the whole field again.
bool takeFieldWideValue(TextReader& file, std::span<char> field) {
  namespace block = base::byte_block;
  const std::size_t width = field.size();
  if (width < block::kSize || file.ended() || file.mayHoldStops()) return false;
  const std::string_view bytes = file.unread();
  // The opening quote, the value, the closing quote and one byte after it.
  if (bytes.size() < width + 3 || bytes[0] != quoted_line::kQuote ||
      bytes[width + 1] != quoted_line::kQuote) {
    return false;
  }
  std::size_t next = width + 3;
  const char after = bytes[width + 2];
  const bool endsLine = after == quoted_line::kCr;
  if (endsLine) {
    if (bytes.size() < width + 4 || bytes[width + 3] != quoted_line::kLf) return false;
    next = width + 4;
  } else if (after != quoted_line::kComma) {
    return false;
  }
  const char* from = bytes.data() + 1;
  block::Block quotes{};
  const auto copyBlock = [&](std::size_t offset) {
    const block::Block loaded = block::load(from + offset);
    quotes |= loaded == quoted_line::kQuote;
    block::store(field.data() + offset, loaded);
  };
  // The first block, those after it but the last, then the last block, which
  // may take in some bytes of the one before it again.
  copyBlock(0);
  for (std::size_t offset = block::kSize; offset + block::kSize < width; offset += block::kSize) {
    copyBlock(offset);
  }
  copyBlock(width - block::kSize);
  if (block::any(quotes)) return false;
  file.consume(next);
  if (endsLine) file.lineEnded();
  return true;
}

// A whole line of the work files' own shape at once: the unread bytes hold
// "value1","value2","value3" and CR LF, each value as wide as its field (a
// block or more) and free of quotes, in a buffer without NUL and Ctrl-Z.
// takeFieldWideValue would take its three values one after another; here its
// checks are made once for the line. Nothing is stored or consumed unless
// the whole line is taken.
bool takeFieldWideLine(TextReader& file, std::span<char> field1, std::span<char> field2,
                       std::span<char> field3) {
  namespace block = base::byte_block;
  const std::size_t width1 = field1.size(), width2 = field2.size(), width3 = field3.size();
  if (std::min({width1, width2, width3}) < block::kSize || file.ended() || file.mayHoldStops()) {
    return false;
  }
  const std::string_view bytes = file.unread();
  // The values and the ten bytes of quotes, commas and CR LF around them.
  const std::size_t length = quoted_line::lineLength({}, {}, {}) + width1 + width2 + width3;
  if (bytes.size() < length) return false;
  const char* value1 = bytes.data() + 1;
  const char* value2 = value1 + width1 + 3;
  const char* value3 = value2 + width2 + 3;
  const auto isAt = [](const char* place, const char(&separator)[4]) {
    return std::memcmp(place, separator, 3) == 0;
  };
  if (bytes[0] != quoted_line::kQuote || !isAt(value1 + width1, "\",\"") ||
      !isAt(value2 + width2, "\",\"") || !isAt(value3 + width3, "\"\r\n")) {
    return false;
  }
  const auto quotes = [](block::Block piece) { return block::equalTo(piece, quoted_line::kQuote); };
  if (block::anyMarked(value1, width1, quotes) || block::anyMarked(value2, width2, quotes) ||
      block::anyMarked(value3, width3, quotes)) {
    return false;
  }
  block::copy(field1.data(), value1, width1);
  block::copy(field2.data(), value2, width2);
  block::copy(field3.data(), value3, width3);
  file.consume(length);
  file.lineEnded();
  return true;
}

// One value into its field the general way: a whole quoted value taken in
// one step, else read byte by byte.
void readFieldValue(Reader& reader, std::span<char> field) {
  FieldSink sink{field};
  if (!reader.takeWholeQuotedValue(sink)) readValue(reader, sink);
  sink.finish();
}

// Puts the bytes of a line of the three values at `out`, the same bytes in
// the same order as the pieces of quoted_line::linePieces: each separator with
// a copy of its fixed size, and each value of a block or more a block at a
// time, which for the work files' values of 30 and 36 bytes is two or three
// loads and stores instead of a call to the C library's copy.
void copyLine(char* out, std::string_view value1, std::string_view value2,
              std::string_view value3) {
  const auto copyValue = [&out](std::string_view value) {
    if (value.size() >= base::byte_block::kSize) {
      base::byte_block::copy(out, value.data(), value.size());
    } else {
      std::memcpy(out, value.data(), value.size());
    }
    out += value.size();
  };
  const auto copySeparator = [&out](const char(&separator)[4]) {
    std::memcpy(out, separator, 3);
    out += 3;
  };
  *out++ = quoted_line::kQuote;
  copyValue(value1);
  copySeparator("\",\"");
  copyValue(value2);
  copySeparator("\",\"");
  copyValue(value3);
  copySeparator("\"\r\n");
}

}  // namespace

namespace {

void openOutput(OpenFileTable& table, std::string_view name, FileNumber number, bool workFile) {
  FullPath fullPath = checkOpen(table, name, number);
  if (table.isPathOpen(fullPath.dosPath)) raiseError(ErrorCode::fileAlreadyOpen);
  const std::string hostPath = hostPathToOpen(table.host(), fullPath);
  platform::HostFiles& host = table.host();

  // The file is written, and emptied, only as itself: a symbolic link in its
  // place is refused, never followed.
  constexpr platform::LinkRule kLinks = platform::LinkRule::refuse;
  bool created = false;
  FileAction action = FileAction::openForWriting;
  HandleResult handle = HostFailure::notFound;
  if (workFile) {
    action = FileAction::create;
    handle = host.createNew(hostPath, FileAccess::writeOnly, platform::NewFilePermissions::ownerOnly);
    created = handle.ok();
    if (handle.failure() == HostFailure::exists) {
      // Made meanwhile by someone else: say whose it is, and leave it.
      platform::FileInfo info;
      std::string reason = " is in the way";
      if (host.linkInfo(hostPath, info).ok() && info.kind != platform::FileKind::missing) {
        const std::string notOwn = notOwnReason(host, info);
        if (!notOwn.empty()) reason = notOwn;
      }
      raiseError(ErrorCode::workFileNotOwn, {.subject = std::string(name) + reason});
    }
  } else {
    handle = host.openExisting(hostPath, FileAccess::writeOnly, kLinks);
    if (handle.failure() == HostFailure::notFound) {
      action = FileAction::create;
      handle = host.createNew(hostPath, FileAccess::writeOnly);
      created = handle.ok();
      // Made meanwhile by someone else: open it as it is.
      if (handle.failure() == HostFailure::exists) {
        handle = host.openExisting(hostPath, FileAccess::writeOnly, kLinks);
      }
    }
  }
  if (!handle.ok()) raiseOpenFailure(table, hostPath, name, kLinks, action, handle.status());
  requireRegularFile(table, handle.value(), name);
  if (workFile) requireOwnFile(host, handle.value(), name);

  table.add(number, std::make_unique<TextWriter>(fullPath.dosPath, std::string(name),
                                                 handle.value(), !created));
}

void openInput(OpenFileTable& table, std::string_view name, FileNumber number, bool workFile) {
  FullPath fullPath = checkOpen(table, name, number);
  const std::string hostPath = hostPathToOpen(table.host(), fullPath);

  constexpr platform::LinkRule kLinks = platform::LinkRule::refuse;
  const HandleResult handle = table.host().openExisting(hostPath, FileAccess::readOnly, kLinks);
  if (!handle.ok()) {
    raiseOpenFailure(table, hostPath, name, kLinks, FileAction::openForReading, handle.status());
  }
  requireRegularFile(table, handle.value(), name);
  if (workFile) {
    requireOwnFile(table.host(), handle.value(), name);
    // A work file lives for one run: its access time tells no one anything,
    // and each of its many reads is cheaper without the update.
    table.host().leaveAccessTime(handle.value());
  }

  table.add(number, std::make_unique<TextReader>(table.host(), fullPath.dosPath, std::string(name),
                                                 handle.value()));
}

}  // namespace

void openTextOutput(OpenFileTable& table, std::string_view name, FileNumber number) {
  openOutput(table, name, number, false);
}

void openTextInput(OpenFileTable& table, std::string_view name, FileNumber number) {
  openInput(table, name, number, false);
}

void openWorkFileOutput(OpenFileTable& table, std::string_view name, FileNumber number) {
  openOutput(table, name, number, true);
}

void openWorkFileInput(OpenFileTable& table, std::string_view name, FileNumber number) {
  openInput(table, name, number, true);
}

void writeQuotedLine(OpenFileTable& table, FileNumber number, std::string_view value1,
                     std::string_view value2, std::string_view value3) {
  TextWriter& file = outputEntry(table, number);
  file.setColumn(0);  // the line ends with CR LF
  const std::size_t length = quoted_line::lineLength(value1, value2, value3);
  // Where the whole line fits in the buffer without filling it, it is copied
  // there in one go. Where it fills the buffer, a work file's line is put
  // together first and handed over whole, the same bytes in the same order
  // as piece by piece; a longer line goes piece by piece.
  char* out = file.reserve(length);
  std::array<char, 256> line;
  if (out == nullptr) {
    if (length > line.size()) {
      for (std::string_view piece : quoted_line::linePieces(value1, value2, value3)) {
        table.put(number, piece);
      }
      return;
    }
    out = line.data();
  }
  copyLine(out, value1, value2, value3);
  if (out == line.data()) table.put(number, std::string_view(line.data(), length));
}

void writeTextBytes(OpenFileTable& table, FileNumber number, std::string_view bytes) {
  TextWriter& file = outputEntry(table, number);
  const std::int64_t column = fileColumnAfter(file.column(), bytes);
  table.put(number, bytes);
  // A short write-out closed the file and raised; otherwise the entry is still there.
  file.setColumn(column);
}

std::string readFieldValue(OpenFileTable& table, FileNumber number) {
  Reader reader(inputEntry(table, number));
  StringSink sink;
  readValue(reader, sink);
  return std::move(sink.value);
}

void readQuotedFields(OpenFileTable& table, FileNumber number, std::span<char> field1,
                      std::span<char> field2, std::span<char> field3) {
  TextReader& file = inputEntry(table, number);
  if (takeFieldWideLine(file, field1, field2, field3)) return;
  Reader reader(file);
  if (!takeFieldWideValue(file, field1)) readFieldValue(reader, field1);
  if (!takeFieldWideValue(file, field2)) readFieldValue(reader, field2);
  if (!takeFieldWideValue(file, field3)) readFieldValue(reader, field3);
}

std::int64_t completeLinesRead(OpenFileTable& table, FileNumber number) {
  return inputEntry(table, number).linesEnded();
}

bool textInputAtEnd(OpenFileTable& table, FileNumber number) { return fileAtEnd(table, number); }

}  // namespace files
