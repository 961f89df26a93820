#pragma once

#include <optional>
#include <string>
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
  // How it ended, when statusKnown and it did not succeed: its exit status, or
  // the signal that ended it.
  std::optional<int> exitStatus{};
  std::optional<int> endingSignal{};
  // The first line the command wrote on the screen (its error output, for a
  // command whose output goes to a file), without the line end.
  std::string firstLine{};

  // "exit status 2: sort: cannot read: sortdir2: No such file or directory",
  // or "ended by signal 9", for the cause of a failure.
  std::string describeFailure() const;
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
