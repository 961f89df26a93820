#pragma once

#include <source_location>
#include <string>
#include <string_view>

#include "base/error_code.h"
#include "errors/raise.h"
#include "platform/files/host_status.h"

namespace files {

// The file operations whose failures the system's error codes tell apart.
enum class FileAction {
  openForReading,   // a text input file: it must exist
  openForWriting,   // an existing text output file
  openRecord,       // an existing record file, in any of its accesses
  create,           // creating a missing file (record file or text output)
  positionedRead,   // a record read
  positionedWrite,  // a record write
  read,             // a text input transfer
  write,            // a text output transfer or the truncation before it
  close,
  remove,  // deleting a file
};

// The code a failed host call stands for in the action it failed in.
//
// For every action: nameTooLong badFileName; deviceError deviceIoError;
// notReady diskNotReady; unknownMedium diskMediaError; noSuchDevice
// deviceUnavailable; writeProtected, sharingRefused and heldByAnother
// permissionDenied;
// noFreeHandle tooManyFiles; accessRefused and isDirectory pathFileAccessError.
// Then by action: notFound fileNotFound opening for reading or deleting;
// notFound and notADirectory pathNotFound for the opens and creation (the
// directory part is missing); diskFull tooManyFiles for opens and creation
// (no free directory entry), diskFull for writes, truncation and closing;
// fileTooLarge diskFull for writes; badPosition badRecordNumber for positioned
// transfers; anything else gives fileNotFound opening for reading or deleting,
// tooManyFiles opening for writing, deviceIoError closing, and
// pathFileAccessError otherwise.
base::ErrorCode hostErrorCode(FileAction action, platform::HostFailure failure);

// What the user is told an action was doing to the file named `name` (as the
// program or the user named it, never a host path): "opening dir.lst",
// "creating sortdir", "reading", "writing", "closing", "deleting".
std::string actionOn(FileAction action, std::string_view name);

// The host's cause of a failure in `operation` (see errors::FailureCause).
errors::FailureCause hostCause(const platform::HostStatus& status, std::string operation);

// Raises the code of a failed host call in `action`, with its cause: the
// action done to `name` (see actionOn) ...
[[noreturn]] void raiseHostError(FileAction action, const platform::HostStatus& status,
                                 std::string_view name,
                                 std::source_location where = std::source_location::current());
// ... or an operation told in full ("renaming dir.readfil5-new to dir").
[[noreturn]] void raiseHostFailure(FileAction action, const platform::HostStatus& status,
                                   std::string operation,
                                   std::source_location where = std::source_location::current());

}  // namespace files
