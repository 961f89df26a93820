// readfil5: alphabetizes a directory list and writes its DIR listing.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cause_line.h"
#include "app/command_line.h"
#include "app/program.h"
#include "cp437/cp437_text.h"
#include "platform/files/host_status.h"
#include "platform/files/posix_host_files.h"
#include "platform/process/posix_child_process.h"
#include "platform/process/process_signals.h"
#include "platform/process/standard_streams.h"
#include "platform/terminal/character_locale.h"
#include "platform/terminal/make_terminal.h"

namespace {

namespace exit_status = app::exit_status;

// The line that says an output could not be written, as coreutils word it.
std::string writeErrorLine(int systemError) {
  return "readfil5: write error: " + platform::systemErrorText(systemError) + "\n";
}

// Writes `text` to `stream` and flushes it; gives the error number of a
// failed write, or 0.
int writeOut(std::FILE* stream, std::string_view text) {
  errno = 0;
  const std::size_t written = std::fwrite(text.data(), 1, text.size(), stream);
  if (std::fflush(stream) != 0 || written != text.size()) return errno != 0 ? errno : EIO;
  return 0;
}

// The program's standard output and standard error: which of them were closed
// at the start (now /dev/null, which writes to them would reach unnoticed),
// and whether a write error has been told.
struct Outputs {
  platform::ClosedStandardStreams closed;
  bool failureTold = false;

  // Writes `text` and gives the error number of a failed write (a closed
  // stream is one), or 0. Nothing to write never fails.
  int toOutput(std::string_view text) const { return write(stdout, closed.output, text); }
  int toError(std::string_view text) const { return write(stderr, closed.error, text); }

 private:
  static int write(std::FILE* stream, bool isClosed, std::string_view text) {
    if (text.empty()) return 0;
    return isClosed ? EBADF : writeOut(stream, text);
  }
};

// Prints what the command line asked for, before anything else is touched. A
// text that could not be written (a closed or full output) is a failure, told
// on standard error.
int answerOnly(const app::CommandLineAnswer& answer, const Outputs& outputs) {
  int status = answer.status;
  if (const int failed = outputs.toOutput(answer.standardOutput)) {
    outputs.toError(writeErrorLine(failed));
    if (status == exit_status::kDone) status = exit_status::kUnchanged;
  }
  if (outputs.toError(answer.standardError) != 0 && status == exit_status::kDone) {
    status = exit_status::kUnchanged;
  }
  return status;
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

// How one run of the program ended.
struct RunEnd {
  int status = exit_status::kDone;
  bool brokenOff = false;
};

// Runs the program once, on the process's one host (`hostFiles`): with every
// answer typed (no `list`), or for one list named on the command line. `name` goes in front of the
// run's messages when several lists are sorted. An output that cannot be written is told once and
// makes the run's status 1, or 3 when its list was sorted; a run with every answer typed keeps
// status 0.
RunEnd runOnce(platform::HostFiles& hostFiles, const std::optional<app::ListArgument>& list,
               const std::string& name, const std::vector<std::string>& variables,
               Outputs& outputs) {
  std::unique_ptr<platform::Terminal> terminal = platform::makeTerminal();
  platform::PosixChildProcessRunner childProcesses;
  app::Program program(*terminal, hostFiles, childProcesses, variables, list);
  RunEnd end{program.run(), program.endedByBreak()};
  // After the terminal is given back, below the final screen (and below the
  // notice about TERM, where there is one): what ended a run with a list
  // named on the command line, then what the host said about each of the run's
  // failures.
  std::string lines;
  if (!program.failure().empty()) {
    lines = "readfil5: ";
    if (!name.empty()) lines += name + ": ";
    cp437::appendCp437AsUtf8(lines, program.failure());
    lines += '\n';
  }
  lines += app::causeLines(program.failureCauses());
  const int screenFailure = outputs.closed.output ? EBADF : terminal->outputFailure();
  if (screenFailure != 0 && !outputs.failureTold) lines += writeErrorLine(screenFailure);
  const bool linesFailed = outputs.toError(lines) != 0;
  if (screenFailure != 0 || linesFailed) {
    outputs.failureTold = true;
    if (list && end.status == exit_status::kDone) {
      end.status = program.listSorted() ? exit_status::kSortedOnly : exit_status::kUnchanged;
    }
  }
  return end;
}

// The status of several lists: 1 when any of them is unchanged, else the
// worst of the others.
int worseStatus(int a, int b) {
  if (a == exit_status::kUnchanged || b == exit_status::kUnchanged) return exit_status::kUnchanged;
  return a > b ? a : b;
}

}  // namespace

// The third parameter is the process's environment, handed on to the commands
// the program runs (and where COMSPEC is looked up).
int main(int argc, char** argv, char** environment) {
  Outputs outputs{platform::openClosedStandardStreams()};
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const app::CommandLineAnswer answer = app::answerCommandLine(arguments, environmentIsUtf8());
  if (!answer.runProgram) return answerOnly(answer, outputs);

  platform::ignoreSignalsThatAreNotFaults();
  std::vector<std::string> variables;
  for (char** entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
    variables.emplace_back(*entry);
  }
  platform::PosixHostFiles hostFiles;
  if (answer.lists.empty()) return runOnce(hostFiles, std::nullopt, "", variables, outputs).status;
  // Several lists one after another, each its own run; a break ends them all.
  int status = exit_status::kDone;
  const bool several = answer.lists.size() > 1;
  for (const app::ListArgument& list : answer.lists) {
    const RunEnd end =
        runOnce(hostFiles, list, several ? app::printable(list.argument) : "", variables, outputs);
    status = worseStatus(status, end.status);
    if (end.brokenOff) break;
  }
  return status;
}
