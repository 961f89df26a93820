#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/command_interpreter.h"

namespace shell {

// A command interpreter for tests: it keeps every command line it is given
// and carries it out by calling `action` (which may do nothing, or stand in
// for the command). Like the real one, it raises illegalFunctionCall for a text over 124
// characters without starting anything.
class FakeCommandInterpreter final : public CommandInterpreter {
 public:
  using Action = std::function<void(std::string_view commandText)>;
  explicit FakeCommandInterpreter(Action action = {}) : action_(std::move(action)) {}

  CommandOutcome run(std::string_view commandText,
                     const files::CopySourceCheck& copySource = {}) override;

  std::vector<std::string> commands;
  // The check the last command was given for the sources of its copies.
  files::CopySourceCheck copySource;
  // What every run reports.
  CommandOutcome outcome;

 private:
  Action action_;
};

}  // namespace shell
