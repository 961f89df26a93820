#pragma once

#include <memory>

#include "platform/terminal/terminal.h"

namespace platform {

// The front end for this process: the interactive one when standard input and
// standard output are both terminals, else the batch one.
std::unique_ptr<Terminal> makeTerminal();

}  // namespace platform
