#include "platform/make_terminal.h"

#include <unistd.h>

#include "platform/batch_terminal.h"

namespace platform {

std::unique_ptr<Terminal> makeTerminal() {
  return std::make_unique<BatchTerminal>(STDIN_FILENO, STDOUT_FILENO);
}

}  // namespace platform
