#pragma once

namespace platform {

// The colour a terminal shows for a text palette number from 0 to 15. The
// palette counts black, blue, green, cyan, red, magenta, brown, grey and then
// their bright forms; terminals (curses, ANSI) count black, red, green, yellow,
// blue, magenta, cyan, white, and then their bright forms.
constexpr int terminalColour(int paletteNumber) {
  constexpr int kTerminal[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kTerminal[paletteNumber & 7] + (paletteNumber >= 8 ? 8 : 0);
}

}  // namespace platform
