/*
 * Runs a command text through a host command interpreter and shows its output on the console. The
 * environment given to the constructor picks the program: the value of a COMSPEC entry, or /bin/sh
 * without one. That same environment goes on to the child, whose output passes through a
 * StandardOutput to the console as it arrives.
 */
#include "sorting/host_command_interpreter.h"

#include <optional>

#include "console/console.h"
#include "console/standard_output.h"
#include "errors/raise.h"
#include "platform/child_process.h"
#include "sorting/shell_command_text.h"

namespace sorting {
namespace {

constexpr std::string_view kComspecPrefix = "COMSPEC=";

std::optional<std::string> comspecOf(const std::vector<std::string>& environment) {
  for (const std::string& entry : environment) {
    if (entry.starts_with(kComspecPrefix)) return entry.substr(kComspecPrefix.size());
  }
  return std::nullopt;
}

}  // namespace

HostCommandInterpreter::HostCommandInterpreter(console::Console& console,
                                               platform::ChildProcessRunner& runner,
                                               std::vector<std::string> environment)
    : console_(console), runner_(runner), environment_(std::move(environment)) {}

void HostCommandInterpreter::run(std::string_view commandText) {
  // Checked before the console is touched; a text of exactly kLongestCommand characters still
  // runs.
  if (commandText.size() > kLongestCommand)
    errors::raiseError(errors::ErrorCode::illegalFunctionCall);

  std::string program;
  std::vector<std::string> arguments;
  if (std::optional<std::string> comspec = comspecOf(environment_)) {
    program = *comspec;
    arguments = {"/C", std::string(commandText)};
  } else {
    program = "/bin/sh";
    // Only /bin/sh gets a script made from the text; a COMSPEC program gets the text as it stands.
    arguments = {"-c", shellScriptFor(commandText)};
  }

  console_.showCursorMark(platform::CursorShape::underline);
  console_.present();
  console::StandardOutput standardOutput(console_);
  platform::ChildOutcome outcome =
      runner_.run(program, arguments, environment_,
                  [&standardOutput](std::string_view bytes) { standardOutput.write(bytes); });
  console_.hideCursorMark();

  // Comes after the cursor mark is hidden, so a failed start leaves no mark behind when its error
  // is raised.
  switch (outcome.startFailure) {
    case platform::StartFailure::none:
      break;
    case platform::StartFailure::noMemory:
      errors::raiseError(errors::ErrorCode::outOfMemory);
    case platform::StartFailure::other:
      errors::raiseError(errors::ErrorCode::illegalFunctionCall);
  }
  // The command's own outcome is not looked at.
  if (console_.cursorRow() > console_.textWindow().bottom) console_.lineAdvance();
}

}  // namespace sorting
