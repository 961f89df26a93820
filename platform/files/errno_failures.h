#pragma once

#include "platform/files/host_status.h"

namespace platform {

// The one table from the host's errno values (positive, as in errno) to the
// kinds of failure that the layers above decide by:
//   ENOENT notFound, ENOTDIR notADirectory, EEXIST exists, EISDIR isDirectory,
//   ELOOP linkRefused, EACCES/EPERM accessRefused, EAGAIN/ETXTBSY/EDEADLK
//   sharingRefused, EROFS writeProtected, ENOSPC/EDQUOT diskFull, EFBIG
//   fileTooLarge, EMFILE/ENFILE noFreeHandle, ENOMEDIUM notReady, EMEDIUMTYPE
//   unknownMedium, EIO deviceError, ENXIO/ENODEV noSuchDevice, ENAMETOOLONG
//   nameTooLong, ESPIPE/EOVERFLOW/EINVAL badPosition, anything else other.
// 0 is none. A refused directory lock is told apart where it is taken: it is
// heldByAnother, though its errno is the one of a sharing refusal.
// usualSystemError (host_status.h) goes the other way, one errno value a kind,
// and failureOfErrno gives the kind back for each (heldByAnother aside).
HostFailure failureOfErrno(int errnoValue);

}  // namespace platform
