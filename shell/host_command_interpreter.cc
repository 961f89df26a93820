#include "shell/host_command_interpreter.h"

#include <algorithm>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/standard_output.h"
#include "errors/raise.h"
#include "files/host_name.h"
#include "platform/process/child_process.h"
#include "platform/process/deferred_signals.h"
#include "platform/process/end_request_watch.h"
#include "shell/shell_command_text.h"

namespace shell {
namespace {

constexpr std::string_view kComspecPrefix = "COMSPEC=";

// The first matching entry wins and letter case counts. "COMSPEC=" with nothing after it still
// gives a value, an empty program name, not nullopt.
std::optional<std::string> comspecOf(const std::vector<std::string>& environment) {
  for (const std::string& entry : environment) {
    if (entry.starts_with(kComspecPrefix)) return entry.substr(kComspecPrefix.size());
  }
  return std::nullopt;
}

// The host path the opens would use for a name; a name they would refuse goes
// to the shell as it is (inside quotes, so it stays plain text).
std::string hostPathForCommand(platform::HostFiles& host, std::string_view name) {
  try {
    return files::resolveName(host, name).hostPath;
  } catch (const errors::RaisedError&) {
    return std::string(name);
  }
}

}  // namespace

HostCommandInterpreter::HostCommandInterpreter(console::Console& console,
                                               platform::HostFiles& hostFiles,
                                               platform::ChildProcessRunner& runner,
                                               std::vector<std::string> environment)
    : console_(console),
      hostFiles_(hostFiles),
      runner_(runner),
      environment_(std::move(environment)) {}

CommandOutcome HostCommandInterpreter::run(std::string_view commandText,
                                           const files::CopySourceCheck& copySource) {
  if (commandText.size() > kLongestCommand) errors::refuseArgument();
  // A request to end that came before is carried out before anything starts.
  console_.endIfRequested();

  std::string program;
  std::vector<std::string> arguments;
  const std::optional<std::string> comspec = comspecOf(environment_);
  if (!comspec) {
    if (const std::optional<PlainCopy> copy = plainCopyOf(commandText)) {
      return copyItself(*copy, copySource);
    }
  }
  if (comspec) {
    program = *comspec;
    arguments = {"/C", std::string(commandText)};
  } else {
    program = "/bin/sh";
    arguments = {"-c", shellScriptFor(commandText, [this](std::string_view name) {
                   return hostPathForCommand(hostFiles_, name);
                 })};
  }

  console_.showCursorMark(platform::CursorShape::underline);
  console_.present();
  console::StandardOutput standardOutput(console_);
  // The first line is kept, with the status, to tell what went wrong.
  constexpr std::size_t kLongestFirstLine = 200;
  std::string firstLine;
  bool firstLineDone = false;
  platform::ChildOutcome outcome =
      runner_.run(program, arguments, environment_, [&](std::string_view bytes) {
        if (!firstLineDone) {
          const std::size_t end = bytes.find_first_of("\r\n");
          firstLine.append(bytes.substr(0, std::min(end, kLongestFirstLine - firstLine.size())));
          firstLineDone = end != std::string_view::npos || firstLine.size() >= kLongestFirstLine;
        }
        standardOutput.write(bytes);
      });
  console_.hideCursorMark();
  if (outcome.endRequest) {
    // The program was asked to end while the command ran, and the runner has
    // ended the command: the program now ends as that request ends it
    // anywhere else, with what the command wrote in view.
    console_.present();
    platform::endAsRequested(*outcome.endRequest);
    console_.endIfRequested();
  }

  // The system's reason, where the runner had one, goes with the code.
  const errors::FailureCause cause{"starting " + program, outcome.startErrno};
  switch (outcome.startFailure) {
    case platform::StartFailure::none:
      break;
    case platform::StartFailure::noMemory:
      errors::raiseError(base::ErrorCode::outOfMemory, {.cause = cause});
    case platform::StartFailure::other:
      errors::raiseError(base::ErrorCode::illegalFunctionCall, {.cause = cause});
  }
  if (console_.cursorRow() > console_.textWindow().bottom) console_.lineAdvance();
  CommandOutcome result;
  result.statusKnown = !comspec;
  result.succeeded = outcome.exitStatus && *outcome.exitStatus == 0;
  result.exitStatus = outcome.exitStatus;
  result.endingSignal = outcome.endingSignal;
  result.firstLine = std::move(firstLine);
  return result;
}

CommandOutcome HostCommandInterpreter::copyItself(const PlainCopy& copy,
                                                  const files::CopySourceCheck& copySource) {
  // A request to end waits for the copy: the new file is then in place, or
  // gone.
  const platform::DeferredSignals copying;
  CommandOutcome result;
  result.statusKnown = true;
  result.failure =
      files::copyWhole(hostFiles_, hostPathForCommand(hostFiles_, copy.source), copy.source,
                       hostPathForCommand(hostFiles_, copy.target), copy.target, copySource);
  result.succeeded = !result.failure.known();
  return result;
}

std::string CommandOutcome::describeFailure() const {
  std::string text = endingSignal ? "ended by signal " + std::to_string(*endingSignal)
                     : exitStatus ? "exit status " + std::to_string(*exitStatus)
                                  : "no exit status";
  if (!firstLine.empty()) text += ": " + firstLine;
  return text;
}

}  // namespace shell
