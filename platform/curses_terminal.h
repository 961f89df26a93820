#pragma once

#include <memory>

#include "platform/terminal.h"

namespace platform {

// The interactive front end, through ncursesw, on the terminal that standard
// input and standard output are. Empty when curses cannot drive the terminal
// (no or an unknown TERM, say).
//
// The screen is drawn on the terminal's alternate screen where it has one; when
// the program ends, the terminal is given back and the final screen is printed
// on the normal screen in its colours, so it stays in view above the shell's
// prompt. A terminal smaller than 80x25 shows a message asking for a larger one
// until it is resized; the program goes on meanwhile.
std::unique_ptr<Terminal> makeCursesTerminal();

}  // namespace platform
