#pragma once

#include "console/console.h"
#include "files/open_file_table.h"
#include "steps/run_state.h"

namespace listing {

// Writes the boxed two-column listing of the keys of file 1 to file 2 ("dir"),
// echoing each row in the work area, shows the closing messages and ends the
// program. Row r shows record r and record rightOffset + r; the rows stop after
// the first one whose right-hand record cannot be read whole.
[[noreturn]] void printListing(console::Console& console, files::OpenFileTable& table,
                               steps::RunState& run);

}  // namespace listing
