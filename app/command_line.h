#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app {

// What to do about the DIR file after a sort of a list named on the command
// line: ask as usual, write it (--dir), or end after the sort (--no-dir).
enum class DirChoice { ask, write, skip };

// A list named on the command line: the name as the title prompt will take it
// (its code page codes), and what follows the sort.
struct ListArgument {
  std::string typed;
  DirChoice dir = DirChoice::ask;
};

// What readfil5's command line asks for:
//   readfil5                        the program, every answer typed
//   readfil5 [--dir|--no-dir] LIST  LIST sorted without waiting for a key
//   readfil5 --help | --version     their text on standard output, status 0
// Options may stand before or after LIST; "--" ends them, so that a LIST
// beginning with '-' follows it. Anything else prints one line on standard
// error that names --help, and ends with status 2. The printing answers touch
// neither the screen, the terminal nor a file.
struct CommandLineAnswer {
  bool runProgram = true;
  std::string standardOutput;
  std::string standardError;
  int status = 0;
  std::optional<ListArgument> list{};
};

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
