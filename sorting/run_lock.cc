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
  const platform::HandleResult here = lock(".");
  const std::string listDirectory = files::directoryOf(listHostPath);
  if (listDirectory == "." || (here.ok() && isDirectoryOf(host_, here.value(), listDirectory))) {
    return;
  }
  lock(listDirectory);
}

platform::HandleResult RunLock::lock(const std::string& directory) {
  const platform::HandleResult handle = host_.lockDirectory(directory);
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
