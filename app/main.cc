// readfil5: alphabetizes a directory list and writes its DIR listing.

#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/make_terminal.h"
#include "platform/posix_child_process.h"
#include "platform/posix_host_files.h"
#include "platform/process_signals.h"

// The third parameter is the process's environment, handed on to the commands
// the program runs (and where COMSPEC is looked up).
int main(int, char**, char** environment) {
  platform::ignoreSignalsThatAreNotFaults();
  std::vector<std::string> variables;
  for (char** entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
    variables.emplace_back(*entry);
  }
  std::unique_ptr<platform::Terminal> terminal = platform::makeTerminal();
  platform::PosixHostFiles hostFiles;
  platform::PosixChildProcessRunner childProcesses;
  app::Program program(*terminal, hostFiles, childProcesses, std::move(variables));
  return program.run();
}
