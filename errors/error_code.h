#pragma once

#include <string_view>

namespace errors {

// A failure, named by a whole number from 1 to 255; 0 means nothing is pending.
// Any value of the range may be raised: a code without a name of its own here is
// still a code, reported with the text "Unprintable error".
enum class ErrorCode : int {
  none = 0,
  illegalFunctionCall = 5,
  outOfMemory = 7,
  outOfStringSpace = 14,
  deviceTimeout = 24,
  deviceFault = 25,
  outOfPaper = 27,
  badFileNameOrNumber = 52,
  fileNotFound = 53,
  badFileMode = 54,
  fileAlreadyOpen = 55,
  deviceIoError = 57,
  diskFull = 61,
  inputPastEndOfFile = 62,
  badRecordNumber = 63,
  badFileName = 64,
  tooManyFiles = 67,
  deviceUnavailable = 68,
  permissionDenied = 70,
  diskNotReady = 71,
  diskMediaError = 72,
  pathFileAccessError = 75,
  pathNotFound = 76,
  // Codes of this program's own, outside the table above.
  // A list record holds a byte that the work files cannot carry (a double
  // quote, CR, LF or Ctrl-Z): sorting it would rewrite the list out of step.
  unsortableRecord = 90,
  // The list file exists and is not empty, but its backup is missing or is
  // not the same size: the list is not rewritten without a good backup.
  backupMissing = 91,
};

constexpr int codeNumber(ErrorCode code) { return static_cast<int>(code); }

// The text that belongs to a code, as the fatal report shows it.
std::string_view errorText(ErrorCode code);

}  // namespace errors
