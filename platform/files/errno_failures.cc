#include "platform/files/errno_failures.h"

#include <cerrno>

namespace platform {

HostFailure failureOfErrno(int errnoValue) {
  switch (errnoValue) {
    case 0:
      return HostFailure::none;
    case ENOENT:
      return HostFailure::notFound;
    case ENOTDIR:
      return HostFailure::notADirectory;
    case EEXIST:
      return HostFailure::exists;
    case EISDIR:
      return HostFailure::isDirectory;
    case ELOOP:
      return HostFailure::linkRefused;
    case EACCES:
    case EPERM:
      return HostFailure::accessRefused;
    case EAGAIN:
    case ETXTBSY:
    case EDEADLK:
      return HostFailure::sharingRefused;
    case EROFS:
      return HostFailure::writeProtected;
    case ENOSPC:
    case EDQUOT:
      return HostFailure::diskFull;
    case EFBIG:
      return HostFailure::fileTooLarge;
    case EMFILE:
    case ENFILE:
      return HostFailure::noFreeHandle;
    case ENOMEDIUM:
      return HostFailure::notReady;
    case EMEDIUMTYPE:
      return HostFailure::unknownMedium;
    case EIO:
      return HostFailure::deviceError;
    case ENXIO:
    case ENODEV:
      return HostFailure::noSuchDevice;
    case ENAMETOOLONG:
      return HostFailure::nameTooLong;
    case ESPIPE:
    case EOVERFLOW:
    case EINVAL:
      return HostFailure::badPosition;
    default:
      return HostFailure::other;
  }
}

}  // namespace platform
