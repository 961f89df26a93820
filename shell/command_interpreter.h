#pragma once

#include <string_view>

#include "errors/raise.h"
#include "files/whole_copy.h"

namespace shell {

// How a command ended, as far as the program can tell. Through COMSPEC the
// interpreter's own status says nothing about the command ("/C" interpreters
// report their own success), so only the built-in translation knows it.
struct CommandOutcome {
  bool statusKnown = false;
  bool succeeded = false;  // ended with status 0; meaningful when statusKnown
  // Why a command that the built-in translation carried out itself failed.
  errors::FailureCause failure{};
};

// Hands one command line to the command interpreter and waits for it to end.
// What the command writes shows on the screen at the cursor. Raises
// illegalFunctionCall for a text over 124 characters (nothing started) or an
// interpreter that cannot be started, outOfMemory when there is no memory for it.
//
// A plain copy (shell::plainCopyOf) that the built-in translation carries out
// copies only a source that `copySource` accepts, looked at on the handle it
// copies from; an interpreter that COMSPEC names does its copies itself.
class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  virtual CommandOutcome run(std::string_view commandText,
                             const files::CopySourceCheck& copySource = {}) = 0;
};

}  // namespace shell
