/*
 * Translates a failed host call into the program's error code and a cause that says what was being
 * done. raiseHostError words the operation from the action and the name; raiseHostFailure takes it
 * ready-made, and both end in hostErrorCode and hostCause. The same host failure can give
 * different codes, since the action has a say in it.
 */
#include "files/host_error.h"

#include <utility>

#include "errors/raise.h"

namespace files {
namespace {

using base::ErrorCode;
using platform::HostFailure;

// Creating counts as opening here, so a missing folder gives pathNotFound for it too.
bool isOpen(FileAction action) {
  return action == FileAction::openForReading || action == FileAction::openForWriting ||
         action == FileAction::openRecord || action == FileAction::create;
}

bool isWrite(FileAction action) {
  return action == FileAction::write || action == FileAction::positionedWrite;
}

// The code for a failure that hostErrorCode has no special answer for; for example, an unlisted
// failure while deleting gives fileNotFound.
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

// The cases that return at once mean the same for every action. The later ones look at the action,
// and those that break out fall back on otherwise().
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
    case HostFailure::notFound:
      // For reading and deleting, the file itself is reported missing; the other opens report the
      // path.
      if (action == FileAction::openForReading || action == FileAction::remove) {
        return ErrorCode::fileNotFound;
      }
      if (isOpen(action)) return ErrorCode::pathNotFound;
      break;
    case HostFailure::notADirectory:
      if (isOpen(action)) return ErrorCode::pathNotFound;
      break;
    case HostFailure::diskFull:
      // A full disk gives tooManyFiles when opening but diskFull when writing or closing.
      if (isOpen(action)) return ErrorCode::tooManyFiles;
      if (isWrite(action) || action == FileAction::close) return ErrorCode::diskFull;
      break;
    case HostFailure::fileTooLarge:
      // Reported like a full disk, but only for writes: on close it falls through to
      // deviceIoError.
      if (isWrite(action)) return ErrorCode::diskFull;
      break;
    case HostFailure::badPosition:
      if (action == FileAction::positionedRead || action == FileAction::positionedWrite) {
        return ErrorCode::badRecordNumber;
      }
      break;
    default:
      break;
  }
  return otherwise(action);
}

std::string actionOn(FileAction action, std::string_view name) {
  std::string verb;
  // There is no default, so a new FileAction needs a case here; without one the text would be the
  // bare name.
  switch (action) {
    case FileAction::openForReading:
    case FileAction::openForWriting:
    case FileAction::openRecord:
      verb = "opening ";
      break;
    case FileAction::create:
      verb = "creating ";
      break;
    case FileAction::positionedRead:
    case FileAction::read:
      verb = "reading ";
      break;
    case FileAction::positionedWrite:
    case FileAction::write:
      verb = "writing ";
      break;
    case FileAction::close:
      verb = "closing ";
      break;
    case FileAction::remove:
      verb = "deleting ";
      break;
  }
  return verb + std::string(name);
}

errors::FailureCause hostCause(const platform::HostStatus& status, std::string operation) {
  return {std::move(operation), status.systemError()};
}

// `where` is handed on unchanged, so the raise carries the location given here and not one inside
// these helpers.
void raiseHostError(FileAction action, const platform::HostStatus& status, std::string_view name,
                    std::source_location where) {
  raiseHostFailure(action, status, actionOn(action, name), where);
}

void raiseHostFailure(FileAction action, const platform::HostStatus& status, std::string operation,
                      std::source_location where) {
  errors::raiseError(hostErrorCode(action, status.failure()),
                     {.cause = hostCause(status, std::move(operation))}, where);
}

}  // namespace files
