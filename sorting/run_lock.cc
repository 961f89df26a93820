#include "sorting/run_lock.h"

#include <cerrno>

#include "errors/raise.h"
#include "files/host_name.h"

namespace sorting {
namespace {

bool sameDirectory(platform::HostFiles& host, const std::string& a, const std::string& b) {
  platform::FileInfo first;
  platform::FileInfo second;
  return host.pathInfo(a, first) == 0 && host.pathInfo(b, second) == 0 &&
         first.device == second.device && first.inode == second.inode;
}

}  // namespace

void RunLock::acquire(const std::string& listHostPath) {
  if (held()) return;
  std::vector<std::string> directories = {"."};
  const std::string listDirectory = files::directoryOf(listHostPath);
  if (!sameDirectory(host_, ".", listDirectory)) directories.push_back(listDirectory);
  for (const std::string& directory : directories) {
    const int handle = host_.lockDirectory(directory);
    if (handle >= 0) {
      handles_.push_back(handle);
    } else if (handle == -EWOULDBLOCK) {
      release();
      errors::raiseError(errors::ErrorCode::directoryInUse);
    }
  }
}

void RunLock::release() {
  for (int handle : handles_) host_.close(handle);
  handles_.clear();
}

}  // namespace sorting
