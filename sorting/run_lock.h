#pragma once

#include <string>
#include <vector>

#include "platform/files/held_lock.h"
#include "platform/files/host_files.h"

namespace sorting {

// One sort at a time in a directory, and of a list. While the passes use the
// work files of the current directory, and the list, its backup and its marker
// in the list's directory, the run holds the advisory lock of both directories
// and of the list file itself, which a run that reached it by another name (a
// link elsewhere, a hard link) asks for too. A second run is refused at once
// instead of waiting; the host drops the locks of a run that dies, however it
// dies, so nothing is left to clean up.
class RunLock {
 public:
  explicit RunLock(platform::HostFiles& host) : host_(host) {}

  // Takes the locks of the current directory, of the directory that holds
  // `listHostPath` and of the list file there; holding them already changes
  // nothing. Raises directoryInUse, holding none, when another run holds one
  // of them. Where the host cannot lock one at all (a list not made yet, a
  // file system without locks), the run goes on without that one.
  void acquire(const std::string& listHostPath);
  // Takes only the locks that guard the list itself: of the directory that
  // holds it and of the list file. Whoever replaces a list holds these, so
  // that no sort of it, nor of another list in its directory, runs meanwhile.
  // Raises and goes on as acquire does.
  void acquireList(const std::string& listHostPath);
  void release();
  // Whether the list file locked is the file that `info` describes (the same
  // device and inode); false when no list file is locked.
  bool holdsFile(const platform::FileInfo& info) const { return listFile_.holds(info); }
  bool held() const { return !directories_.empty() || listFile_.held(); }

 private:
  // Takes the lock of the directory at `path` and keeps it; whether it did.
  // Raises directoryInUse, letting go of every lock, when another run holds
  // it; goes on without it where the host cannot lock it at all.
  bool lockDirectory(const std::string& path);
  void lockListFile(const std::string& listHostPath);
  // Raises directoryInUse, letting go of every lock, when `taken` says that
  // another run holds the lock asked for.
  void refuseWhenHeld(const platform::HostStatus& taken);

  platform::HostFiles& host_;
  std::vector<platform::HeldLock> directories_;
  platform::HeldLock listFile_;
};

}  // namespace sorting
