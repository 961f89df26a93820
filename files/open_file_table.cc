/*
 * Keeps the open files by number and sends their buffered text to the host. Text goes from put
 * into a file's TextWriter and from there through writeOut to the host; closeOne writes out the
 * remainder, then frees the slot. closeOne returns its failure instead of raising it, so that
 * closeAllFiles can go on to the other files.
 */
#include "files/open_file_table.h"

#include "errors/raise.h"
#include "files/host_error.h"

namespace files {

using base::ErrorCode;

OpenFileTable::OpenFileTable(platform::HostFiles& host) : host_(host) {}

// An exception leaving a destructor would end the program, so a failure is dropped here; a caller
// that must know of it calls closeAllFiles first.
OpenFileTable::~OpenFileTable() {
  try {
    closeAllFiles();
  } catch (const errors::RaisedError&) {
    // Nothing is left to report to.
  }
}

bool OpenFileTable::isOpen(FileNumber number) const {
  return isValidFileNumber(number) && slot(number) != nullptr;
}

bool OpenFileTable::isPathOpen(std::string_view fullPath) const {
  for (const auto& file : files_) {
    if (file && file->fullPath() == fullPath) return true;
  }
  return false;
}

void OpenFileTable::add(FileNumber number, std::unique_ptr<OpenFile> file) {
  slot(number) = std::move(file);
}

// The slot is emptied before the host call, so the number is free again even when closing fails.
platform::HostStatus OpenFileTable::closeAndFree(FileNumber number) {
  std::unique_ptr<OpenFile> file = std::move(slot(number));
  return file ? host_.close(file->handle()) : platform::HostStatus();
}

void OpenFileTable::writeOut(FileNumber number) {
  TextWriter& file = *textWriter(number);
  const std::string_view bytes = file.buffered();
  if (bytes.empty()) return;
  const platform::CountResult taken = host_.write(file.handle(), bytes.data(), bytes.size());
  if (taken.ok() && taken.value() == static_cast<std::int64_t>(bytes.size())) {
    file.writtenOut();
    return;
  }
  ErrorCode code;
  bool cameShort = true;
  // A write the file system took only part of: the disk is full.
  const platform::HostStatus status =
      taken.ok() ? platform::HostStatus(platform::HostFailure::diskFull) : taken.status();
  if (taken.ok()) {
    code = ErrorCode::diskFull;
  } else {
    code = hostErrorCode(FileAction::write, taken.failure());
    // The disk took nothing because it is full: that too is a write come short.
    cameShort = code == ErrorCode::diskFull;
  }
  // Built before closeAndFree, which destroys the object `file` refers to.
  errors::FailureCause cause = hostCause(status, actionOn(FileAction::write, file.name()));
  // After other failures the file stays open with its bytes still buffered, so a later put or
  // close can try them again.
  if (cameShort) closeAndFree(number);
  errors::raiseError(code, {.cause = std::move(cause)});
}

void OpenFileTable::put(FileNumber number, std::string_view bytes) {
  while (!bytes.empty()) {
    TextWriter& file = *textWriter(number);
    // A write-out that failed earlier left the buffer full.
    if (file.full()) writeOut(number);
    // Text longer than the room left goes in pieces: with room for 12 bytes, a 20-byte text goes
    // in as 12, a write-out, then 8.
    bytes.remove_prefix(file.take(bytes));
    if (file.full()) writeOut(number);
  }
}

errors::RaisedError OpenFileTable::closeOne(FileNumber number) {
  errors::RaisedError failed;
  if (textWriter(number) != nullptr) {
    try {
      writeOut(number);
    } catch (const errors::RaisedError& error) {
      failed = error;
    }
  }
  if (!slot(number)) return failed;  // a short write-out closed it already
  std::string name = slot(number)->name();
  const platform::HostStatus closed = closeAndFree(number);
  // A failed write-out came first and is the one reported.
  if (!closed.ok() && failed.code == ErrorCode::none) {
    failed.code = hostErrorCode(FileAction::close, closed.failure());
    failed.cause = hostCause(closed, actionOn(FileAction::close, name));
  }
  return failed;
}

void OpenFileTable::closeAllFiles() {
  errors::RaisedError first;
  for (FileNumber number = kLowestFileNumber; number <= kHighestFileNumber; ++number) {
    if (!slot(number)) continue;
    errors::RaisedError failed = closeOne(number);
    // Later failures are dropped, but their files are closed all the same.
    if (first.code == ErrorCode::none) first = std::move(failed);
  }
  if (first.code != ErrorCode::none) {
    errors::raiseError(first.code, {.cause = std::move(first.cause)});
  }
}

}  // namespace files
