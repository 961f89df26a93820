// readfil5: alphabetizes a directory list and writes its DIR listing.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/cause_line.h"
#include "app/command_line.h"
#include "app/program.h"
#include "cp437/cp437_text.h"
#include "platform/files/posix_host_files.h"
#include "platform/process/posix_child_process.h"
#include "platform/process/process_signals.h"
#include "platform/terminal/character_locale.h"
#include "platform/terminal/make_terminal.h"

namespace {

// Prints what the command line asked for, before anything else is touched.
int answerOnly(const app::CommandLineAnswer& answer) {
  std::fwrite(answer.standardOutput.data(), 1, answer.standardOutput.size(), stdout);
  std::fwrite(answer.standardError.data(), 1, answer.standardError.size(), stderr);
  // A text that could not be written (a closed or full output) is a failure.
  if (std::fflush(stdout) != 0) return 1;
  return answer.status;
}

// Whether the environment's characters are UTF-8: the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty names the character set.
bool environmentIsUtf8() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return platform::namesUtf8(value);
  }
  return false;
}

}  // namespace

// The third parameter is the process's environment, handed on to the commands
// the program runs (and where COMSPEC is looked up).
int main(int argc, char** argv, char** environment) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const app::CommandLineAnswer answer = app::answerCommandLine(arguments, environmentIsUtf8());
  if (!answer.runProgram) return answerOnly(answer);

  platform::ignoreSignalsThatAreNotFaults();
  std::vector<std::string> variables;
  for (char** entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
    variables.emplace_back(*entry);
  }
  std::unique_ptr<platform::Terminal> terminal = platform::makeTerminal();
  platform::PosixHostFiles hostFiles;
  platform::PosixChildProcessRunner childProcesses;
  app::Program program(*terminal, hostFiles, childProcesses, std::move(variables), answer.list);
  const int status = program.run();
  // After the terminal is given back, below the final screen (and below the
  // notice about TERM, where there is one): what ended a run with a list
  // named on the command line, then what the host said about each of the run's
  // failures.
  std::string lines;
  if (!program.failure().empty()) {
    lines = "readfil5: ";
    platform::appendCp437AsUtf8(lines, program.failure());
    lines += '\n';
  }
  lines += app::causeLines(program.failureCauses());
  std::fwrite(lines.data(), 1, lines.size(), stderr);
  return status;
}
