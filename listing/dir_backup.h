#pragma once

#include "files/open_file_table.h"
#include "shell/command_interpreter.h"

namespace listing {

// Keeps the earlier DIR file before the listing empties it: runs the system's
// "copy dir dir.old >nul" and then makes sure that "dir.old" holds what "dir"
// holds. Raises notRegularFile, before the copy, when "dir" or "dir.old" is a
// symbolic link, a pipe or a device, and dirFileNotBackedUp when an earlier
// "dir" did not arrive whole in "dir.old" (a full disk, a refused write, a
// directory in the way, a command that did nothing). Without an earlier plain
// "dir" there is nothing to keep and nothing is checked.
void backUpDirFile(files::OpenFileTable& table, shell::CommandInterpreter& interpreter);

}  // namespace listing
