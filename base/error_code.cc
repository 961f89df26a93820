/*
 * Turns an error code into the fixed English text that a report shows for it, through one switch
 * that keeps no state, so it can be called at any time and in any order.
 */
#include "base/error_code.h"

namespace base {

// Each result views a string literal, which lives as long as the program, so a caller may keep it
// without copying. The function accepts any value of the enum's underlying int, named or not, and
// gives back a text that is not empty.
std::string_view errorText(ErrorCode code) {
  switch (code) {
    case ErrorCode::illegalFunctionCall:
      return "Illegal function call";
    case ErrorCode::outOfMemory:
      return "Out of memory";
    case ErrorCode::outOfStringSpace:
      return "Out of string space";
    case ErrorCode::deviceTimeout:
      return "Device timeout";
    case ErrorCode::deviceFault:
      return "Device fault";
    case ErrorCode::outOfPaper:
      return "Out of paper";
    case ErrorCode::badFileNameOrNumber:
      return "Bad file name or number";
    case ErrorCode::fileNotFound:
      return "File not found";
    case ErrorCode::badFileMode:
      return "Bad file mode";
    case ErrorCode::fileAlreadyOpen:
      return "File already open";
    case ErrorCode::deviceIoError:
      return "Device I/O error";
    case ErrorCode::diskFull:
      return "Disk full";
    case ErrorCode::inputPastEndOfFile:
      return "Input past end of file";
    case ErrorCode::badRecordNumber:
      return "Bad record number";
    case ErrorCode::badFileName:
      return "Bad file name";
    case ErrorCode::tooManyFiles:
      return "Too many files";
    case ErrorCode::deviceUnavailable:
      return "Device unavailable";
    case ErrorCode::permissionDenied:
      return "Permission denied";
    case ErrorCode::diskNotReady:
      return "Disk not ready";
    case ErrorCode::diskMediaError:
      return "Disk-media error";
    case ErrorCode::pathFileAccessError:
      return "Path/File access error";
    case ErrorCode::pathNotFound:
      return "Path not found";
    // The program's own codes start here, at 90. Their texts are fixed too: this one cannot say
    // which record was refused, so a message with the record's number has to be built elsewhere.
    case ErrorCode::unsortableRecord:
      return "Record cannot be sorted";
    case ErrorCode::backupMissing:
      return "List file not backed up";
    case ErrorCode::sortIncomplete:
      return "Sort incomplete";
    case ErrorCode::sortFailed:
      return "Sort failed";
    case ErrorCode::listChanged:
      return "List file changed";
    case ErrorCode::directoryInUse:
      return "Directory in use";
    case ErrorCode::backupDoesNotMatchMarker:
      return "Backup does not match marker";
    case ErrorCode::notRegularFile:
      return "Not a regular file";
    case ErrorCode::dirFileNotBackedUp:
      return "DIR file not backed up";
    case ErrorCode::workFileNotOwn:
      return "Work file not own";
    case ErrorCode::markerNotTrusted:
      return "Marker not trusted";
    case ErrorCode::workFilesDiffer:
      return "Work files differ";
    case ErrorCode::ambiguousFolder:
      return "Folder name ambiguous";
    case ErrorCode::listReadOnly:
      return "List file read-only";
    // Takes values without a case: 51 and 59, which have names but no text of their own, 0, and
    // unnamed codes such as 200. Because of this label, a new enumerator without a case still
    // compiles and gets this text.
    default:
      return "Unprintable error";
  }
}

}  // namespace base
