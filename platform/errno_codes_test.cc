/*
 * Checks the mapping from action and errno value to code as one list of rows, each an independent
 * call with no setup. The rows cover values that give one code whatever the action, values whose
 * code depends on it, and values that end at an action's default.
 */
#include "platform/errno_codes.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace platform {
namespace {

TEST(ErrnoCodes, TheTable) {
  using A = FileAction;
  // ELOOP, EBADF and EBUSY have no case of their own, so their rows pin the defaults. EINVAL has
  // one but leaves it for create and read, which must both give 75, while positionedRead gives 63.
  struct Case {
    A action;
    int errnoValue;
    // Written as a plain number because the named constants are local to the implementation; a
    // changed constant therefore fails here.
    int code;
  } cases[] = {
      {A::openForReading, ENOENT, 53},
      {A::openForReading, ENOTDIR, 76},
      {A::openForReading, EACCES, 75},
      {A::openForReading, EPERM, 75},
      {A::openForReading, EISDIR, 75},
      {A::openForReading, EROFS, 70},
      {A::openForReading, EAGAIN, 70},
      {A::openForReading, ETXTBSY, 70},
      {A::openForReading, EMFILE, 67},
      {A::openForReading, ENFILE, 67},
      {A::openForReading, EIO, 57},
      {A::openForReading, ENOMEDIUM, 71},
      {A::openForReading, EMEDIUMTYPE, 72},
      {A::openForReading, ENXIO, 68},
      {A::openForReading, ENODEV, 68},
      {A::openForReading, ENAMETOOLONG, 64},
      {A::openForReading, ELOOP, 53},
      {A::openForWriting, ENOTDIR, 76},
      {A::openForWriting, EACCES, 75},
      {A::openForWriting, ELOOP, 67},
      {A::openRecord, ENOTDIR, 76},
      {A::openRecord, ELOOP, 75},
      {A::create, ENOENT, 76},
      {A::create, ENOSPC, 67},
      {A::create, EDQUOT, 67},
      {A::create, EACCES, 75},
      {A::create, EINVAL, 75},
      {A::write, ENOSPC, 61},
      {A::write, EDQUOT, 61},
      {A::write, EFBIG, 61},
      {A::positionedWrite, ENOSPC, 61},
      {A::write, EAGAIN, 70},
      {A::write, EBADF, 75},
      {A::read, EIO, 57},
      {A::read, EISDIR, 75},
      {A::positionedRead, ESPIPE, 63},
      {A::positionedRead, EINVAL, 63},
      {A::positionedWrite, EOVERFLOW, 63},
      {A::read, EINVAL, 75},
      {A::close, EIO, 57},
      {A::close, ENOSPC, 61},
      {A::close, EBADF, 57},
      {A::remove, ENOENT, 53},
      {A::remove, EACCES, 75},
      {A::remove, EPERM, 75},
      {A::remove, EISDIR, 75},
      {A::remove, EBUSY, 53},
      {A::remove, EROFS, 70},
  };
  for (const auto& c : cases) {
    // EXPECT lets the remaining rows run after a mismatch. The scoped enum has no stream output,
    // hence the cast: the action prints as its position from 0, so close shows as 8.
    EXPECT_EQ(systemCodeFor(c.action, c.errnoValue), c.code)
        << static_cast<int>(c.action) << " " << c.errnoValue;
  }
}

}  // namespace
}  // namespace platform
