#pragma once

#include <memory>

#include "platform/terminal/terminal.h"

namespace platform {

// The interactive front end on the terminal that standard input and standard
// output are: ncursesw draws, the keys are read here byte by byte and decoded
// with the terminal's key strings merged with the standard sequences (see
// describedKeySequences). A TERM that is unset, that the terminfo database
// does not know, or whose description cannot place the cursor or clear the
// screen (TERM=dumb) gets the basic description (see basic_terminal.h) and
// a line after the end on which TERM would look better. Empty when curses
// cannot start on the terminal at all.
//
// The screen is drawn on the terminal's alternate screen where it has one,
// from the terminal's top row; a terminal of 24 rows shows the 24 of the 25
// that matter (see firstShownRow). When the program ends, the final screen
// stays in view from the top, every cell in its colours (the shell's lines go
// up into the scrollback), and the shell goes on in the row below all that the
// screen holds (see rowAfterScreen), the terminal scrolling when that row is
// past its bottom; a signal that ends the program leaves the last screen
// presented so. A terminal smaller than 80x24 shows a message asking for a
// larger one until it is resized; the program goes on meanwhile, and every
// resize is drawn at the next present. Keys typed while the message shows are
// dropped with the bell (all but the break), and so are those still waiting
// when the screen shows again; an ending meanwhile waits for no key, and
// prints the final screen's rows one after the other.
std::unique_ptr<Terminal> makeCursesTerminal();

}  // namespace platform
