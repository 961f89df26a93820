#pragma once

#include <string>

#include "platform/files/host_files.h"

namespace platform {

// An advisory lock of a file or a directory (HostFiles::lockFile,
// shareLockFile, lockDirectory) for as long as the object holds it: it is let
// go of when the object goes, or at release. It has one owner at a time: it
// moves, and is never copied. The host drops it too when the process ends,
// however it ends.
class HeldLock {
 public:
  HeldLock() = default;
  ~HeldLock() { release(); }
  HeldLock(HeldLock&& other) noexcept;
  HeldLock& operator=(HeldLock&& other) noexcept;
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  // Takes the lock of the regular file at `path`, links followed
  // (HostFiles::lockFile), or of the directory (lockDirectory), letting go of
  // the one held before. Gives the host's failure, holding none, where it
  // cannot be taken (heldByAnother while another holds it).
  HostStatus takeFile(HostFiles& host, const std::string& path);
  HostStatus takeDirectory(HostFiles& host, const std::string& path);
  // The lock of the file shared with other readers (HostFiles::shareLockFile):
  // heldByAnother while a holder of the lock takeFile takes has it.
  HostStatus takeSharedFile(HostFiles& host, const std::string& path);

  bool held() const { return handle_ >= 0; }
  // What the file or directory held is (HostFiles::handleInfo).
  HostStatus info(FileInfo& locked) const;
  // Whether the one held is the file `file` describes: the same device and
  // inode. False when none is held, or it cannot be looked at.
  bool holds(const FileInfo& file) const;
  // Lets the lock go; holding none changes nothing.
  void release() noexcept;

 private:
  HostStatus keep(HostFiles& host, const HandleResult& handle);

  HostFiles* host_ = nullptr;
  int handle_ = -1;
};

}  // namespace platform
