/*
 * Keeps one host handle, and the lock lasts as long as that handle stays open. Each take releases
 * the old handle, asks the host for a new one and passes the result to keep, which stores it only
 * on success. host_ and handle_ are set and cleared together, so a held handle has a host to close
 * it.
 */
#include "platform/files/held_lock.h"

#include <utility>

namespace platform {

HeldLock::HeldLock(HeldLock&& other) noexcept
    : host_(std::exchange(other.host_, nullptr)), handle_(std::exchange(other.handle_, -1)) {}

HeldLock& HeldLock::operator=(HeldLock&& other) noexcept {
  // Without this check, moving a lock onto itself would close its own handle.
  if (this != &other) {
    release();
    host_ = std::exchange(other.host_, nullptr);
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

HostStatus HeldLock::takeFile(HostFiles& host, const std::string& path) {
  // Let go first: the host refuses a second lock of the same file to this
  // process as it refuses it to another.
  release();
  return keep(host, host.lockFile(path));
}

HostStatus HeldLock::takeDirectory(HostFiles& host, const std::string& path) {
  release();
  return keep(host, host.lockDirectory(path));
}

HostStatus HeldLock::takeSharedFile(HostFiles& host, const std::string& path) {
  release();
  return keep(host, host.shareLockFile(path));
}

HostStatus HeldLock::keep(HostFiles& host, const HandleResult& handle) {
  if (handle.ok()) {
    host_ = &host;
    handle_ = handle.value();
  }
  return handle.status();
}

HostStatus HeldLock::info(FileInfo& locked) const {
  if (!held()) return HostFailure::other;
  return host_->handleInfo(handle_, locked);
}

// Asks the open handle, not a path, so a later rename does not change the answer.
bool HeldLock::holds(const FileInfo& file) const {
  FileInfo locked;
  return info(locked).ok() && locked.device == file.device && locked.inode == file.inode;
}

void HeldLock::release() noexcept {
  if (held()) host_->close(handle_);
  host_ = nullptr;
  handle_ = -1;
}

}  // namespace platform
