#pragma once

#include <string>
#include <vector>

#include "app/flow.h"
#include "console/console.h"
#include "errors/end_actions.h"
#include "errors/trap_state.h"
#include "files/open_file_table.h"
#include "files/run_state.h"
#include "platform/child_process.h"
#include "platform/host_files.h"
#include "platform/terminal.h"
#include "shell/host_command_interpreter.h"
#include "sorting/sort_state.h"

namespace app {

// Everything that lives for the whole run. Every step works on these objects;
// a resume after a failure finds them as the failure left them. The terminal,
// the host's files and the child-process runner belong to the caller.
class Program {
 public:
  Program(platform::Terminal& terminal, platform::HostFiles& hostFiles,
          platform::ChildProcessRunner& childProcesses, std::vector<std::string> environment);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs the road from program start to its end; returns the exit status (0).
  int run() { return flow_.run(); }

  console::Console console;
  files::OpenFileTable openFiles;
  files::RunState runState;
  errors::TrapState trap;
  errors::EndActions endActions;
  shell::HostCommandInterpreter commandInterpreter;
  sorting::SortState sortState;

 private:
  Road road();

  Flow flow_;
};

}  // namespace app
