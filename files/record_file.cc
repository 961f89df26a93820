/*
 * Opens record files into the table and moves whole records between them and the caller by record
 * number. Opening settles the access the host allows and stores it with the handle in the table
 * entry. Later calls look that entry up by file number, so the open must come first. Reads and
 * writes turn the record number into a byte position before handing the transfer to the entry.
 */
#include "files/record_file.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "errors/raise.h"
#include "files/end_of_file.h"
#include "files/file_opening.h"
#include "files/host_error.h"
#include "files/host_name.h"
#include "platform/files/host_files.h"

namespace files {
namespace {

using base::ErrorCode;
using errors::raiseError;
using platform::FileAccess;
using platform::HandleResult;
using platform::HostFailure;

// Only these two failures make the open try a lesser access; a missing file is created instead,
// and other failures are raised.
bool isAccessRefusal(const HandleResult& opened) {
  return opened.failure() == HostFailure::accessRefused ||
         opened.failure() == HostFailure::writeProtected;
}

// The record number, rounded half to even and checked.
std::int64_t checkedRecordNumber(double recordNumber) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. It also
  // keeps the cast below within what the integer can hold.
  if (!(recordNumber >= 0.5 && recordNumber < 2147483647.5)) {
    raiseError(ErrorCode::badRecordNumber);
  }
  // A whole number, as the passes give, is its own rounding; in the range
  // above it is 1 to 2147483647.
  const auto truncated = static_cast<std::int64_t>(recordNumber);
  if (static_cast<double>(truncated) == recordNumber) return truncated;
  double whole = std::floor(recordNumber);
  double fraction = recordNumber - whole;
  // A half goes up only from an odd whole number: 2.5 stays 2, while 3.5 becomes 4.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  std::int64_t n = static_cast<std::int64_t>(whole);
  // Needed despite the first check: 0.5 passes that one, then rounds to 0.
  if (n < 1 || n > 2147483647) raiseError(ErrorCode::badRecordNumber);
  return n;
}

// The open record file of a number, after the mode checks.
inline OpenRecordFile& recordEntry(OpenFileTable& table, FileNumber number) {
  // A number with nothing open and a number open for text raise different codes, so the plain
  // entry is looked up before the record file.
  if (table.entry(number) == nullptr) raiseError(ErrorCode::badFileNameOrNumber);
  OpenRecordFile* file = table.recordFile(number);
  if (file == nullptr) raiseError(ErrorCode::badFileMode);
  if (kRecordLength > file->recordLength()) raiseError(ErrorCode::badRecordLength);
  return *file;
}

// Record 1 stands at byte 0 and record 3, with 96-byte records, at 192. At that length 44739243 is
// the last record number whose position passes the check.
std::int64_t recordPosition(std::int64_t n, const OpenRecordFile& file) {
  std::int64_t position = (n - 1) * file.recordLength();
  if (position > 0xFFFFFFFFll) raiseError(ErrorCode::badRecordNumber);
  return position;
}

}  // namespace

void openRecordFile(OpenFileTable& table, std::string_view name, FileNumber number) {
  FullPath fullPath = checkOpen(table, name, number);
  const std::string hostPath = hostPathToOpen(table.host(), fullPath);
  platform::HostFiles& host = table.host();

  FileAccess access = FileAccess::readWrite;
  HandleResult handle = host.openExisting(hostPath, access);
  platform::HostStatus writeRefusal;
  if (handle.failure() == HostFailure::notFound) {
    handle = host.createNew(hostPath, access);
    // Made meanwhile by someone else: open it as it is. A symbolic link that
    // leads nowhere is refused rather than created through.
    if (handle.failure() == HostFailure::exists) {
      handle = host.openExisting(hostPath, access);
      if (handle.failure() == HostFailure::notFound) {
        raiseError(ErrorCode::notRegularFile, {.subject = std::string(name)});
      }
    }
    if (!handle.ok()) {
      raiseOpenFailure(table, hostPath, name, platform::LinkRule::follow, FileAction::create,
                       handle.status());
    }
  } else if (isAccessRefusal(handle)) {
    // Kept before the next attempts overwrite `handle`: if only reading is allowed in the end,
    // this first refusal is what later writes report.
    writeRefusal = handle.status();
    access = FileAccess::writeOnly;
    handle = host.openExisting(hostPath, access);
    if (isAccessRefusal(handle)) {
      access = FileAccess::readOnly;
      handle = host.openExisting(hostPath, access);
    }
  }
  if (!handle.ok()) {
    raiseOpenFailure(table, hostPath, name, platform::LinkRule::follow, FileAction::openRecord,
                     handle.status());
  }
  requireRegularFile(table, handle.value(), name);
  // Read a record at a time: without access-time updates each read is cheaper.
  host.leaveAccessTime(handle.value());

  auto file = std::make_unique<OpenRecordFile>(fullPath.dosPath, std::string(name), handle.value(),
                                               access, kRecordLength);
  // A write-only open keeps no refusal, since its writes do go to the host.
  if (access == FileAccess::readOnly) file->setWriteRefusal(writeRefusal);
  table.add(number, std::move(file));
}

void readRecord(OpenFileTable& table, FileNumber number, double recordNumber, ListRecord& record) {
  // The record number is checked before the file number, so when both are bad badRecordNumber is
  // raised.
  std::int64_t n = checkedRecordNumber(recordNumber);
  OpenRecordFile& file = recordEntry(table, number);
  file.read(table.host(), recordPosition(n, file), record);
}

void writeRecord(OpenFileTable& table, FileNumber number, double recordNumber,
                 const ListRecord& record) {
  std::int64_t n = checkedRecordNumber(recordNumber);
  OpenRecordFile& file = recordEntry(table, number);
  std::optional<errors::RaisedError> error =
      file.write(table.host(), recordPosition(n, file), record);
  if (!error) return;
  // A write that came short closes the file before the code is raised.
  if (error->code == ErrorCode::diskFull) table.closeAndFree(number);
  // `file` must not be used here, as its number may just have been freed; the code and cause come
  // from `error`, which holds its own.
  raiseError(error->code, {.cause = std::move(error->cause)});
}

platform::FileInfo recordFileInfo(OpenFileTable& table, FileNumber number) {
  OpenRecordFile& file = recordEntry(table, number);
  platform::FileInfo info;
  const platform::HostStatus looked = table.host().handleInfo(file.handle(), info);
  if (!looked.ok()) raiseHostError(FileAction::positionedRead, looked, file.name());
  return info;
}

bool recordFileWritable(OpenFileTable& table, FileNumber number) {
  // Write-only access counts as writable, so true does not promise that records can be read.
  return recordEntry(table, number).access() != FileAccess::readOnly;
}

void syncRecordFile(OpenFileTable& table, FileNumber number) {
  OpenRecordFile& file = recordEntry(table, number);
  const platform::HostStatus synced = table.host().sync(file.handle());
  // A failed sync is raised under the code for a failed write, and the file stays open under its
  // number.
  if (!synced.ok()) raiseHostFailure(FileAction::positionedWrite, synced, "syncing " + file.name());
}

bool recordFileAtEnd(OpenFileTable& table, FileNumber number) { return fileAtEnd(table, number); }

}  // namespace files
