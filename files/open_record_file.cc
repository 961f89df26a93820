/*
 * Moves one record of kRecordLength bytes between the caller's memory and a position in the file,
 * and keeps the end flag in step; a transfer the host fails leaves the flag as it was.
 */
#include "files/open_record_file.h"

#include <cstring>

#include "files/host_error.h"

namespace files {

void OpenRecordFile::read(platform::HostFiles& host, std::int64_t position, ListRecord& record) {
  const platform::CountResult read = host.readAt(handle(), &record, kRecordLength, position);
  if (!read.ok()) raiseHostError(FileAction::positionedRead, read.failure());
  const std::int64_t got = read.value();
  atEnd_ = got < kRecordLength;
  // With 50 of 96 bytes read, bytes 50 to 95 are cleared, so nothing from an earlier read stays in
  // the caller's record.
  if (atEnd_) std::memset(reinterpret_cast<char*>(&record) + got, 0, kRecordLength - got);
}

base::ErrorCode OpenRecordFile::write(platform::HostFiles& host, std::int64_t position,
                                      const ListRecord& record) {
  const platform::CountResult put = host.writeAt(handle(), &record, kRecordLength, position);
  if (put.ok() && put.value() == kRecordLength) {
    atEnd_ = false;
    return base::ErrorCode::none;
  }
  if (!put.ok()) return hostErrorCode(FileAction::positionedWrite, put.failure());
  return base::ErrorCode::diskFull;
}

}  // namespace files
