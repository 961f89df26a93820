#include "platform/files/errno_failures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/files/posix_host_files.h"
#include "test_support/platform/fake_host_files.h"
#include "test_support/platform/fake_memory_host_files.h"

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

// A failure named without an errno (a planted one, a transfer come short)
// gets the one its kind usually comes with, and that errno gives the kind back.
TEST(ErrnoFailures, EachKindHasItsUsualErrno) {
  using F = HostFailure;
  struct Case {
    F failure;
    int errnoValue;
  } cases[] = {
      {F::none, 0},
      {F::notFound, ENOENT},
      {F::notADirectory, ENOTDIR},
      {F::exists, EEXIST},
      {F::isDirectory, EISDIR},
      {F::linkRefused, ELOOP},
      {F::accessRefused, EACCES},
      {F::sharingRefused, ETXTBSY},
      {F::writeProtected, EROFS},
      {F::diskFull, ENOSPC},
      {F::fileTooLarge, EFBIG},
      {F::noFreeHandle, EMFILE},
      {F::notReady, ENOMEDIUM},
      {F::unknownMedium, EMEDIUMTYPE},
      {F::deviceError, EIO},
      {F::noSuchDevice, ENXIO},
      {F::nameTooLong, ENAMETOOLONG},
      {F::badPosition, ESPIPE},
      {F::heldByAnother, EWOULDBLOCK},
      {F::other, EOPNOTSUPP},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(usualSystemError(c.failure), c.errnoValue) << c.failure;
    EXPECT_EQ(HostStatus(c.failure).systemError(), c.errnoValue) << c.failure;
    // A lock's other holder is told apart where the lock is taken.
    if (c.failure != F::heldByAnother) {
      EXPECT_EQ(failureOfErrno(c.errnoValue), c.failure) << c.failure;
    }
  }
  // An errno given stays, and counts in comparisons.
  EXPECT_EQ(HostStatus(F::diskFull, EDQUOT).systemError(), EDQUOT);
  EXPECT_EQ(HostStatus(F::diskFull, ENOSPC), HostStatus(F::diskFull));
  EXPECT_NE(HostStatus(F::diskFull, EDQUOT), HostStatus(F::diskFull));
  EXPECT_EQ(HostStatus(F::none, EIO).systemError(), 0);
  EXPECT_EQ(CountResult(HostStatus(F::deviceError, EIO)).status().systemError(), EIO);
}

TEST(ErrnoFailures, TheSystemsTextOfAnErrno) {
  EXPECT_EQ(systemErrorText(ENOSPC), "No space left on device");
  EXPECT_EQ(systemErrorText(EACCES), "Permission denied");
  EXPECT_FALSE(systemErrorText(100000).empty());
}

// The host and its test doubles give the errno with every failure: the real
// one's own, a planted one's usual.
TEST(ErrnoFailures, EveryHostGivesTheErrno) {
  PosixHostFiles real;
  EXPECT_EQ(real.openExisting("/nonexistent/x", FileAccess::readOnly).status().systemError(),
            ENOENT);
  FakeHostFiles planted;
  planted.failCall(HostCall::unlink, HostFailure::diskFull);
  EXPECT_EQ(planted.unlink("/nonexistent/x").systemError(), ENOSPC);
  // Not planted: the real host's own.
  EXPECT_EQ(planted.unlink("/nonexistent/x").systemError(), ENOENT);
  MemoryHostFiles memory;
  EXPECT_EQ(memory.openExisting("/nowhere", FileAccess::readOnly).status().systemError(), ENOENT);
}

}  // namespace
}  // namespace platform
