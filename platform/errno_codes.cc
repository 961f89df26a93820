/*
 * Turns a failed file operation and its errno value into one error code number, keeping no state.
 * The errno value is looked at first: some values settle the code alone, others only together with
 * the action. Whatever is left over gets a default chosen by the action, so each pair yields a
 * nonzero code, even for errno 0.
 */
#include "platform/errno_codes.h"

#include <cerrno>

namespace platform {
namespace {

constexpr int kFileNotFound = 53;
constexpr int kDeviceIoError = 57;
constexpr int kDiskFull = 61;
constexpr int kBadRecordNumber = 63;
constexpr int kBadFileName = 64;
constexpr int kTooManyFiles = 67;
constexpr int kDeviceUnavailable = 68;
constexpr int kPermissionDenied = 70;
constexpr int kDiskNotReady = 71;
constexpr int kDiskMediaError = 72;
constexpr int kPathFileAccessError = 75;
constexpr int kPathNotFound = 76;

// Creation counts as an open, so a full disk gives it 67, not the 61 of a write.
bool isOpen(FileAction action) {
  return action == FileAction::openForReading || action == FileAction::openForWriting ||
         action == FileAction::openRecord || action == FileAction::create;
}

// Closing is left out: the ENOSPC case adds it itself, while EFBIG on a close ends at the default
// 57.
bool isWrite(FileAction action) {
  return action == FileAction::write || action == FileAction::positionedWrite;
}

// Reached by values without a case and by cases that break. ELOOP, for example, becomes 53, 67 or
// 75 for openForReading, openForWriting and openRecord.
int otherwise(FileAction action) {
  switch (action) {
    case FileAction::openForReading:
    case FileAction::remove:
      return kFileNotFound;
    case FileAction::openForWriting:
      return kTooManyFiles;
    case FileAction::close:
      return kDeviceIoError;
    default:
      return kPathFileAccessError;
  }
}

}  // namespace

int systemCodeFor(FileAction action, int errnoValue) {
  switch (errnoValue) {
    case ENAMETOOLONG:
      return kBadFileName;
    case EIO:
      return kDeviceIoError;
    case ENOMEDIUM:
      return kDiskNotReady;
    case EMEDIUMTYPE:
      return kDiskMediaError;
    case ENXIO:
    case ENODEV:
      return kDeviceUnavailable;
    case EROFS:
    case EAGAIN:
    case ETXTBSY:
    case EDEADLK:
      return kPermissionDenied;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kPathFileAccessError;
    case ENOENT:
      // Must come before the isOpen test, which also accepts openForReading and would turn a
      // missing input file into 76.
      if (action == FileAction::openForReading || action == FileAction::remove) {
        return kFileNotFound;
      }
      if (isOpen(action)) return kPathNotFound;
      break;
    case ENOTDIR:
      if (isOpen(action)) return kPathNotFound;
      break;
    case ENOSPC:
    case EDQUOT:
      if (isOpen(action)) return kTooManyFiles;
      if (isWrite(action) || action == FileAction::close) return kDiskFull;
      break;
    case EFBIG:
      if (isWrite(action)) return kDiskFull;
      break;
    case ESPIPE:
    case EOVERFLOW:
    case EINVAL:
      if (action == FileAction::positionedRead || action == FileAction::positionedWrite) {
        return kBadRecordNumber;
      }
      break;
    default:
      break;
  }
  return otherwise(action);
}

}  // namespace platform
