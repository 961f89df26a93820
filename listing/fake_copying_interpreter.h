#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sorting/command_interpreter.h"

namespace listing {

// A command interpreter for tests: records every command line and carries out
// the backup copy of the DIR file ("copy dir dir.old >nul") in the current
// directory, as the system's copy command would; a missing "dir" copies nothing.
class FakeCopyingInterpreter final : public sorting::CommandInterpreter {
 public:
  sorting::CommandOutcome run(std::string_view commandText) override;

  std::vector<std::string> commands;
};

}  // namespace listing
