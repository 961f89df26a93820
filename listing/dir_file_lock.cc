#include "listing/dir_file_lock.h"

#include <thread>

namespace listing {
namespace {

constexpr std::chrono::milliseconds kPollInterval{20};

}  // namespace

platform::HandleResult takeDirFileLock(platform::HostFiles& host, const std::string& hostPath,
                                       std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const platform::HandleResult lock = host.lockFile(hostPath);
    if (lock.failure() != platform::HostFailure::heldByAnother ||
        std::chrono::steady_clock::now() >= deadline) {
      return lock;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

DirFileLock::Outcome DirFileLock::take(const std::string& hostPath,
                                       std::chrono::milliseconds wait) {
  if (held()) return Outcome::held;
  const platform::HandleResult lock = takeDirFileLock(host_, hostPath, wait);
  if (lock.ok()) {
    handle_ = lock.value();
    return Outcome::held;
  }
  return lock.failure() == platform::HostFailure::heldByAnother ? Outcome::heldByAnother
                                                                : Outcome::notPossible;
}

bool DirFileLock::holds(const platform::FileInfo& info) {
  platform::FileInfo locked;
  return held() && host_.handleInfo(handle_, locked).ok() && locked.device == info.device &&
         locked.inode == info.inode;
}

void DirFileLock::release() {
  if (handle_ >= 0) host_.close(handle_);
  handle_ = -1;
}

}  // namespace listing
