#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// Gives the host path of a file named in a command, as the program's own opens
// would find it.
using HostPathOf = std::function<std::string(std::string_view name)>;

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
// - The file words (the targets of redirections and the names given to
//   `copy`) become the host paths that `hostPathOf` gives for them, so the
//   command works on the very files the program opens under those names,
//   whatever the letter case they have on disk.
// - The command names `sort` and `copy` (any letter case) call the prelude's
//   functions: `sort` is the system's sort filter in the C locale ignoring
//   letter case (`LC_ALL=C sort -f`: byte order otherwise, so characters above
//   127 come after the letters), `copy` is a plain file copy that replaces its
//   target as a new file, so a link or pipe in the target's place is never
//   written through. Other command names run the program of that name.
// - Output redirections never replace an existing file (the shell's noclobber):
//   the program removes what it means to replace before a command runs.
// - The device name `nul` (any letter case, with or without a colon) becomes
//   /dev/null; an output redirection to it takes the error output along,
//   because the POSIX tools report on their error output what the DOS ones
//   wrote to their standard output.
std::string shellScriptFor(std::string_view commandText, const HostPathOf& hostPathOf);

// The two file words of a command line that is a plain copy of one file to
// another with nothing shown: `copy` (any letter case), a source and a target,
// and nothing else but output redirections to the device `nul`. The built-in
// translation carries such a copy out itself (the DOS interpreter's `copy` is
// one of its own commands too), from the very file it checks. Any other
// command line gives nothing.
struct PlainCopy {
  std::string source;
  std::string target;
};
std::optional<PlainCopy> plainCopyOf(std::string_view commandText);

}  // namespace shell
