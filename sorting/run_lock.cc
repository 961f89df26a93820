#include "sorting/run_lock.h"

#include "errors/raise.h"
#include "files/host_name.h"

namespace sorting {
namespace {

// Whether `path` names the directory that `handle` holds open. One that
// cannot be looked at counts as the same: it is not locked a second time.
bool isDirectoryOf(platform::HostFiles& host, int handle, const std::string& path) {
  platform::FileInfo held;
  platform::FileInfo other;
  if (!host.handleInfo(handle, held).ok() || !host.pathInfo(path, other).ok()) return true;
  return held.device == other.device && held.inode == other.inode;
}

}  // namespace

void RunLock::acquire(const std::string& listHostPath) {
  if (held()) return;
  const platform::HandleResult here = lock(".", Target::directory);
  const std::string listDirectory = files::directoryOf(listHostPath);
  if (listDirectory != "." && !(here.ok() && isDirectoryOf(host_, here.value(), listDirectory))) {
    lock(listDirectory, Target::directory);
  }
  lockListFile(listHostPath);
}

void RunLock::acquireList(const std::string& listHostPath) {
  if (held()) return;
  lock(files::directoryOf(listHostPath), Target::directory);
  lockListFile(listHostPath);
}

void RunLock::lockListFile(const std::string& listHostPath) {
  // The list may have other names (links) in other directories.
  const platform::HandleResult handle = lock(listHostPath, Target::file);
  if (handle.ok()) fileHandle_ = handle.value();
}

bool RunLock::holdsFile(const platform::FileInfo& info) {
  platform::FileInfo held;
  return fileHandle_ >= 0 && host_.handleInfo(fileHandle_, held).ok() &&
         held.device == info.device && held.inode == info.inode;
}

platform::HandleResult RunLock::lock(const std::string& path, Target target) {
  const platform::HandleResult handle =
      target == Target::directory ? host_.lockDirectory(path) : host_.lockFile(path);
  if (handle.failure() == platform::HostFailure::heldByAnother) {
    release();
    errors::raiseError(base::ErrorCode::directoryInUse);
  }
  if (handle.ok()) handles_.push_back(handle.value());
  return handle;
}

void RunLock::release() {
  for (int handle : handles_) host_.close(handle);
  handles_.clear();
  fileHandle_ = -1;
}

}  // namespace sorting
