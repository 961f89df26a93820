#pragma once

#include "console/console.h"
#include "files/open_file_table.h"
#include "shell/command_interpreter.h"
#include "steps/file_numbers.h"
#include "steps/run_state.h"

namespace listing {

// The file numbers of the listing: the list read by record, the DIR file written.
constexpr files::FileNumber kListFile = steps::file_numbers::kListingList;
constexpr files::FileNumber kDirFile = steps::file_numbers::kListingDir;

// The list file the listing reads: the one just sorted, or "dir.lst".
std::string listingSourceName(const steps::RunState& run);

// Keeps recordIndex as savedCount, backs "dir" up as "dir.old" (once a run),
// opens the list as file 1 and asks whether to print. Returns once the answer is
// "y" or "Y" and "dir" is open as file 2 (the caller goes on to printListing);
// "n" or "N" ends the program; anything else asks again.
//
// Before the copy, "dir" and "dir.old" are found as the opens find them; a
// symbolic link, pipe or device under either name is refused (notRegularFile)
// and nothing is copied.
void printOffer(console::Console& console, files::OpenFileTable& table, steps::RunState& run,
                shell::CommandInterpreter& interpreter);

// Whether a listing may go on with the files as they are: file 2 is still the
// DIR file that the print offer opened. A resume at the listing goes through
// the print offer otherwise, so that it never writes into another file.
bool listingCanResume(const files::OpenFileTable& table, const steps::RunState& run);

}  // namespace listing
