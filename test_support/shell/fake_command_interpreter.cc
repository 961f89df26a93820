/*
 * Records an accepted command and its copy check before the action runs.
 */
#include "test_support/shell/fake_command_interpreter.h"

#include "errors/raise.h"

namespace shell {

CommandOutcome FakeCommandInterpreter::run(std::string_view commandText,
                                           const files::CopySourceCheck& check) {
  if (commandText.size() > 124) errors::refuseArgument();
  commands.emplace_back(commandText);
  copySource = check;
  if (action_) action_(commandText);
  // Read after the action, so an action can still set it.
  return outcome;
}

}  // namespace shell
