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
  // The list may have other names (links) in other directories.
  lock(listHostPath, Target::file);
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
}

}  // namespace sorting
