/*
 * Checks the translation of host failures into error codes with a table of triples: an action, a
 * failure and the code hostErrorCode must return for the two. One loop passes the rows to that
 * function as plain enum values, so no host or file takes part. The rows are a selection, and a
 * pair without a row is not checked here.
 */
#include "files/host_error.h"

#include "test_support/errors/error_codes.h"
#include "test_support/platform/fake_host_files.h"

#include <gtest/gtest.h>

namespace files {
namespace {

// The code each kind of host failure raises in each kind of operation.
TEST(HostErrorCode, EachFailureInEachAction) {
  using A = FileAction;
  using F = platform::HostFailure;
  using C = base::ErrorCode;
  // Some failures appear under several actions because the action decides the code: diskFull gives
  // tooManyFiles for create but diskFull for write, and badPosition gives badRecordNumber for
  // positionedRead but pathFileAccessError for read. The linkRefused and other rows reach an
  // action's fallback code, since the rules in the header name neither failure.
  struct Case {
    A action;
    F failure;
    C code;
  } cases[] = {
      {A::openForReading, F::notFound, C::fileNotFound},
      {A::openForReading, F::notADirectory, C::pathNotFound},
      {A::openForReading, F::accessRefused, C::pathFileAccessError},
      {A::openForReading, F::isDirectory, C::pathFileAccessError},
      {A::openForReading, F::writeProtected, C::permissionDenied},
      {A::openForReading, F::sharingRefused, C::permissionDenied},
      {A::openForReading, F::noFreeHandle, C::tooManyFiles},
      {A::openForReading, F::deviceError, C::deviceIoError},
      {A::openForReading, F::notReady, C::diskNotReady},
      {A::openForReading, F::unknownMedium, C::diskMediaError},
      {A::openForReading, F::noSuchDevice, C::deviceUnavailable},
      {A::openForReading, F::nameTooLong, C::badFileName},
      {A::openForReading, F::linkRefused, C::fileNotFound},
      {A::openForWriting, F::notADirectory, C::pathNotFound},
      {A::openForWriting, F::accessRefused, C::pathFileAccessError},
      {A::openForWriting, F::linkRefused, C::tooManyFiles},
      {A::openRecord, F::notADirectory, C::pathNotFound},
      {A::openRecord, F::linkRefused, C::pathFileAccessError},
      {A::create, F::notFound, C::pathNotFound},
      {A::create, F::diskFull, C::tooManyFiles},
      {A::create, F::accessRefused, C::pathFileAccessError},
      {A::create, F::badPosition, C::pathFileAccessError},
      {A::write, F::diskFull, C::diskFull},
      {A::write, F::fileTooLarge, C::diskFull},
      {A::positionedWrite, F::diskFull, C::diskFull},
      {A::write, F::sharingRefused, C::permissionDenied},
      {A::write, F::other, C::pathFileAccessError},
      {A::read, F::deviceError, C::deviceIoError},
      {A::read, F::isDirectory, C::pathFileAccessError},
      {A::positionedRead, F::badPosition, C::badRecordNumber},
      {A::positionedWrite, F::badPosition, C::badRecordNumber},
      {A::read, F::badPosition, C::pathFileAccessError},
      {A::close, F::deviceError, C::deviceIoError},
      {A::close, F::diskFull, C::diskFull},
      {A::close, F::other, C::deviceIoError},
      {A::remove, F::notFound, C::fileNotFound},
      {A::remove, F::accessRefused, C::pathFileAccessError},
      {A::remove, F::isDirectory, C::pathFileAccessError},
      {A::remove, F::other, C::fileNotFound},
      {A::remove, F::writeProtected, C::permissionDenied},
      {A::openForReading, F::heldByAnother, C::permissionDenied},
  };
  for (const auto& c : cases) {
    // A mismatch does not stop the loop, so one run reports all the wrong rows. The action prints
    // as its place in FileAction counted from 0: a failing create row shows 3.
    EXPECT_EQ(hostErrorCode(c.action, c.failure), c.code)
        << static_cast<int>(c.action) << " " << c.failure;
  }
}

}  // namespace
}  // namespace files
