#include "files/open_record_file.h"

#include <cstring>

#include "files/host_error.h"

namespace files {

void OpenRecordFile::read(platform::HostFiles& host, std::int64_t position, ListRecord& record) {
  const platform::CountResult read = host.readAt(handle(), &record, kRecordLength, position);
  if (!read.ok()) raiseHostError(FileAction::positionedRead, read.status(), name());
  const std::int64_t got = read.value();
  atEnd_ = got < kRecordLength;
  if (atEnd_) {
    // A read of 0 to 95 bytes at the end: the rest of the record is zeros.
    const auto kept = static_cast<std::size_t>(got);
    std::memset(reinterpret_cast<char*>(&record) + kept, 0, kRecordLength - kept);
  }
}

std::optional<errors::RaisedError> OpenRecordFile::write(platform::HostFiles& host,
                                                         std::int64_t position,
                                                         const ListRecord& record) {
  if (access_ == platform::FileAccess::readOnly && !writeRefusal_.ok()) {
    // The write is refused for the reason the open for writing was.
    errors::RaisedError error;
    error.code = hostErrorCode(FileAction::positionedWrite, writeRefusal_.failure());
    error.cause = hostCause(writeRefusal_, actionOn(FileAction::positionedWrite, name()));
    return error;
  }
  const platform::CountResult put = host.writeAt(handle(), &record, kRecordLength, position);
  if (put.ok() && put.value() == kRecordLength) {
    atEnd_ = false;
    return std::nullopt;
  }
  // A write the file system took only part of: the disk is full.
  const platform::HostStatus status =
      put.ok() ? platform::HostStatus(platform::HostFailure::diskFull) : put.status();
  errors::RaisedError error;
  error.code = put.ok() ? base::ErrorCode::diskFull
                        : hostErrorCode(FileAction::positionedWrite, put.failure());
  error.cause = hostCause(status, actionOn(FileAction::positionedWrite, name()));
  return error;
}

}  // namespace files
