#include "sorting/run_lock.h"

#include <cerrno>

#include "errors/raise.h"
#include "files/host_name.h"

namespace sorting {
namespace {

// Whether `path` names the directory that `handle` holds open. One that
// cannot be looked at counts as the same: it is not locked a second time.
bool isDirectoryOf(platform::HostFiles& host, int handle, const std::string& path) {
  platform::FileInfo held;
  platform::FileInfo other;
  if (host.handleInfo(handle, held) != 0 || host.pathInfo(path, other) != 0) return true;
  return held.device == other.device && held.inode == other.inode;
}

}  // namespace

void RunLock::acquire(const std::string& listHostPath) {
  if (held()) return;
  const int here = lock(".");
  const std::string listDirectory = files::directoryOf(listHostPath);
  if (listDirectory == "." || (here >= 0 && isDirectoryOf(host_, here, listDirectory))) return;
  lock(listDirectory);
}

int RunLock::lock(const std::string& directory) {
  const int handle = host_.lockDirectory(directory);
  if (handle == -EWOULDBLOCK) {
    release();
    errors::raiseError(base::ErrorCode::directoryInUse);
  }
  if (handle >= 0) handles_.push_back(handle);
  return handle;
}

void RunLock::release() {
  for (int handle : handles_) host_.close(handle);
  handles_.clear();
}

}  // namespace sorting
