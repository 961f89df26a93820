#pragma once

#include <cstdint>
#include <string_view>

#include "platform/files/host_files.h"
#include "shell/command_interpreter.h"
#include "sorting/backup.h"

namespace sorting {

// What the sort handed back, as the reorder pass read it.
struct SortedLines {
  std::int64_t given = 0;     // lines the compaction handed to the sort
  std::int64_t read = 0;      // values-triples the reorder pass read back
  std::int64_t complete = 0;  // of those, lines ended by CR LF
  // The sums of lineDigest over the lines the extraction handed on to the
  // sort, as they read back, and over the triples read back from the sort.
  std::uint64_t givenDigest = 0;
  std::uint64_t readDigest = 0;
  // Records the extraction read up to the first blank key.
  std::int64_t extracted = 0;
  // The triples read back came in the order the built-in translation's sort
  // filter gives (FilterOrderWatch).
  bool inFilterOrder = true;
};

// The checks made right before the first record of the list is rewritten; the
// list is then untouched by this run whichever one fails:
//
// - this run's backup copy is complete and on the disk, and `backupNow`, its
//   file as it is now, still has the list's size (backupMissing);
// - the compaction read back from "sortdir" as many records as the extraction
//   read (workFilesDiffer);
// - the sort gave back exactly as many complete lines as it was given
//   (sortIncomplete, with the lines given back and the lines given);
// - the lines it gave back are the records the extraction read, in another
//   order (sortFailed, the digests differ), and the sort filter of the built-in
//   translation ended with success (sortFailed);
// - with the built-in translation, they came back in the order its sort
//   filter was asked for (sortOutOfOrder). An interpreter that COMSPEC names
//   sorts in its own collation, which the program does not know: there, that
//   every line came back once is all that is checked;
// - `listNow`, the list as the rewrite has it open, is the very file that was
//   backed up, with the same size and not written since (listChanged, naming
//   `listFileName`).
void checkRewrite(const BackupCopy& backup, const platform::FileInfo& backupNow,
                  const SortedLines& lines, const shell::CommandOutcome& sortOutcome,
                  const platform::FileInfo& listNow, std::string_view listFileName);

}  // namespace sorting
