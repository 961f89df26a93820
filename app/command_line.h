#pragma once

#include <span>
#include <string>
#include <string_view>

namespace app {

// What readfil5's command line asks for. Without arguments the program runs;
// `--help` and `--version` print their text on standard output and end with
// status 0; anything else prints one line on standard error that names
// --help, and ends with status 2. Neither of the printing answers touches the
// screen, the terminal or a file.
struct CommandLineAnswer {
  bool runProgram = true;
  std::string standardOutput;
  std::string standardError;
  int status = 0;
};

// `arguments` are those after the program's name.
CommandLineAnswer answerCommandLine(std::span<const std::string_view> arguments);

// The version number of readfil5 and readfil5-csv, such as "1.0.0".
std::string_view version();

// The usage text that --help prints.
std::string_view helpText();

// An argument as it may be shown in a message: control characters as '?', so
// that no argument can send escape sequences to the terminal.
std::string printable(std::string_view argument);

}  // namespace app
