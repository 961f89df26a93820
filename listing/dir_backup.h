#pragma once

#include <string_view>

#include "files/open_file_table.h"
#include "shell/command_interpreter.h"

namespace listing {

// Keeps the earlier DIR file before the listing empties it: runs the system's
// "copy dir dir.old >nul" and makes sure that "dir.old" then holds what "dir"
// holds. Raises notRegularFile, before the copy, when "dir" or "dir.old" is a
// symbolic link, a pipe or a device, and dirFileNotBackedUp when an earlier
// "dir" did not arrive whole in "dir.old" (a full disk, a refused write, a
// directory in the way, a command that did nothing). Without an earlier plain
// "dir" there is nothing to keep and nothing is checked.
//
// With the built-in translation the copy is the program's own
// (files::copyWhole): "dir" is copied only when the file opened is a regular
// file of this user or of the owner of `listName` (the list the listing is
// made of), and "dir.old" is then the earlier backup or a whole copy, with
// the access of "dir". An interpreter that COMSPEC names does the copy its own
// way, and "dir.old" is compared with "dir" afterwards.
void backUpDirFile(files::OpenFileTable& table, shell::CommandInterpreter& interpreter,
                   std::string_view listName);

}  // namespace listing
