#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// What to do about the DIR file after a sort of a list named on the command
// line: ask as usual, write it (--dir), or end after the sort (--no-dir).
enum class DirChoice { ask, write, skip };

// A list named on the command line: the name as the title prompt will take it
// (its code page codes, a ".lst" at its end taken away), what follows the
// sort, and the argument as it was given, for messages.
struct ListArgument {
  std::string typed;
  DirChoice dir = DirChoice::ask;
  std::string argument{};
};

// What readfil5's command line asks for:
//   readfil5                          the program, every answer typed
//   readfil5 [--dir|--no-dir] LIST    LIST sorted without waiting for a key
//   readfil5 --no-dir LIST...         each LIST sorted in turn
//   readfil5 --help|-h | --version|-V their text on standard output, status 0
// Options may stand before or after the LISTs; "--" ends them, so that a LIST
// beginning with '-' follows it. --help and --version win wherever they stand
// (the first of them). A LIST may end in ".lst" (any letter case). Anything
// else prints one line on standard error that names --help, and ends with
// status 2. The printing answers touch neither the screen, the terminal nor a
// file.
struct CommandLineAnswer {
  bool runProgram = true;
  std::string standardOutput;
  std::string standardError;
  int status = 0;
  std::vector<ListArgument> lists{};
};

// The exit statuses of readfil5.
namespace exit_status {
// Done as asked; or a run with every answer typed, whatever happened in it.
inline constexpr int kDone = 0;
// Nothing changed: the list is as it was (refused, failed, broken off), or
// --help or --version could not be written.
inline constexpr int kUnchanged = 1;
// A command line readfil5 does not understand.
inline constexpr int kUsage = 2;
// The list was sorted, but what came after it failed: the DIR file, or the
// output, could not be written.
inline constexpr int kSortedOnly = 3;
}  // namespace exit_status

// `arguments` are those after the program's name. `utf8` says whether the
// locale's characters are UTF-8: a LIST is then read as UTF-8 and each
// character becomes the code page 437 code that typing it gives.
CommandLineAnswer answerCommandLine(std::span<const std::string_view> arguments, bool utf8 = false);

// The version number of readfil5 and readfil5-csv, such as "1.0.0".
std::string_view version();

// The usage text that --help prints.
std::string_view helpText();

// An argument as it may be shown in a message: control characters as '?', so
// that no argument can send escape sequences to the terminal.
std::string printable(std::string_view argument);

}  // namespace app
