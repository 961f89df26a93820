#include "sorting/sort_and_rebuild.h"

#include <cstdint>
#include <optional>
#include <string>

#include "console/print_items.h"
#include "console/text_item.h"
#include "console/text_values.h"
#include "console/work_frame.h"
#include "errors/raise.h"
#include "files/host_error.h"
#include "files/record_file.h"
#include "files/text_file.h"
#include "platform/files/owner_only_files.h"
#include "platform/process/deferred_signals.h"
#include "sorting/backup.h"
#include "sorting/filter_order.h"
#include "sorting/line_digest.h"
#include "sorting/list_recovery.h"
#include "sorting/rewrite_guard.h"
#include "sorting/rewrite_marker.h"
#include "sorting/work_files.h"
#include "steps/file_numbers.h"

namespace sorting {
namespace {

using console::PrintSeparator;

// File numbers of the reorder pass and the rebuild.
constexpr files::FileNumber kSortdir3 = steps::file_numbers::kReorderSortdir3;
constexpr files::FileNumber kSortdir4 = steps::file_numbers::kReorderSortdir4;
constexpr files::FileNumber kListFile = steps::file_numbers::kRebuildList;

void showSortingStatus(console::Console& console, std::string_view listFileName) {
  console.moveCursor(12, 29);
  console::printText(console, std::string(30, ' '), PrintSeparator::endOfLine);
  console.moveCursor(12, 27);
  console::printText(console, "  Sorting ", PrintSeparator::noSeparator);
  console::printText(console, listFileName, PrintSeparator::noSeparator);
  console::printText(console, " file", PrintSeparator::endOfLine);
}

void showWritingStatus(console::Console& console, std::string_view listFileName) {
  console.moveCursor(12, 27);
  console::printText(console, std::string(24, ' '), PrintSeparator::endOfLine);
  console.moveCursor(12, 27);
  console::printText(console, "Writing new ", PrintSeparator::noSeparator);
  console::printText(console, listFileName, PrintSeparator::endOfLine);
}

// A sort filter of the built-in translation that failed is told by its exit
// status and the first line it wrote, before anything it left is read.
void refuseFailedSort(const shell::CommandOutcome& outcome) {
  if (!outcome.statusKnown || outcome.succeeded) return;
  errors::raiseError(base::ErrorCode::sortFailed,
                     {.cause = {"sorting sortdir2 into sortdir3: the sort filter failed, " +
                                    outcome.describeFailure(),
                                0}});
}

// Why the sort gave back nothing at all, for the code that says so.
errors::FailureCause nothingSortedCause(const steps::RunState& run, const SortState& sort) {
  if (sort.linesToSort > 0) {
    return {"the sort filter gave back none of the " + std::to_string(sort.linesToSort) +
                " lines of sortdir2",
            0};
  }
  if (sort.backup.made && sort.backup.source.size == 0) {
    return {run.listFileName + " holds no records", 0};
  }
  return {run.listFileName + " has a blank key in its first record: nothing to sort", 0};
}

// Reads the sorted lines (key, fieldA, fieldB) and writes them again in the
// record's own field order; gives the number of lines read (in `lines`).
void reorderSortedLines(console::Console& console, files::OpenFileTable& table,
                        steps::RunState& run, const SortState& sort, SortedLines& lines,
                        WorkFilesMade& made) {
  files::ListRecord& record = run.workRecord;
  files::openWorkFileInput(table, "sortdir3", kSortdir3);
  files::openWorkFileOutput(table, "sortdir4", kSortdir4);
  made.note(table, "sortdir4");
  // Checked as the lines stream by: the order is known once the last is read.
  FilterOrderWatch order;
  std::int64_t sortedCount = 0;
  for (;;) {
    console.endIfRequestedBetweenRecords();
    ++sortedCount;
    try {
      files::readQuotedFields(table, kSortdir3, record.keyField, record.fieldA, record.fieldB);
    } catch (errors::RaisedError& error) {
      // Nothing came back: the list had nothing to sort, as a rule.
      if (sortedCount == 1 && error.code == base::ErrorCode::inputPastEndOfFile) {
        error.cause = nothingSortedCause(run, sort);
      }
      throw;
    }
    const std::string_view key = files::fieldText(record.keyField);
    const std::string_view fieldA = files::fieldText(record.fieldA);
    const std::string_view fieldB = files::fieldText(record.fieldB);
    {
      // One change for the terminal a line, as in the extraction.
      const console::text_item::ItemScope line(console);
      console::printText(console, key, PrintSeparator::nextZone);
      console::printText(console, fieldA, PrintSeparator::endOfLine);
    }
    files::writeQuotedLine(table, kSortdir4, fieldA, fieldB, key);
    lines.readDigest += lineDigest(key, fieldA, fieldB);
    order.take(record);
    if (files::textInputAtEnd(table, kSortdir3)) break;
  }
  lines.read = sortedCount;
  lines.inFilterOrder = order.inOrder();
  lines.complete = files::completeLinesRead(table, kSortdir3);
}

// The list is rewritten in place only from a complete sort of itself, its old
// order safe on the disk, and under a marker that the next run finds if the
// rewrite is cut off. Returns the marker's path, or nothing when the list could
// not be opened for writing (its first write then fails, nothing written).
std::optional<std::string> startRewrite(files::OpenFileTable& table, const steps::RunState& run,
                                        const SortState& sort, const SortedLines& lines) {
  platform::HostFiles& host = table.host();
  platform::FileInfo backupNow;
  BackupCopy backup = sort.backup;
  if (backup.made) {
    const platform::HostStatus looked = host.linkInfo(backup.path, backupNow);
    if (!looked.ok()) {
      backup.failure = files::hostCause(looked, "looking up " + backupName(run.listName));
    }
  }
  const platform::FileInfo list = files::recordFileInfo(table, kListFile);
  checkRewrite(backup, backupNow, lines, sort.sortOutcome, list, run.listFileName);
  if (!files::recordFileWritable(table, kListFile)) return std::nullopt;
  const std::string marker = markerPath(host, run.listName, sort.listHostPath);
  // The note goes on first and off last: wherever the marker is, the note
  // that leads to it is there too. A file system without notes has the
  // marker's own name only; one without room has no room for the marker
  // either.
  const platform::HostStatus noted = noteMarkerOnList(host, sort.listHostPath, marker);
  if (noted.failure() == platform::HostFailure::diskFull) {
    removeMarkerNote(host, sort.listHostPath);
    errors::raiseError(
        base::ErrorCode::diskFull,
        {.cause = files::hostCause(noted, "noting the marker on " + run.listFileName)});
  }
  try {
    writeMarker(host, marker,
                markerText(run.listFileName, backupName(run.listName), sort.backup.source.size,
                           FileIdentity{list.device, list.inode},
                           FileIdentity{backupNow.device, backupNow.inode}));
  } catch (...) {
    // No marker, so no note that leads to one.
    removeMarkerNote(host, sort.listHostPath);
    throw;
  }
  return marker;
}

// Writes the records of "sortdir4" over the list; raises workFilesDiffer
// when they are not, taken together, the records the reorder pass wrote
// there (`lines.readDigest`).
void rebuildList(console::Console& console, files::OpenFileTable& table, steps::RunState& run,
                 const SortedLines& lines) {
  files::ListRecord& record = run.rebuildRecord;
  std::uint64_t written = 0;
  for (run.recordIndex = 1; run.recordIndex <= lines.read; ++run.recordIndex) {
    // A request to end stops the rewrite here; the caller puts the old order
    // back from the backup, which is quicker than writing the rest.
    console.endIfRequestedBetweenRecords();
    files::readQuotedFields(table, kSortdir4, record.fieldA, record.fieldB, record.keyField);
    files::writeRecord(table, kListFile, static_cast<double>(run.recordIndex), record);
    written += lineDigest(files::fieldText(record.keyField), files::fieldText(record.fieldA),
                          files::fieldText(record.fieldB));
    {
      const console::text_item::ItemScope line(console);
      console::printText(console, files::fieldText(record.fieldA), PrintSeparator::nextZone);
      console::printText(console, files::fieldText(record.keyField), PrintSeparator::endOfLine);
    }
  }
  if (written != lines.readDigest) errors::raiseError(base::ErrorCode::workFilesDiffer);
}

// Rewrites the list in place from "sortdir4" (file 2), the list open as file
// 3, and leaves every file closed; a failure, or a request to end the program
// (a closed terminal, Ctrl+C, a kill other than SIGKILL), puts the old order
// back, so that the program ends with the list whole.
void rewriteList(console::Console& console, files::OpenFileTable& table, steps::RunState& run,
                 const SortState& sort, const SortedLines& lines) {
  const std::optional<std::string> marker = startRewrite(table, run, sort, lines);
  try {
    rebuildList(console, table, run, lines);
    // The rewritten list is on the disk before its marker goes.
    if (marker) files::syncRecordFile(table, kListFile);
  } catch (...) {
    // A list half rewritten is no list at all: it gets its old order back.
    if (marker) {
      undoFailedRewrite(table.host(), sort.backup.path, sort.backup.source.size, sort.listHostPath,
                        run.listFileName, *marker);
    }
    throw;
  }
  // Sorted, whatever fails from here on.
  run.listRewritten = true;
  table.closeAllFiles();
  if (marker) {
    removeMarker(table.host(), *marker);
    removeMarkerNote(table.host(), sort.listHostPath);
  }
}

void showBackupSentence(console::Console& console, const steps::RunState& run) {
  console.moveCursor(23, 9);
  console::printText(console, "Your ", PrintSeparator::endOfLine);
  console.moveCursor(23, 14);
  console::printText(console, run.listFileName, PrintSeparator::noSeparator);
  console::printText(console, " file has been backed up to a file named ",
                     PrintSeparator::noSeparator);
  console::printText(console, console::joinText(backupName(run.listName), "."),
                     PrintSeparator::endOfLine);
}

}  // namespace

void sortAndRebuild(console::Console& console, files::OpenFileTable& table, steps::RunState& run,
                    SortState& sort, shell::CommandInterpreter& interpreter) {
  table.closeAllFiles();
  console::printText(console, "", PrintSeparator::endOfLine);
  showSortingStatus(console, run.listFileName);
  console::drawWorkFrame(console);

  // Only this run's sort may leave a sorted file to read back, and no one
  // else may write into it.
  removeStaleWorkFile(table, "sortdir3");
  {
    const platform::OwnerOnlyFiles sortOutput;
    // What the sort filter made is this run's, however the command ended.
    struct NoteSortOutput {
      ~NoteSortOutput() { made.note(table, "sortdir3"); }
      WorkFilesMade& made;
      files::OpenFileTable& table;
    } noteSortOutput{sort.workFiles, table};
    sort.sortOutcome = interpreter.run(kSortCommand);
  }
  SortedLines lines;
  lines.extracted = sort.linesExtracted;
  lines.given = sort.linesToSort;
  // What went into the sort is checked against what the extraction read:
  // the compaction only copies it, so one digest covers both work files.
  lines.givenDigest = sort.digestExtracted;
  refuseFailedSort(sort.sortOutcome);
  reorderSortedLines(console, table, run, sort, lines, sort.workFiles);

  table.closeAllFiles();
  console.clearTextWindow();
  console.resetTextWindow();
  console.setColour(15, 0);

  showWritingStatus(console, run.listFileName);
  console::drawWorkFrame(console);
  files::openRecordFile(table, run.listFileName, kListFile);
  files::openWorkFileInput(table, "sortdir4", kSortdir4);
  rewriteList(console, table, run, sort, lines);
  console.resetTextWindow();
  console.setColour(1, 7);
  showBackupSentence(console, run);
  deleteWorkFiles(table);
  sort.workFiles.forget();
  sort.lock.release();
  run.sortCompleted = true;
}

}  // namespace sorting
