/*
 * Tries curses only when both standard streams are terminals, and falls back to the batch terminal
 * if makeCursesTerminal returns null.
 */
#include "platform/make_terminal.h"

#include <unistd.h>

#include "platform/batch_terminal.h"
#include "platform/curses_terminal.h"

namespace platform {

std::unique_ptr<Terminal> makeTerminal() {
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    if (std::unique_ptr<Terminal> terminal = makeCursesTerminal()) return terminal;
  }
  return std::make_unique<BatchTerminal>(STDIN_FILENO, STDOUT_FILENO);
}

}  // namespace platform
