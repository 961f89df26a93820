#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process/process_signals.h"

namespace app {

// What the mains of readfil5-csv and readfil5-dir share: the answers that run
// no command, and the report of a command that failed.

// The whole of a companion's main but the host, which the main makes and
// `run` takes: a write beyond the file-size limit made a failure like any
// other (platform::failWritesBeyondSizeLimit), the command line read by
// `read`, help, the version and a command line not understood answered
// (answerWithoutRunning), or else `run` given the command read. The status.
template <typename Read, typename Run>
int companionMain(std::string_view program, int argc, char** argv, Read read,
                  std::string_view helpText, Run run);

// The arguments after the program's name.
std::vector<std::string_view> argumentsAfterName(int argc, char** argv);

// Writes `text` on standard output; the status: 0, or 1 when it could not be
// written.
int printAnswer(std::string_view text);
// Writes `text` on standard error.
void tellError(std::string_view text);

// The answer to a command line that asks for help, the version, or that is
// not understood: the help text or "PROGRAM VERSION" on standard output, or
// the usage error on standard error (status 2). None when `command` is to
// run. `Command` is the program's reading of its command line, whose Action
// has help, version and usageError.
template <typename Command>
std::optional<int> answerWithoutRunning(std::string_view program, const Command& command,
                                        std::string_view helpText);

// What a command that writes `output` says it did not write after a
// failure: "; OUT was not written", or nothing for standard output ("-") or
// no output (""); ended by a line feed.
std::string notWrittenEnding(std::string_view output);

// Reports a failed command: "PROGRAM: MESSAGE" and `ending` (notWrittenEnding)
// on standard error. The status, 1.
int reportFailure(std::string_view program, std::string_view message, std::string_view ending);

// What --version prints: "PROGRAM VERSION" and a line feed.
std::string versionLine(std::string_view program);

template <typename Command>
std::optional<int> answerWithoutRunning(std::string_view program, const Command& command,
                                        std::string_view helpText) {
  using Action = typename Command::Action;
  if (command.action == Action::help) return printAnswer(helpText);
  if (command.action == Action::version) return printAnswer(versionLine(program));
  if (command.action == Action::usageError) {
    tellError(command.error);
    return 2;
  }
  return std::nullopt;
}

template <typename Read, typename Run>
int companionMain(std::string_view program, int argc, char** argv, Read read,
                  std::string_view helpText, Run run) {
  platform::failWritesBeyondSizeLimit();
  const auto command = read(argumentsAfterName(argc, argv));
  if (const std::optional<int> answer = answerWithoutRunning(program, command, helpText)) {
    return *answer;
  }
  return run(command);
}

}  // namespace app
