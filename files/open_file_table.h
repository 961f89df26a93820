#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "base/error_code.h"
#include "errors/raise.h"
#include "files/open_file.h"
#include "files/open_record_file.h"
#include "files/text_reader.h"
#include "files/text_writer.h"
#include "platform/files/host_files.h"

namespace files {

using FileNumber = int;

constexpr FileNumber kLowestFileNumber = 1;
constexpr FileNumber kHighestFileNumber = 255;

// The open files, addressed by numbers 1 to 255, one entry each: an open
// record file, text writer or text reader, which the table owns.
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
  const OpenFile* entry(FileNumber number) const;
  // The entry of an open number when it is of that kind, else null.
  OpenRecordFile* recordFile(FileNumber number);
  TextWriter* textWriter(FileNumber number);
  TextReader* textReader(FileNumber number);

  // Enters a file under a free number (the callers checked it).
  void add(FileNumber number, std::unique_ptr<OpenFile> file);
  // Closes the handle and frees the number, without writing anything out.
  // Returns what the close reported.
  platform::HostStatus closeAndFree(FileNumber number);
  // Writes out the buffer of an open text writer: the first write-out empties
  // the file. A short write closes the file and frees the number before
  // raising diskFull; other failures leave it open with its buffer.
  void writeOut(FileNumber number);
  // Puts bytes into the buffer of an open text writer, writing it out
  // whenever it holds 512 (and raising as writeOut does).
  void put(FileNumber number, std::string_view bytes);

 private:
  // Writes out (for text output) and closes one file; returns its error code
  // and cause, or no code.
  errors::RaisedError closeOne(FileNumber number);
  template <typename Kind>
  Kind* entryOf(FileNumber number, FileMode mode);
  // The place of a number that is in 1 to 255 (the callers checked it).
  std::unique_ptr<OpenFile>& slot(FileNumber number) {
    return files_[static_cast<std::size_t>(number)];
  }
  const std::unique_ptr<OpenFile>& slot(FileNumber number) const {
    return files_[static_cast<std::size_t>(number)];
  }

  platform::HostFiles& host_;
  std::array<std::unique_ptr<OpenFile>, kHighestFileNumber + 1> files_;
};

// A file number in 1 to 255.
inline bool isValidFileNumber(FileNumber number) {
  return number >= kLowestFileNumber && number <= kHighestFileNumber;
}

// The lookups are here, inline, because every read and write of a record or a
// line asks them: inlined, the checks of one call fold into one.
inline const OpenFile* OpenFileTable::entry(FileNumber number) const {
  return isValidFileNumber(number) ? slot(number).get() : nullptr;
}

template <typename Kind>
Kind* OpenFileTable::entryOf(FileNumber number, FileMode mode) {
  if (!isValidFileNumber(number) || !slot(number) || slot(number)->mode() != mode) {
    return nullptr;
  }
  return static_cast<Kind*>(slot(number).get());
}

inline OpenRecordFile* OpenFileTable::recordFile(FileNumber number) {
  return entryOf<OpenRecordFile>(number, FileMode::record);
}

inline TextWriter* OpenFileTable::textWriter(FileNumber number) {
  return entryOf<TextWriter>(number, FileMode::textOutput);
}

inline TextReader* OpenFileTable::textReader(FileNumber number) {
  return entryOf<TextReader>(number, FileMode::textInput);
}

}  // namespace files
