#pragma once

#include <string>
#include <vector>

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
  ~RunLock() { release(); }
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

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
  bool holdsFile(const platform::FileInfo& info);
  bool held() const { return !handles_.empty(); }

 private:
  enum class Target { directory, file };
  // Takes one lock and keeps it. Raises directoryInUse, letting go of every
  // lock, when another run holds it; gives the failure where the host cannot
  // lock at all.
  platform::HandleResult lock(const std::string& path, Target target);
  void lockListFile(const std::string& listHostPath);

  platform::HostFiles& host_;
  std::vector<int> handles_;
  int fileHandle_ = -1;
};

}  // namespace sorting
