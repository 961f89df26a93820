#pragma once

#include <cstdint>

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

// The outcome of a host call that gives no value: nothing failed, or why.
class HostStatus {
 public:
  constexpr HostStatus() = default;
  constexpr HostStatus(HostFailure failure) : failure_(failure) {}

  constexpr bool ok() const { return failure_ == HostFailure::none; }
  constexpr HostFailure failure() const { return failure_; }
  constexpr bool operator==(const HostStatus&) const = default;

 private:
  HostFailure failure_ = HostFailure::none;
};

// A value (an open handle, a count of bytes moved), or why there is none.
template <typename Value>
class HostResult {
 public:
  constexpr HostResult(Value value) : value_(value) {}
  constexpr HostResult(HostFailure failure) : failure_(failure) {}

  constexpr bool ok() const { return failure_ == HostFailure::none; }
  constexpr HostFailure failure() const { return failure_; }
  constexpr HostStatus status() const { return failure_; }
  // Meaningful only when ok().
  constexpr Value value() const { return value_; }

 private:
  Value value_{};
  HostFailure failure_ = HostFailure::none;
};

// An open handle of the host.
using HandleResult = HostResult<int>;
// The bytes a transfer moved.
using CountResult = HostResult<std::int64_t>;

}  // namespace platform
