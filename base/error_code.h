#pragma once

#include <string_view>

namespace base {

// Every failure the program raises, named by a whole number from 1 to 255; 0
// means nothing is pending. This header stands below every folder and depends
// on nothing, so that the host layer can name codes too. A value of the range
// without a name here (a test raises 200) is still a code, reported with the
// text "Unprintable error".
enum class ErrorCode : int {
  none = 0,
  illegalFunctionCall = 5,
  outOfMemory = 7,
  outOfStringSpace = 14,
  deviceTimeout = 24,
  deviceFault = 25,
  outOfPaper = 27,
  // A fault of the program itself rather than of what it works on (an
  // exception that is not a raised code); it has no text of its own.
  internalError = 51,
  badFileNameOrNumber = 52,
  fileNotFound = 53,
  badFileMode = 54,
  fileAlreadyOpen = 55,
  deviceIoError = 57,
  // A record longer than the file's record length; every record file of this
  // program has the one record length, so it has no text of its own either.
  badRecordLength = 59,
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
  // This run's backup of the list is missing, incomplete or not on the disk:
  // the list is not rewritten without a good copy of its old order.
  backupMissing = 91,
  // The sort handed back fewer or more complete lines than it was given.
  sortIncomplete = 92,
  // The sort filter of the built-in command translation ended with a failure.
  sortFailed = 93,
  // The list is no longer the file, or no longer the content, that was backed
  // up and sorted: another program replaced or wrote it meanwhile.
  listChanged = 94,
  // Another run is using the work files of this directory, or this list.
  directoryInUse = 95,
  // A marker says a rewrite of the list was cut off, but the backup is not the
  // one the marker describes: the list cannot be restored from it.
  backupDoesNotMatchMarker = 96,
  // A file the program would write, empty or read as a work file is a
  // symbolic link, a pipe, a socket or a device.
  notRegularFile = 97,
  // The copy of the earlier DIR file did not leave it in dir.old: the listing
  // does not empty the only copy.
  dirFileNotBackedUp = 98,
  // A work file (or another file the program makes for itself) belongs to
  // another user, has another name, or others may write it: the sort does not
  // use it, and the list is not touched.
  workFileNotOwn = 104,
  // A marker of a cut-off rewrite (or the one a list's note leads to) is not
  // one this user's runs left: it is not obeyed, and nothing is changed.
  markerNotTrusted = 105,
  // The records that came back through the work files are not, taken
  // together, the records the extraction read.
  workFilesDiffer = 106,
  // The sort filter of the built-in command translation gave the lines back
  // in another order than the one it was asked for (the C locale, letter case
  // ignored).
  sortOutOfOrder = 107,
  // Two folders have the short form that a folder part of a typed name gives:
  // the name does not say which one is meant.
  ambiguousFolder = 111,
  // A list named on the command line can only be read: it is refused before
  // anything is read, written or made.
  listReadOnly = 112,
};

// The text that belongs to a code, as the fatal report shows it.
std::string_view errorText(ErrorCode code);

}  // namespace base
