#pragma once

#include "console/console.h"
#include "files/open_file_table.h"
#include "sorting/sort_state.h"
#include "steps/run_state.h"

namespace sorting {

// The second pass of a sort: copies the lines of "sortdir" to "sortdir2" up to,
// not including, the first line whose key reads back as 36 blanks (which drops
// the past-the-end line). Clears the work area, resets the text window and
// leaves colour 15 on 0; file 2 ("sortdir") and file 4 ("sortdir2") stay open.
// Keeps in `sort` the number of lines written, which the sort must give back.
void compactPass(console::Console& console, files::OpenFileTable& table, steps::RunState& run,
                 SortState& sort);

}  // namespace sorting
