#pragma once

#include <string>
#include <string_view>

namespace sorting {

// Turns a command line of the DOS command interpreter into a script for
// `/bin/sh -c` that does the same on a POSIX system. The script is a fixed
// prelude followed by the command line, rewritten word by word:
//
// - Blanks separate words; "<", ">", ">>" and "|" are redirections and pipes
//   whether or not blanks surround them, as for the DOS interpreter.
// - Every word is handed to the shell inside single quotes, so no other
//   character is special to it ("$", "`", ";", "&", "*" and the like stay plain
//   text, as they were for DOS). Only the redirections and pipes reach the
//   shell as operators.
// - The command names `sort` and `copy` (any letter case) call the prelude's
//   functions: `sort` is the system's sort filter in the C locale ignoring
//   letter case (`LC_ALL=C sort -f`: byte order otherwise, so characters above
//   127 come after the letters), `copy` is a plain file copy (`cp`). Other
//   command names run the program of that name.
// - The device name `nul` (any letter case, with or without a colon) becomes
//   /dev/null; an output redirection to it takes the error output along,
//   because the POSIX tools report on their error output what the DOS ones
//   wrote to their standard output.
std::string shellScriptFor(std::string_view commandText);

}  // namespace sorting
