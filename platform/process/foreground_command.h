#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Programs the user chose (an editor, a pager) or the printing system, run in
// the foreground on the program's own terminal: they share its standard
// error, its process group and, unless fed through a pipe, its standard input
// and output. While one runs, the program leaves the interrupt and quit keys
// (SIGINT, SIGQUIT) to it, as git does for its editor and pager; the command
// gets the default handling of every signal.

// How a command ended.
struct CommandEnd {
  bool started = false;
  int startErrno = 0;  // why it did not start
  std::optional<int> exitStatus;
  std::optional<int> endingSignal;

  bool succeeded() const { return exitStatus && *exitStatus == 0; }
};

// Variables set for the command alone: NAME, value.
using CommandEnvironment = std::vector<std::pair<std::string, std::string>>;

// Runs the shell command `command` (/bin/sh -c) and waits for it to end.
// `arguments` are its positional parameters ("$@"), so that a file name is
// never pasted into the command's text: "vim -u NONE" "$@".
CommandEnd runShellCommand(const std::string& command, const std::vector<std::string>& arguments,
                           const CommandEnvironment& environment = {});

// A shell command (as runShellCommand runs it) whose standard input is what
// the program writes here: a pager, a printer's queue. A command that ends,
// or closes its input, before everything is written (a pager the user quit)
// takes no more, and writing then does nothing.
class CommandInput {
 public:
  // Throws std::system_error when the command cannot be started.
  CommandInput(const std::string& command, const std::vector<std::string>& arguments,
               const CommandEnvironment& environment = {});
  ~CommandInput();
  CommandInput(const CommandInput&) = delete;
  CommandInput& operator=(const CommandInput&) = delete;

  void write(std::string_view bytes);
  // Whether the command has stopped taking input.
  bool closed() const { return pipe_ < 0; }
  // Closes its input and waits for it to end.
  CommandEnd finish();

 private:
  int pid_ = -1;
  int pipe_ = -1;
  bool finished_ = false;
  CommandEnd end_;
};

// Whether the program's standard output is a terminal.
bool standardOutputIsTerminal();

// Whether a program of this name is found on PATH (and may be run).
bool programOnPath(std::string_view name);

}  // namespace platform
