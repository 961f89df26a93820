#pragma once

#include "console/console.h"
#include "files/open_file_table.h"
#include "files/program_variables.h"
#include "sorting/command_interpreter.h"

namespace sorting {

// The command line that sorts "sortdir2" into "sortdir3".
inline constexpr std::string_view kSortCommand = "sort < sortdir2 >sortdir3";

// The last pass of a sort: has the sort filter order "sortdir2" into
// "sortdir3", reorders each line into record field order in "sortdir4",
// rewrites the list file from record 1 in that order, says where the backup
// is, and deletes the four work files. Leaves recordIndex at the number of
// records rewritten plus one and every file closed.
//
// The list is not rewritten unless it is empty or its backup exists with the
// same size: otherwise backupMissing is raised before the first record is
// written.
void sortAndRebuild(console::Console& console, files::OpenFileTable& table,
                    files::ProgramVariables& variables, CommandInterpreter& interpreter);

}  // namespace sorting
