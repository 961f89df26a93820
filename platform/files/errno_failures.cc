/*
 * Translates errno values into HostFailure kinds and back with two switches, and turns an errno
 * into its system text. Several errno values share a kind, so the way back yields one
 * representative: EDQUOT becomes diskFull, which returns as ENOSPC. Except for heldByAnother, each
 * representative must map back to its own kind. No state is kept, and the global errno is not
 * read.
 */
#include "platform/files/errno_failures.h"

#include <cerrno>
#include <cstring>
#include <string>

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
    // EWOULDBLOCK needs no label: on Linux it has the same number as EAGAIN, and a duplicate case
    // value would not compile.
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

int usualSystemError(HostFailure failure) {
  switch (failure) {
    case HostFailure::none:
      return 0;
    case HostFailure::notFound:
      return ENOENT;
    case HostFailure::notADirectory:
      return ENOTDIR;
    case HostFailure::exists:
      return EEXIST;
    case HostFailure::isDirectory:
      return EISDIR;
    case HostFailure::linkRefused:
      return ELOOP;
    case HostFailure::accessRefused:
      return EACCES;
    case HostFailure::sharingRefused:
      // ETXTBSY keeps this kind apart from heldByAnother, whose EWOULDBLOCK equals EAGAIN on
      // Linux.
      return ETXTBSY;
    case HostFailure::writeProtected:
      return EROFS;
    case HostFailure::diskFull:
      return ENOSPC;
    case HostFailure::fileTooLarge:
      return EFBIG;
    case HostFailure::noFreeHandle:
      return EMFILE;
    case HostFailure::notReady:
      return ENOMEDIUM;
    case HostFailure::unknownMedium:
      return EMEDIUMTYPE;
    case HostFailure::deviceError:
      return EIO;
    case HostFailure::noSuchDevice:
      return ENXIO;
    case HostFailure::nameTooLong:
      return ENAMETOOLONG;
    case HostFailure::badPosition:
      return ESPIPE;
    case HostFailure::heldByAnother:
      return EWOULDBLOCK;
    case HostFailure::other:
      // With no default label, a compiler can warn when a new enumerator lacks a case.
      break;
  }
  return EOPNOTSUPP;
}

std::string systemErrorText(int systemError) {
  // The GNU strerror_r: the text may be a static one rather than the buffer.
  char buffer[256];
  // The result is copied into the returned string before buffer goes out of scope.
  return ::strerror_r(systemError, buffer, sizeof buffer);
}

}  // namespace platform
