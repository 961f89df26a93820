#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/error_code.h"
#include "errors/raise.h"
#include "files/list_record.h"
#include "files/open_file.h"
#include "platform/files/host_files.h"

namespace files {

// A file open for record access: each read or write is one positioned transfer
// of a whole record between the file and the caller's record, nothing
// buffered. The end flag is clear when opened, set by a read that came short
// and cleared by a full read or a write.
class OpenRecordFile final : public OpenFile {
 public:
  OpenRecordFile(std::string fullPath, std::string name, int handle, platform::FileAccess access,
                 int recordLength)
      : OpenFile(FileMode::record, std::move(fullPath), std::move(name), handle),
        access_(access),
        recordLength_(recordLength) {}

  // What the host let the file be opened for (record files fall back to less).
  platform::FileAccess access() const { return access_; }
  // For a file opened to be read only: why the host refused to open it for
  // writing, which is then why every write is refused.
  void setWriteRefusal(platform::HostStatus refusal) { writeRefusal_ = refusal; }
  int recordLength() const { return recordLength_; }
  bool atEnd() const { return atEnd_; }

  // Reads the record at `position`; a short read fills the rest of it with NUL
  // bytes and sets the end flag. Raises the host's failure.
  void read(platform::HostFiles& host, std::int64_t position, ListRecord& record);
  // Writes the record at `position`: nothing when it was all taken, else the
  // code and its cause (diskFull when the file system took fewer bytes). The
  // file is never shortened.
  std::optional<errors::RaisedError> write(platform::HostFiles& host, std::int64_t position,
                                           const ListRecord& record);

 private:
  platform::FileAccess access_;
  platform::HostStatus writeRefusal_;
  int recordLength_;
  bool atEnd_ = false;
};

}  // namespace files
