#pragma once

#include "console/console.h"
#include "files/list_record.h"
#include "files/open_file_table.h"
#include "sorting/sort_state.h"
#include "steps/run_state.h"

namespace sorting {

// The first pass of a sort: clears sortCompleted, sets listFileName, backs the
// list file up, and writes every record of it, plus the all-NUL record read
// past its end, into "sortdir" as one quoted line each, key first, echoing each
// in the work area.
// Leaves file 1 (the list) and file 2 ("sortdir") open.
//
// Before anything is copied or created, the list name goes through the checks
// of the opens (a refused name raises their code), the run takes the lock of
// the directories it works in (directoryInUse when another run holds it), a
// list that is a pipe or a device is refused (notRegularFile), and a rewrite
// of the list that was cut off is undone from its backup (row 25 says so).
// `sort` starts afresh and keeps what the later checks need.
//
// A record that the sort will carry back into the list (every record before
// the first one whose key reads back blank) must pass through the work files
// unchanged; one holding a double quote, CR, LF or Ctrl-Z raises
// unsortableRecord with its record number, before anything is rewritten.
void extractPass(console::Console& console, files::OpenFileTable& table, steps::RunState& run,
                 SortState& sort);

}  // namespace sorting
