#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/error_code.h"
#include "platform/host_files.h"

namespace files {

using FileNumber = int;

constexpr FileNumber kLowestFileNumber = 1;
constexpr FileNumber kHighestFileNumber = 255;
constexpr int kTextBufferSize = 512;

enum class FileMode { record, textOutput, textInput };

// One open file. The record and text operations keep their state here.
struct OpenFile {
  FileMode mode = FileMode::record;
  std::string fullPath;  // the DOS form, as makeFullPath gives it
  int handle = -1;
  // What the host let the file be opened for (record files fall back to less).
  platform::FileAccess access = platform::FileAccess::readWrite;
  int recordLength = 0;  // 96 for record files
  bool atEndFlag = false;
  // Text files: the transfer buffer, how much of it holds data, and (input)
  // where the next byte is read.
  std::array<char, kTextBufferSize> buffer{};
  int fill = 0;
  int readPosition = 0;
  // Text input: whether the data in the buffer holds a NUL or a Ctrl-Z (the
  // scan of a quoted value then looks at every byte, else only for quotes).
  bool bufferHoldsNulOrCtrlZ = false;
  // Text output: the old contents are still to be cut away at the first write-out.
  bool stillToEmpty = false;
  // Text output: characters of code 32 or more written since the last CR.
  std::int64_t column = 0;
  // Text input: the CR LF pairs that ended a value so far.
  std::int64_t linesEnded = 0;
};

// The open files, addressed by numbers 1 to 255, one entry each.
class OpenFileTable {
 public:
  explicit OpenFileTable(platform::HostFiles& host);
  // Closes what is still open, writing out buffered text; failures are dropped.
  ~OpenFileTable();
  OpenFileTable(const OpenFileTable&) = delete;
  OpenFileTable& operator=(const OpenFileTable&) = delete;

  // Closes every open file (text output writes out its buffer first, emptying
  // the file if no write-out has done so yet). Every file is closed and its
  // number freed even when one fails; the first failure is then raised.
  void closeAllFiles();

  bool isOpen(FileNumber number) const;
  // Whether a file of this full path (as makeFullPath gives it) is open under any number.
  bool isPathOpen(std::string_view fullPath) const;

  platform::HostFiles& host() { return host_; }

  // For the file operations: the entry of an open number, or null. Raises
  // nothing; the callers raise the codes their rules give.
  OpenFile* entry(FileNumber number);
  const OpenFile* entry(FileNumber number) const;
  // Enters a file under a free number (the callers checked it).
  void add(FileNumber number, std::unique_ptr<OpenFile> file);
  // Closes the handle and frees the number, without writing anything out.
  // Returns what the close reported.
  platform::HostStatus closeAndFree(FileNumber number);
  // Writes out the text output buffer of an open entry: the first write-out
  // empties the file. A short write closes the file and frees the number before
  // raising 61; other failures leave it open with its buffer.
  void writeOut(FileNumber number);

 private:
  // Writes out (for text output) and closes one file; returns its error code
  // or none.
  base::ErrorCode closeOne(FileNumber number);

  platform::HostFiles& host_;
  std::array<std::unique_ptr<OpenFile>, kHighestFileNumber + 1> files_;
};

// A file number in 1 to 255.
inline bool isValidFileNumber(FileNumber number) {
  return number >= kLowestFileNumber && number <= kHighestFileNumber;
}

}  // namespace files
