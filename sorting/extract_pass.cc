#include "sorting/extract_pass.h"

#include "console/print_items.h"
#include "console/text_item.h"
#include "console/text_values.h"
#include "console/work_frame.h"
#include "errors/raise.h"
#include "files/file_opening.h"
#include "files/host_error.h"
#include "files/host_name.h"
#include "files/quoted_line.h"
#include "files/record_file.h"
#include "files/refused_name.h"
#include "files/text_file.h"
#include "sorting/backup.h"
#include "sorting/line_digest.h"
#include "sorting/list_recovery.h"
#include "sorting/work_files.h"
#include "steps/file_numbers.h"

namespace sorting {
namespace {

// A fixed text, so that it never runs past the end of its row.
constexpr std::string_view kRestoredMessage =
    "* * The list was put back from its backup after a cut-off rewrite";

constexpr files::FileNumber kListFile = steps::file_numbers::kExtractList;
constexpr files::FileNumber kSortdir = steps::file_numbers::kExtractSortdir;

// Whether every byte of the record passes through a work file unchanged
// (NULs drop out by design and are fine). What a value carries is a test of
// each byte on its own, so the three fields pass exactly when the record's 96
// bytes, taken as one run, do: one sweep instead of three.
bool workFilesCanCarry(const files::ListRecord& record) {
  static_assert(
      sizeof record == sizeof record.fieldA + sizeof record.fieldB + sizeof record.keyField,
      "the fields fill the record with no gap between them");
  return files::quoted_line::carries(
      std::string_view(reinterpret_cast<const char*>(&record), sizeof record));
}

void showBackupStatus(console::Console& console, std::string_view listFileName) {
  using console::PrintSeparator;
  // The first text takes the colour the title screen left; column 42 stays
  // as the title screen blanked it.
  console.moveCursor(12, 27);
  console::printText(console, "Backing up the ", PrintSeparator::endOfLine);
  console.setColour(15, 0);
  console.moveCursor(12, 43);
  console::printText(console, listFileName, PrintSeparator::noSeparator);
  console::printText(console, " file", PrintSeparator::endOfLine);
}

// The list file's host path. A name the rules refuse says, as its cause,
// which rule it breaks.
std::string listHostPath(platform::HostFiles& host, const steps::RunState& run) {
  try {
    return files::resolveName(host, run.listFileName).hostPath;
  } catch (errors::RaisedError& error) {
    if (error.code == base::ErrorCode::badFileName && !error.cause.known()) {
      error.cause.operation = files::whyListNameIsRefused(run.listName);
    }
    throw;
  }
}

// A list that must be sorted, or nothing done (one named on the command
// line), must exist ...
void refuseMissingList(platform::HostFiles& host, const steps::RunState& run,
                       const std::string& path) {
  platform::FileInfo info;
  if (host.pathInfo(path, info).ok() && info.kind == platform::FileKind::missing) {
    errors::raiseError(base::ErrorCode::fileNotFound,
                       {.cause = files::hostCause(
                            platform::HostFailure::notFound,
                            files::actionOn(files::FileAction::openRecord, run.listFileName))});
  }
}

// ... and this user must be able to write it: one that may only be read is
// refused before anything is read, written or made.
void refuseReadOnlyList(platform::HostFiles& host, const steps::RunState& run,
                        const std::string& path) {
  const platform::HandleResult opened = host.openExisting(path, platform::FileAccess::readWrite);
  if (opened.ok()) {
    host.close(opened.value());
    return;
  }
  if (opened.failure() == platform::HostFailure::accessRefused ||
      opened.failure() == platform::HostFailure::writeProtected) {
    errors::raiseError(base::ErrorCode::listReadOnly,
                       {.subject = run.listFileName,
                        .cause = files::hostCause(opened.status(),
                                                  "opening " + run.listFileName + " for writing")});
  }
  // Any other refusal is the open's to report, as for every list.
}

// The list file that every pass will open, made safe to work on: a name the
// opens refuse is refused here, before anything is copied or created; one run
// at a time; a rewrite cut off earlier is undone; then the backup.
void prepareList(console::Console& console, files::OpenFileTable& table, const steps::RunState& run,
                 SortState& sort) {
  platform::HostFiles& host = table.host();
  sort.listHostPath = listHostPath(host, run);
  if (sort.listMustExist) refuseMissingList(host, run, sort.listHostPath);
  files::refuseSpecialFile(host, sort.listHostPath, run.listFileName, platform::LinkRule::follow);
  if (sort.listMustExist) refuseReadOnlyList(host, run, sort.listHostPath);
  sort.lock.acquire(sort.listHostPath);
  // Work files of an earlier run go, so that every one this run reads is one
  // it made; one of another user's that cannot go stops the sort here, before
  // the list or its backup is touched. (Files an earlier attempt left open
  // are closed first, as the pass would close them anyway.)
  table.closeAllFiles();
  removeStaleWorkFiles(table);
  sort.workFiles.forget();
  if (undoInterruptedRewrite(host, run.listName, run.listFileName, sort.listHostPath) ||
      undoRewriteCutOffElsewhere(host, run.listFileName, sort.listHostPath)) {
    sort.listRestored = true;
    // Row 25 is never scrolled or cleared by the passes, so the notice stays
    // in view through the sort and after it.
    console.setColour(14, 0);
    console.moveCursor(25, 5);
    console::printText(console, kRestoredMessage, console::PrintSeparator::noSeparator);
    console.setColour(15, 0);
  }
  removeBackupLeftovers(host, run.listName, sort.listHostPath);
  sort.backup = backUpListFile(host, run.listName, sort.listHostPath);
}

}  // namespace

void extractPass(console::Console& console, files::OpenFileTable& table, steps::RunState& run,
                 SortState& sort) {
  using console::PrintSeparator;
  // Until this sort completes, the listing shows "dir.lst".
  run.sortCompleted = false;
  run.listRewritten = false;
  run.listFileName = console::joinText(run.listName, ".lst");
  sort.backup = BackupCopy{};
  sort.linesToSort = 0;
  sort.linesExtracted = 0;
  sort.digestExtracted = 0;
  sort.sortOutcome = shell::CommandOutcome{};
  sort.listRestored = false;
  prepareList(console, table, run, sort);

  table.closeAllFiles();
  files::openRecordFile(table, run.listFileName, kListFile);
  files::openWorkFileOutput(table, "sortdir", kSortdir);
  sort.workFiles.note(table, "sortdir");

  showBackupStatus(console, run.listFileName);
  console::drawWorkFrame(console);
  console.clearTextWindow();

  files::ListRecord& record = run.workRecord;
  // Records up to the first one whose key reads back blank are the ones the
  // compaction pass hands to the sort, and so the ones rewritten; each of them
  // must come back from the work files as it went in, or the rebuilt list
  // would be out of step.
  bool checking = true;
  for (std::int64_t recordNumber = 1;; ++recordNumber) {
    console.endIfRequestedBetweenRecords();
    files::readRecord(table, kListFile, static_cast<double>(recordNumber), record);
    if (checking) {
      if (files::quoted_line::readsBackBlank(files::fieldText(record.keyField))) {
        checking = false;
      } else if (!workFilesCanCarry(record)) {
        errors::raiseError(base::ErrorCode::unsortableRecord, recordNumber);
      } else {
        ++sort.linesExtracted;
        sort.digestExtracted += readBackDigest(record);
      }
    }
    files::writeQuotedLine(table, kSortdir, files::fieldText(record.keyField),
                           files::fieldText(record.fieldA), files::fieldText(record.fieldB));
    {
      // The record's line is one change for the terminal: it hears of it once.
      const console::text_item::ItemScope line(console);
      console::printText(console, files::fieldText(record.keyField), PrintSeparator::noSeparator);
      console::printText(console, files::fieldText(record.fieldA), PrintSeparator::endOfLine);
    }
    if (files::recordFileAtEnd(table, kListFile)) break;
  }
}

}  // namespace sorting
