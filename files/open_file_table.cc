#include "files/open_file_table.h"

#include "errors/end_actions.h"
#include "errors/raise.h"
#include "files/host_error.h"
#include "platform/errno_codes.h"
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

void OpenFileTable::registerEndAction(errors::EndActions& endActions) {
  endActions.registerEndAction([this] { closeAllFiles(); });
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

int OpenFileTable::closeAndFree(FileNumber number) {
  std::unique_ptr<OpenFile> file = std::move(files_[number]);
  return file ? host_.close(file->handle) : 0;
}

void OpenFileTable::writeOut(FileNumber number) {
  OpenFile& file = *files_[number];
  if (file.stillToEmpty) {
    int result = host_.truncate(file.handle, 0);
    if (result < 0) raiseHostError(platform::FileAction::write, result);
    file.stillToEmpty = false;
  }
  if (file.fill == 0) return;
  std::int64_t taken = host_.write(file.handle, file.buffer.data(), file.fill);
  if (taken == file.fill) {
    file.fill = 0;
    return;
  }
  ErrorCode code;
  bool cameShort = true;
  if (taken >= 0) {
    code = ErrorCode::diskFull;
  } else {
    code = hostErrorCode(platform::FileAction::write, taken);
    // The disk took nothing because it is full: that too is a write come short.
    cameShort = code == ErrorCode::diskFull;
  }
  if (cameShort) closeAndFree(number);
  errors::raiseError(code);
}

int OpenFileTable::closeOne(FileNumber number) {
  int code = 0;
  if (files_[number]->mode == FileMode::textOutput) {
    try {
      writeOut(number);
    } catch (const errors::RaisedError& error) {
      code = base::codeNumber(error.code);
    }
  }
  if (!files_[number]) return code;  // a short write-out closed it already
  int result = closeAndFree(number);
  if (result < 0 && code == 0) {
    code = platform::systemCodeFor(platform::FileAction::close, -result);
  }
  return code;
}

void OpenFileTable::closeAllFiles() {
  int firstCode = 0;
  for (FileNumber number = kLowestFileNumber; number <= kHighestFileNumber; ++number) {
    if (!files_[number]) continue;
    int code = closeOne(number);
    if (firstCode == 0) firstCode = code;
  }
  if (firstCode != 0) errors::raiseError(static_cast<ErrorCode>(firstCode));
}

}  // namespace files
