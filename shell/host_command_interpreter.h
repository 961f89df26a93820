#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/command_interpreter.h"
#include "shell/shell_command_text.h"

namespace console {
class Console;
}
namespace platform {
class ChildProcessRunner;
class HostFiles;
}  // namespace platform

namespace shell {

// The command interpreter of the host. With an environment entry that begins
// with exactly "COMSPEC=", the program it names is started with two
// arguments, "/C" and the whole command text. Without one (the normal case on
// Linux), `/bin/sh -c` carries the command out, rewritten by shellScriptFor
// (shell_command_text.h) with its file words found on `hostFiles` as the
// program's opens find them; the outcome then tells whether it succeeded. A
// plain copy of one file to another (plainCopyOf) it carries out itself, with
// files::copyWhole, from the source that `copySource` accepts: the copy is
// then whole or not made, and never read through a link.
// Either way the child works in the current directory with `environment`,
// reads /dev/null, and what it writes goes onto the screen at the cursor while
// the cursor mark shows.
class HostCommandInterpreter final : public CommandInterpreter {
 public:
  // The longest command text that is carried out.
  static constexpr size_t kLongestCommand = 124;

  HostCommandInterpreter(console::Console& console, platform::HostFiles& hostFiles,
                         platform::ChildProcessRunner& runner,
                         std::vector<std::string> environment);

  CommandOutcome run(std::string_view commandText,
                     const files::CopySourceCheck& copySource = {}) override;

 private:
  CommandOutcome copyItself(const PlainCopy& copy, const files::CopySourceCheck& copySource);

  console::Console& console_;
  platform::HostFiles& hostFiles_;
  platform::ChildProcessRunner& runner_;
  std::vector<std::string> environment_;
};

}  // namespace shell
