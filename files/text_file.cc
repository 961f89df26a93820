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

// A work-file line is read one way, value by value by the general rules
// (ValueReader::readValue), with one shortcut beside it for the work files' own
// case. The shortcut is kept for its figure: without it a million-record sort
// took 2% longer (median of 21 paired runs of bench/sort.sh --builds, 1.020x)
// and readfil5 ran 25% more instructions (callgrind, 100,000 records: 431.3
// million against 344.4 million). Two more shortcuts that stood here, a whole
// line at once and ValueReader's whole quoted value, saved 0.6% of the
// instructions together (342.4 million) and no measurable time, and went.
//
// The shortcut: a value exactly as wide as its field, whole in a buffer that
// holds no NUL and no Ctrl-Z, so that the unread bytes are its opening quote,
// `width` bytes, its closing quote and a comma or CR LF. When none of the
// `width` bytes is a quote, the closing quote stands where the general rules
// find it, and they would store the same bytes and move past the same
// separator. The bytes are copied a block at a time while they are compared
// with the quote; when one turns up, the reading has not moved and false says
// to read the value the general way, which then stores the whole field again.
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

// One value into its field the general way.
void readFieldValue(Reader& reader, std::span<char> field) {
  FieldSink sink{field};
  if (!reader.readValue(sink)) raiseError(ErrorCode::inputPastEndOfFile);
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

void openWorkFileOutput(OpenFileTable& table, std::string_view name, FileNumber number) {
  FullPath fullPath = checkOpen(table, name, number);
  if (table.isPathOpen(fullPath.dosPath)) raiseError(ErrorCode::fileAlreadyOpen);
  const std::string hostPath = hostPathToOpen(table.host(), fullPath);
  platform::HostFiles& host = table.host();

  // The file is made new, so nothing else is written or emptied: a file, or a
  // symbolic link, already in its place is refused.
  constexpr platform::LinkRule kLinks = platform::LinkRule::refuse;
  const HandleResult handle =
      host.createNew(hostPath, FileAccess::writeOnly, platform::NewFilePermissions::ownerOnly);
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
  if (!handle.ok()) {
    raiseOpenFailure(table, hostPath, name, kLinks, FileAction::create, handle.status());
  }
  requireRegularFile(table, handle.value(), name);
  requireOwnFile(host, handle.value(), name);

  table.add(number,
            std::make_unique<TextWriter>(fullPath.dosPath, std::string(name), handle.value()));
}

void openWorkFileInput(OpenFileTable& table, std::string_view name, FileNumber number) {
  FullPath fullPath = checkOpen(table, name, number);
  const std::string hostPath = hostPathToOpen(table.host(), fullPath);

  constexpr platform::LinkRule kLinks = platform::LinkRule::refuse;
  const HandleResult handle = table.host().openExisting(hostPath, FileAccess::readOnly, kLinks);
  if (!handle.ok()) {
    raiseOpenFailure(table, hostPath, name, kLinks, FileAction::openForReading, handle.status());
  }
  requireRegularFile(table, handle.value(), name);
  requireOwnFile(table.host(), handle.value(), name);
  // A work file lives for one run: its access time tells no one anything,
  // and each of its many reads is cheaper without the update.
  table.host().leaveAccessTime(handle.value());

  table.add(number, std::make_unique<TextReader>(table.host(), fullPath.dosPath, std::string(name),
                                                 handle.value()));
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
  // Needs the column from before the write, but is stored only once the put has succeeded. From
  // column 3, "ab", CR, "cd", LF, "ef" leads to 4.
  const std::int64_t column = fileColumnAfter(file.column(), bytes);
  table.put(number, bytes);
  // A short write-out closed the file and raised; otherwise the entry is still there.
  file.setColumn(column);
}

void readQuotedFields(OpenFileTable& table, FileNumber number, std::span<char> field1,
                      std::span<char> field2, std::span<char> field3) {
  TextReader& file = inputEntry(table, number);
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
