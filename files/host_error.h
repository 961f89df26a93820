#pragma once

#include <source_location>

#include "base/error_code.h"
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

[[noreturn]] void raiseHostError(FileAction action, platform::HostFailure failure,
                                 std::source_location where = std::source_location::current());

}  // namespace files
