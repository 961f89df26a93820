#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Why a host call failed, in the system's own terms. The host layer names the
// kind once, where it sees the host's reason; every layer above decides by the
// kind, and the file rules turn it into the code the operation raises.
enum class HostFailure : std::uint8_t {
  none,
  notFound,        // no such file, or no such directory on the way to it
  notADirectory,   // a part of the path on the way is a file, not a directory
  exists,          // creating: something stands there already
  isDirectory,     // a directory where a file was asked for
  linkRefused,     // a symbolic link where links are refused
  accessRefused,   // the file's permissions refuse the access
  sharingRefused,  // a sharing or lock rule refuses it, or the file is busy
  writeProtected,  // the file system is mounted read-only
  diskFull,        // no room left on the disk, or the quota is used up
  fileTooLarge,    // the file would grow past the largest size the host keeps
  noFreeHandle,    // no free file handle, in the process or in the system
  notReady,        // no medium in the drive
  unknownMedium,   // a medium the drive cannot read
  deviceError,     // the device failed the transfer
  noSuchDevice,    // the device is not there
  nameTooLong,     // the path or a part of it is longer than the host allows
  badPosition,     // a position the host cannot seek to
  heldByAnother,   // the lock of the directory or file has another holder
  other,           // any other reason
};

// The system error number a failure of this kind most often comes with, for a
// failure that was named without one (a transfer the disk took only part of,
// a planted failure of a test): ENOSPC for diskFull, EIO for deviceError, and
// so on; 0 for none.
int usualSystemError(HostFailure failure);

// The system's own text for a system error number ("No space left on device").
std::string systemErrorText(int systemError);

// The outcome of a host call that gives no value: nothing failed, or why: the
// kind, and the system's error number where the host gave one.
class HostStatus {
 public:
  constexpr HostStatus() = default;
  constexpr HostStatus(HostFailure failure) : failure_(failure) {}
  constexpr HostStatus(HostFailure failure, int systemError)
      : failure_(failure), systemError_(failure == HostFailure::none ? 0 : systemError) {}

  constexpr bool ok() const { return failure_ == HostFailure::none; }
  constexpr HostFailure failure() const { return failure_; }
  // The host's error number (an errno value), or the usual one of the kind
  // when none was given; 0 when nothing failed.
  int systemError() const { return systemError_ != 0 ? systemError_ : usualSystemError(failure_); }
  bool operator==(const HostStatus& other) const {
    return failure_ == other.failure_ && systemError() == other.systemError();
  }

 private:
  HostFailure failure_ = HostFailure::none;
  int systemError_ = 0;
};

// A value (an open handle, a count of bytes moved), or why there is none.
template <typename Value>
class HostResult {
 public:
  constexpr HostResult(Value value) : value_(value) {}
  constexpr HostResult(HostFailure failure) : status_(failure) {}
  constexpr HostResult(HostStatus status) : status_(status) {}

  constexpr bool ok() const { return status_.ok(); }
  constexpr HostFailure failure() const { return status_.failure(); }
  constexpr HostStatus status() const { return status_; }
  // Meaningful only when ok().
  constexpr Value value() const { return value_; }

 private:
  Value value_{};
  HostStatus status_;
};

// An open handle of the host.
using HandleResult = HostResult<int>;
// The bytes a transfer moved.
using CountResult = HostResult<std::int64_t>;

}  // namespace platform
