/*
 * Turns a raised error into what the trap does about it: a message with its place on row 23, and
 * whether the program ends or where it resumes. The code alone picks the case; the detail numbers
 * and the subject only fill in the text. Nothing is printed and no state is kept here, so the
 * caller has to act on the decision.
 */
#include "errors/error_trap.h"

namespace errors {
namespace {

using base::ErrorCode;

// A message that names files and users is cut where row 23 ends, so that it
// never spills onto the rule below.
std::string fittingRow(std::string message, int column) {
  // Columns count from 1, so a message at column 5 has 80 - 5 + 1 = 76 characters of room.
  const std::size_t room = static_cast<std::size_t>(80 - column + 1);
  if (message.size() > room) message.resize(room);
  return message;
}

}  // namespace

// The braced values are positional: row, column, message, endsProgram, resumeAt. Reordering the
// fields of TrapDecision would change what each case means.
TrapDecision decideTrap(const RaisedError& error) {
  switch (error.code) {
    case ErrorCode::badFileName:
      return {23, 10, "* * Error - invalid file name", false, ResumePoint::printOffer};
    case ErrorCode::diskNotReady:
      return {23, 10, "* * ERROR * * Disk Drive not ready", false, ResumePoint::printOffer};
    // The only case that ends the program, so its resume point is not used to go on.
    case ErrorCode::fileNotFound:
    case ErrorCode::pathNotFound:
      return {23, 10, "* * ERROR * * File or pathname not found", true, ResumePoint::printListing};
    case ErrorCode::inputPastEndOfFile:
      return {23, 15, "* * * ERROR  - File not found - check file name", false,
              ResumePoint::titleScreen};
    case ErrorCode::unsortableRecord:
      return {23, 5,
              "* * ERROR * * Record " + std::to_string(error.detail) +
                  " has a quote, CR, LF or Ctrl-Z - list unchanged",
              false, ResumePoint::titleScreen};
    case ErrorCode::backupMissing:
      return {23, 5, "* * ERROR * * The list could not be backed up - list unchanged", false,
              ResumePoint::titleScreen};
    // `detail` is the number of lines that came back and `secondDetail` the number expected, as in
    // "2 of 3 lines".
    case ErrorCode::sortIncomplete:
      return {23, 5,
              "* * ERROR * * The sort gave back " + std::to_string(error.detail) + " of " +
                  std::to_string(error.secondDetail) + " lines - list unchanged",
              false, ResumePoint::titleScreen};
    case ErrorCode::sortFailed:
      return {23, 5, "* * ERROR * * The sort filter failed - list unchanged", false,
              ResumePoint::titleScreen};
    case ErrorCode::listChanged:
      return {23, 5,
              "* * ERROR * * " + error.subject + " was changed during the sort - not rewritten",
              false, ResumePoint::titleScreen};
    case ErrorCode::directoryInUse:
      return {23, 5, "* * ERROR * * Another run is sorting in this directory - list unchanged",
              false, ResumePoint::titleScreen};
    case ErrorCode::backupDoesNotMatchMarker:
      return {23, 5,
              "* * ERROR * * " + error.subject + " does not match the marker - nothing changed",
              false, ResumePoint::titleScreen};
    // This code and the next go on with the listing, where the program's other codes with a case
    // here lead back to the title screen.
    case ErrorCode::notRegularFile:
      return {23, 5, "* * ERROR * * " + error.subject + " is not a regular file - left as it is",
              false, ResumePoint::printListing};
    case ErrorCode::dirFileNotBackedUp:
      return {23, 5, "* * ERROR * * dir could not be backed up as dir.old - left as it is", false,
              ResumePoint::printListing};
    // The subject is a whole phrase, such as "sortdir4 belongs to ann". Up to 45 characters of it
    // fit with the 14 before and the 17 after; a longer one costs the end of the message first.
    case ErrorCode::workFileNotOwn:
      return {23, 5, fittingRow("* * ERROR * * " + error.subject + " - list unchanged", 5), false,
              ResumePoint::titleScreen};
    case ErrorCode::markerNotTrusted:
      return {23, 5, fittingRow("* * ERROR * * " + error.subject + " - not obeyed", 5), false,
              ResumePoint::titleScreen};
    case ErrorCode::ambiguousFolder:
      return {23, 5, fittingRow("* * ERROR * * " + error.subject, 5), false,
              ResumePoint::titleScreen};
    case ErrorCode::listReadOnly:
      return {
          23, 5,
          fittingRow("* * ERROR * * " + error.subject + " can only be read - list unchanged", 5),
          false, ResumePoint::titleScreen};
    case ErrorCode::workFilesDiffer:
      return {23, 5, "* * ERROR * * The work files did not carry the list whole - list unchanged",
              false, ResumePoint::titleScreen};
    // Any code without a case lands here, ErrorCode::none included, and its context is ignored.
    default:
      return {23, 5, " dont know the error", false, ResumePoint::printListing};
  }
}

}  // namespace errors
