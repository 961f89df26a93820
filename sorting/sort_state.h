#pragma once

#include <cstdint>
#include <string>

#include "platform/files/host_files.h"
#include "shell/command_interpreter.h"
#include "sorting/backup.h"
#include "sorting/run_lock.h"
#include "sorting/work_files.h"

namespace sorting {

// What one sort of a list hands from pass to pass, beside the run's state
// (steps::RunState): enough to tell, right before the list is rewritten, that it is
// rewritten only from a complete sort of itself with its old order safe.
struct SortState {
  explicit SortState(platform::HostFiles& host) : lock(host) {}

  // The list file as the extraction found it: the file every pass opens.
  std::string listHostPath;
  BackupCopy backup;
  // The records the extraction read up to the first blank key (the ones the
  // compaction passes on to the sort), and the sum of the digests of their
  // lines as the compaction reads them back.
  std::int64_t linesExtracted = 0;
  std::uint64_t digestExtracted = 0;
  // The lines the compaction handed to the sort.
  std::int64_t linesToSort = 0;
  shell::CommandOutcome sortOutcome;
  // The list was put back from its backup at the start of this sort, and row 25
  // says so.
  bool listRestored = false;
  // A list that does not exist is refused (fileNotFound) before anything is
  // made, rather than made empty by the open: set for a list named on the
  // command line, whose run has that one list to sort.
  bool listMustExist = false;
  RunLock lock;
  // The work files of this sort, removed when the run ends before it is
  // complete.
  WorkFilesMade workFiles;
};

}  // namespace sorting
