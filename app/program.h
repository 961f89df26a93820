#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/flow.h"
#include "app/typed_ahead_terminal.h"
#include "console/console.h"
#include "errors/end_actions.h"
#include "errors/trap_state.h"
#include "files/open_file_table.h"
#include "platform/files/host_files.h"
#include "platform/process/child_process.h"
#include "platform/process/end_requests.h"
#include "platform/terminal/terminal.h"
#include "shell/host_command_interpreter.h"
#include "sorting/sort_state.h"
#include "steps/run_state.h"

namespace app {

// Everything that lives for the whole run. Every step works on these objects;
// a resume after a failure finds them as the failure left them. The terminal,
// the host's files and the child-process runner belong to the caller.
//
// With a `list` (named on the command line), its name is typed into the title
// prompt as if at the keyboard, a list that does not exist is refused rather
// than made, the DIR file is written, skipped or asked for as `list->dir` says,
// and the first failure ends the run.
class Program {
  // First, so that the console is built on it.
  TypedAheadTerminal typedAhead_;

 public:
  Program(platform::Terminal& terminal, platform::HostFiles& hostFiles,
          platform::ChildProcessRunner& childProcesses, std::vector<std::string> environment,
          std::optional<ListArgument> list = std::nullopt);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs the road from program start to its end; returns the exit status (see
  // exit_status): 0, or for a run with a list named on the command line that
  // failed, 1 when the list is as it was and 3 when it was sorted.
  // A request to end from outside (a signal, Ctrl+C while the program works)
  // is carried out at the run's check points: the command ended, the list
  // whole, the work files gone, the terminal given back; then the process
  // ends as that signal ends it, and run does not return.
  int run();
  // The list was sorted in this run.
  bool listSorted() const { return runState.listRewritten; }
  // The run ended by a break.
  bool endedByBreak() const { return flow_.endedByBreak(); }
  // What ended a failed run with a list named on the command line (see
  // Flow::failure); empty otherwise.
  const std::string& failure() const { return flow_.failure(); }
  // Every cause the host gave for the run's failures (see Flow::causes).
  const std::vector<errors::FailureCause>& failureCauses() const { return flow_.causes(); }

  console::Console console;
  files::OpenFileTable openFiles;
  steps::RunState runState;
  errors::TrapState trap;
  errors::EndActions endActions;
  shell::HostCommandInterpreter commandInterpreter;
  sorting::SortState sortState;

 private:
  Road road();

  DirChoice dirChoice_ = DirChoice::ask;
  Flow flow_;
};

}  // namespace app
