#include "platform/files/errno_failures.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace platform {
namespace {

// Every errno value the host gives for the failures the file rules tell apart,
// and a few that they do not.
TEST(ErrnoFailures, EachValueHasItsKind) {
  using F = HostFailure;
  struct Case {
    int errnoValue;
    F failure;
  } cases[] = {
      {0, F::none},
      {ENOENT, F::notFound},
      {ENOTDIR, F::notADirectory},
      {EEXIST, F::exists},
      {EISDIR, F::isDirectory},
      {ELOOP, F::linkRefused},
      {EACCES, F::accessRefused},
      {EPERM, F::accessRefused},
      {EAGAIN, F::sharingRefused},
      {EWOULDBLOCK, F::sharingRefused},
      {ETXTBSY, F::sharingRefused},
      {EDEADLK, F::sharingRefused},
      {EROFS, F::writeProtected},
      {ENOSPC, F::diskFull},
      {EDQUOT, F::diskFull},
      {EFBIG, F::fileTooLarge},
      {EMFILE, F::noFreeHandle},
      {ENFILE, F::noFreeHandle},
      {ENOMEDIUM, F::notReady},
      {EMEDIUMTYPE, F::unknownMedium},
      {EIO, F::deviceError},
      {ENXIO, F::noSuchDevice},
      {ENODEV, F::noSuchDevice},
      {ENAMETOOLONG, F::nameTooLong},
      {ESPIPE, F::badPosition},
      {EOVERFLOW, F::badPosition},
      {EINVAL, F::badPosition},
      {EBADF, F::other},
      {EBUSY, F::other},
      {EXDEV, F::other},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failureOfErrno(c.errnoValue), c.failure) << c.errnoValue;
  }
}

}  // namespace
}  // namespace platform
