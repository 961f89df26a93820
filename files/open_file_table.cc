#include "files/open_file_table.h"

#include "errors/raise.h"
#include "files/host_error.h"
#include "platform/host_files.h"

namespace files {

using base::ErrorCode;

OpenFileTable::OpenFileTable(platform::HostFiles& host) : host_(host) {}

OpenFileTable::~OpenFileTable() {
  try {
    closeAllFiles();
  } catch (const errors::RaisedError&) {
    // Nothing is left to report to.
  }
}

bool OpenFileTable::isOpen(FileNumber number) const {
  return isValidFileNumber(number) && files_[number] != nullptr;
}

bool OpenFileTable::isPathOpen(std::string_view fullPath) const {
  for (const auto& file : files_) {
    if (file && file->fullPath == fullPath) return true;
  }
  return false;
}

OpenFile* OpenFileTable::entry(FileNumber number) {
  return isValidFileNumber(number) ? files_[number].get() : nullptr;
}

const OpenFile* OpenFileTable::entry(FileNumber number) const {
  return isValidFileNumber(number) ? files_[number].get() : nullptr;
}

void OpenFileTable::add(FileNumber number, std::unique_ptr<OpenFile> file) {
  files_[number] = std::move(file);
}

platform::HostStatus OpenFileTable::closeAndFree(FileNumber number) {
  std::unique_ptr<OpenFile> file = std::move(files_[number]);
  return file ? host_.close(file->handle) : platform::HostStatus();
}

void OpenFileTable::writeOut(FileNumber number) {
  OpenFile& file = *files_[number];
  if (file.stillToEmpty) {
    const platform::HostStatus emptied = host_.truncate(file.handle, 0);
    if (!emptied.ok()) raiseHostError(FileAction::write, emptied.failure());
    file.stillToEmpty = false;
  }
  if (file.fill == 0) return;
  const platform::CountResult taken = host_.write(file.handle, file.buffer.data(), file.fill);
  if (taken.ok() && taken.value() == file.fill) {
    file.fill = 0;
    return;
  }
  ErrorCode code;
  bool cameShort = true;
  if (taken.ok()) {
    code = ErrorCode::diskFull;
  } else {
    code = hostErrorCode(FileAction::write, taken.failure());
    // The disk took nothing because it is full: that too is a write come short.
    cameShort = code == ErrorCode::diskFull;
  }
  if (cameShort) closeAndFree(number);
  errors::raiseError(code);
}

ErrorCode OpenFileTable::closeOne(FileNumber number) {
  ErrorCode code = ErrorCode::none;
  if (files_[number]->mode == FileMode::textOutput) {
    try {
      writeOut(number);
    } catch (const errors::RaisedError& error) {
      code = error.code;
    }
  }
  if (!files_[number]) return code;  // a short write-out closed it already
  const platform::HostStatus closed = closeAndFree(number);
  if (!closed.ok() && code == ErrorCode::none) {
    code = hostErrorCode(FileAction::close, closed.failure());
  }
  return code;
}

void OpenFileTable::closeAllFiles() {
  ErrorCode firstCode = ErrorCode::none;
  for (FileNumber number = kLowestFileNumber; number <= kHighestFileNumber; ++number) {
    if (!files_[number]) continue;
    const ErrorCode code = closeOne(number);
    if (firstCode == ErrorCode::none) firstCode = code;
  }
  if (firstCode != ErrorCode::none) errors::raiseError(firstCode);
}

}  // namespace files
