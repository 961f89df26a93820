/*
 * Polls for a file lock until a deadline, then reduces the last host status to one of three
 * outcomes.
 */
#include "listing/dir_file_lock.h"

#include <thread>

namespace listing {
namespace {

constexpr std::chrono::milliseconds kPollInterval{20};

}  // namespace

platform::HostStatus takeDirFileLock(platform::HeldLock& lock, platform::HostFiles& host,
                                     const std::string& hostPath, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const platform::HostStatus taken = lock.takeFile(host, hostPath);
    // The clock is read after the attempt, so a wait of 0 still tries once; any failure other than
    // heldByAnother ends the loop at once.
    if (taken.failure() != platform::HostFailure::heldByAnother ||
        std::chrono::steady_clock::now() >= deadline) {
      return taken;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

DirFileLock::Outcome DirFileLock::take(const std::string& hostPath,
                                       std::chrono::milliseconds wait) {
  // Another takeDirFileLock would first let go of the held lock. hostPath is not looked at here,
  // so locking a different file needs release() first.
  if (held()) return Outcome::held;
  const platform::HostStatus taken = takeDirFileLock(lock_, host_, hostPath, wait);
  if (taken.ok()) return Outcome::held;
  return taken.failure() == platform::HostFailure::heldByAnother ? Outcome::heldByAnother
                                                                 : Outcome::notPossible;
}

}  // namespace listing
