/*
 * Turns a failed host call into the error code raised for it. The failure kind is looked at first.
 * Some kinds settle the code alone, others also depend on the action, and a pair that no case
 * settles breaks out of the switch to a fallback chosen by action alone. The mapping is a pure
 * function, so it can be checked without raising anything.
 */
#include "files/host_error.h"

#include "errors/raise.h"

namespace files {
namespace {

using base::ErrorCode;
using platform::HostFailure;

// Creation counts as an open, so a missing directory gives pathNotFound there too; remove does
// not.
bool isOpen(FileAction action) {
  return action == FileAction::openForReading || action == FileAction::openForWriting ||
         action == FileAction::openRecord || action == FileAction::create;
}

// Close is left out: diskFull adds it by hand, while fileTooLarge on close falls through to
// deviceIoError.
bool isWrite(FileAction action) {
  return action == FileAction::write || action == FileAction::positionedWrite;
}

ErrorCode otherwise(FileAction action) {
  switch (action) {
    case FileAction::openForReading:
    case FileAction::remove:
      return ErrorCode::fileNotFound;
    case FileAction::openForWriting:
      return ErrorCode::tooManyFiles;
    case FileAction::close:
      return ErrorCode::deviceIoError;
    default:
      return ErrorCode::pathFileAccessError;
  }
}

}  // namespace

ErrorCode hostErrorCode(FileAction action, HostFailure failure) {
  switch (failure) {
    case HostFailure::nameTooLong:
      return ErrorCode::badFileName;
    case HostFailure::deviceError:
      return ErrorCode::deviceIoError;
    case HostFailure::notReady:
      return ErrorCode::diskNotReady;
    case HostFailure::unknownMedium:
      return ErrorCode::diskMediaError;
    case HostFailure::noSuchDevice:
      return ErrorCode::deviceUnavailable;
    case HostFailure::writeProtected:
    case HostFailure::sharingRefused:
    case HostFailure::heldByAnother:
      return ErrorCode::permissionDenied;
    case HostFailure::noFreeHandle:
      return ErrorCode::tooManyFiles;
    case HostFailure::accessRefused:
    case HostFailure::isDirectory:
      return ErrorCode::pathFileAccessError;
    // This test must precede isOpen, which also accepts openForReading and would turn its
    // fileNotFound into pathNotFound.
    case HostFailure::notFound:
      if (action == FileAction::openForReading || action == FileAction::remove) {
        return ErrorCode::fileNotFound;
      }
      if (isOpen(action)) return ErrorCode::pathNotFound;
      break;
    // A remove is no open, so it leaves the switch and ends as fileNotFound.
    case HostFailure::notADirectory:
      if (isOpen(action)) return ErrorCode::pathNotFound;
      break;
    case HostFailure::diskFull:
      if (isOpen(action)) return ErrorCode::tooManyFiles;
      if (isWrite(action) || action == FileAction::close) return ErrorCode::diskFull;
      break;
    case HostFailure::fileTooLarge:
      if (isWrite(action)) return ErrorCode::diskFull;
      break;
    case HostFailure::badPosition:
      if (action == FileAction::positionedRead || action == FileAction::positionedWrite) {
        return ErrorCode::badRecordNumber;
      }
      break;
    // Kinds without a case, such as linkRefused, land here: openForWriting then gives
    // tooManyFiles.
    default:
      break;
  }
  return otherwise(action);
}

void raiseHostError(FileAction action, HostFailure failure, std::source_location where) {
  errors::raiseError(hostErrorCode(action, failure), 0, where);
}

}  // namespace files
