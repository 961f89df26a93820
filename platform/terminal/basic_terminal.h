#pragma once

#include <curses.h>

#include <cstdio>
#include <string>

namespace platform {

// The terminal description that the program draws with when the terminfo
// database has none for the terminal (TERM unset, or the name of a terminal
// described only elsewhere): the sequences nearly every terminal understands,
// ANSI cursor addressing and erasing, SGR attributes with 8 colours, VT100 line
// drawing, DEC cursor hiding and auto margins; no alternate screen, no key strings (the keys go
// by the standard sequences).
constexpr const char* kBasicTerminalName = "readfil5-basic";

// The description in terminfo's compiled form.
std::string basicTerminalEntry();

// Starts curses on `out` and `in` with the basic description: the entry is
// written to a private temporary directory that curses reads and that is gone
// again before this returns. Empty when that cannot be done.
SCREEN* newBasicTerminalScreen(std::FILE* out, std::FILE* in);

// The TERM that would suit the terminal better than the basic description, by
// what the environment tells (inside tmux or screen, on the Linux console) and
// what the terminfo database has; empty when it has none of them.
std::string betterTerm();

}  // namespace platform
