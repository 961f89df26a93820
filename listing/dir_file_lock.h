#pragma once

#include <chrono>
#include <string>

#include "platform/files/held_lock.h"
#include "platform/files/host_files.h"

namespace listing {

// The lock of the DIR file itself (the advisory lock of the file, whatever
// name it is reached by). A listing holds it from the moment it makes its new
// DIR file until that file has taken the place of the earlier one;
// readfil5-dir holds it while it opens the DIR file and while it puts an
// edited one in its place. So readfil5-dir neither reads nor replaces a DIR
// file while a listing is being written to take its place, and a listing
// never starts while an edited DIR file is being put in place. The host drops
// the lock of a process that dies.

// Takes the lock of the file at `hostPath` (links followed) into `lock`,
// letting go of the one it held, trying again while another holds it, for up
// to `wait`. Gives the host's failure where it does not hold it then
// (heldByAnother when another held it all that time).
platform::HostStatus takeDirFileLock(platform::HeldLock& lock, platform::HostFiles& host,
                                     const std::string& hostPath, std::chrono::milliseconds wait);

// The lock held for as long as the object lives.
class DirFileLock {
 public:
  explicit DirFileLock(platform::HostFiles& host) : host_(host) {}

  enum class Outcome {
    held,           // this one holds it now
    heldByAnother,  // another held it for all of `wait`
    notPossible,    // there is no file there, or the host cannot lock it
  };
  // Takes the lock as takeDirFileLock does. Holding one already changes
  // nothing.
  Outcome take(const std::string& hostPath, std::chrono::milliseconds wait);
  // Whether the file locked is the one `info` describes.
  bool holds(const platform::FileInfo& info) const { return lock_.holds(info); }
  bool held() const { return lock_.held(); }
  void release() { lock_.release(); }

 private:
  platform::HostFiles& host_;
  platform::HeldLock lock_;
};

}  // namespace listing
