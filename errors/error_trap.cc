#include "errors/error_trap.h"

namespace errors {
namespace {

using base::ErrorCode;

// A message that names files and users is cut where row 23 ends, so that it
// never spills onto the rule below.
std::string fittingRow(std::string message, int column) {
  const std::size_t room = static_cast<std::size_t>(80 - column + 1);
  if (message.size() > room) message.resize(room);
  return message;
}

// A message of the program's own: at (23,5), on a row cleared first, so that
// no longer message before it shows through; the run then resumes.
TrapDecision ownMessage(std::string message, ResumePoint resumeAt) {
  return {23, 5, std::move(message), false, resumeAt, true};
}

}  // namespace

TrapDecision decideTrap(const RaisedError& error) {
  switch (error.code) {
    case ErrorCode::badFileName:
      return {23, 10, "* * Error - invalid file name", false, ResumePoint::printOffer};
    case ErrorCode::diskNotReady:
      return {23, 10, "* * ERROR * * Disk Drive not ready", false, ResumePoint::printOffer};
    case ErrorCode::fileNotFound:
    case ErrorCode::pathNotFound:
      return {23, 10, "* * ERROR * * File or pathname not found", true, ResumePoint::printListing};
    case ErrorCode::inputPastEndOfFile:
      return {23, 15, "* * * ERROR  - File not found - check file name", false,
              ResumePoint::titleScreen};
    case ErrorCode::unsortableRecord:
      return ownMessage("* * ERROR * * Record " + std::to_string(error.detail) +
                            " has a quote, CR, LF or Ctrl-Z - list unchanged",
                        ResumePoint::titleScreen);
    case ErrorCode::backupMissing:
      return ownMessage("* * ERROR * * The list could not be backed up - list unchanged",
                        ResumePoint::titleScreen);
    case ErrorCode::sortIncomplete:
      return ownMessage("* * ERROR * * The sort gave back " + std::to_string(error.detail) +
                            " of " + std::to_string(error.secondDetail) + " lines - list unchanged",
                        ResumePoint::titleScreen);
    case ErrorCode::sortFailed:
      return ownMessage("* * ERROR * * The sort filter failed - list unchanged",
                        ResumePoint::titleScreen);
    case ErrorCode::listChanged:
      return ownMessage(
          "* * ERROR * * " + error.subject + " was changed during the sort - not rewritten",
          ResumePoint::titleScreen);
    case ErrorCode::directoryInUse:
      return ownMessage("* * ERROR * * Another run is sorting in this directory - list unchanged",
                        ResumePoint::titleScreen);
    case ErrorCode::backupDoesNotMatchMarker:
      return ownMessage(
          "* * ERROR * * " + error.subject + " does not match the marker - nothing changed",
          ResumePoint::titleScreen);
    case ErrorCode::notRegularFile:
      return ownMessage("* * ERROR * * " + error.subject + " is not a regular file - left as it is",
                        ResumePoint::printListing);
    case ErrorCode::dirFileNotBackedUp:
      return ownMessage("* * ERROR * * dir could not be backed up as dir.old - left as it is",
                        ResumePoint::printListing);
    case ErrorCode::workFileNotOwn:
      return ownMessage(fittingRow("* * ERROR * * " + error.subject + " - list unchanged", 5),
                        ResumePoint::titleScreen);
    case ErrorCode::markerNotTrusted:
      return ownMessage(fittingRow("* * ERROR * * " + error.subject + " - not obeyed", 5),
                        ResumePoint::titleScreen);
    case ErrorCode::ambiguousFolder:
      return ownMessage(fittingRow("* * ERROR * * " + error.subject, 5), ResumePoint::titleScreen);
    case ErrorCode::listReadOnly:
      return ownMessage(
          fittingRow("* * ERROR * * " + error.subject + " can only be read - list unchanged", 5),
          ResumePoint::titleScreen);
    case ErrorCode::workFilesDiffer:
      return ownMessage(
          "* * ERROR * * The work files did not carry the list whole - list unchanged",
          ResumePoint::titleScreen);
    case ErrorCode::sortOutOfOrder:
      return ownMessage(
          "* * ERROR * * The sort filter returned lines out of order - list unchanged",
          ResumePoint::titleScreen);
    default:
      return {23, 5, " dont know the error", false, ResumePoint::printListing};
  }
}

}  // namespace errors
