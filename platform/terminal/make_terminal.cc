/*
 * Picks the front end for the process, and falls back to the batch one when makeCursesTerminal
 * gives null although both streams are terminals.
 */
#include "platform/terminal/make_terminal.h"

#include <unistd.h>

#include "platform/terminal/batch_terminal.h"
#include "platform/terminal/curses_terminal.h"

namespace platform {

std::unique_ptr<Terminal> makeTerminal() {
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    if (std::unique_ptr<Terminal> terminal = makeCursesTerminal()) return terminal;
  }
  return std::make_unique<BatchTerminal>(STDIN_FILENO, STDOUT_FILENO);
}

}  // namespace platform
