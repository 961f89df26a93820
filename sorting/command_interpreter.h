#pragma once
// Sketch of the interface the other folders code against; the sorting/ work
// completes it (constructor arguments and members are its own).

#include <string_view>

namespace console {
class Console;
}

namespace sorting {

// Hands one command line to the command interpreter and waits for it to end.
// What the command writes shows on the screen at the cursor. Raises ErrorCode 5
// for a text over 124 characters (nothing started) or an interpreter that cannot
// be started, 7 when there is no memory for it. The command's outcome is not
// looked at.
class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  virtual void run(std::string_view commandText) = 0;
};

}  // namespace sorting
