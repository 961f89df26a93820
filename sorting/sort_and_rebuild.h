#pragma once

#include "console/console.h"
#include "files/open_file_table.h"
#include "shell/command_interpreter.h"
#include "sorting/sort_state.h"
#include "steps/run_state.h"

namespace sorting {

// The command line that sorts "sortdir2" into "sortdir3".
inline constexpr std::string_view kSortCommand = "sort < sortdir2 >sortdir3";

// The last pass of a sort: has the sort filter order "sortdir2" into
// "sortdir3", reorders each line into record field order in "sortdir4",
// rewrites the list file from record 1 in that order, says where the backup
// is, and deletes the four work files. Leaves recordIndex at the number of
// records rewritten plus one, every file closed and sortCompleted set.
//
// The rewrite is guarded: a "sortdir3" left by an earlier run is deleted before
// the sort, so only this sort's output is read back; the list is rewritten only
// when checkRewrite (rewrite_guard.h) finds this run's backup on the disk, the
// sort complete and the list unchanged since it was backed up; a marker beside
// the list (rewrite_marker.h) is on the disk for as long as the rewrite lasts,
// and the rewritten list is synced before it goes. The run's lock is released
// at the end.
void sortAndRebuild(console::Console& console, files::OpenFileTable& table, steps::RunState& run,
                    SortState& sort, shell::CommandInterpreter& interpreter);

}  // namespace sorting
