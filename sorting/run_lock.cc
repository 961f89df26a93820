#include "sorting/run_lock.h"

#include "errors/raise.h"
#include "files/host_name.h"

namespace sorting {
namespace {

// Whether `path` names the directory that `lock` holds. One that cannot be
// looked at counts as the same: it is not locked a second time.
bool isDirectoryOf(platform::HostFiles& host, const platform::HeldLock& lock,
                   const std::string& path) {
  platform::FileInfo held;
  platform::FileInfo other;
  if (!lock.info(held).ok() || !host.pathInfo(path, other).ok()) return true;
  return held.device == other.device && held.inode == other.inode;
}

}  // namespace

void RunLock::acquire(const std::string& listHostPath) {
  if (held()) return;
  const bool here = lockDirectory(".");
  const std::string listDirectory = files::directoryOf(listHostPath);
  if (listDirectory != "." && !(here && isDirectoryOf(host_, directories_.back(), listDirectory))) {
    lockDirectory(listDirectory);
  }
  lockListFile(listHostPath);
}

void RunLock::acquireList(const std::string& listHostPath) {
  if (held()) return;
  lockDirectory(files::directoryOf(listHostPath));
  lockListFile(listHostPath);
}

bool RunLock::lockDirectory(const std::string& path) {
  platform::HeldLock lock;
  const platform::HostStatus taken = lock.takeDirectory(host_, path);
  refuseWhenHeld(taken);
  if (taken.ok()) directories_.push_back(std::move(lock));
  return taken.ok();
}

void RunLock::lockListFile(const std::string& listHostPath) {
  // The list may have other names (links) in other directories.
  refuseWhenHeld(listFile_.takeFile(host_, listHostPath));
}

void RunLock::refuseWhenHeld(const platform::HostStatus& taken) {
  if (taken.failure() == platform::HostFailure::heldByAnother) {
    release();
    errors::raiseError(base::ErrorCode::directoryInUse);
  }
}

void RunLock::release() {
  directories_.clear();
  listFile_.release();
}

}  // namespace sorting
