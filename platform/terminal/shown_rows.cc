/*
 * Decides which rows matter when the terminal is one row short or the shell takes over, both from
 * whether a row's cells show something.
 */
#include "platform/terminal/shown_rows.h"

#include <algorithm>

#include "cp437/cp437_glyphs.h"

namespace platform {

bool cellShowsSomething(const ScreenCell& cell) {
  // The mask keeps the background bits only: 0x17 gives 0x10 and shows, 0x8E gives 0 and does not.
  return cp437::cp437Glyph(cell.code) != U' ' || (cell.attribute & 0x70) != 0;
}

bool rowHoldsSomething(const ScreenImage& screen, int row) {
  for (int column = 1; column <= ScreenImage::kColumns; ++column) {
    if (cellShowsSomething(screen.at(row, column))) return true;
  }
  return false;
}

namespace {

// A row the user types on holds something even while it is blank.
bool rowInUse(const ScreenImage& screen, int row) {
  return rowHoldsSomething(screen, row) || (screen.cursorVisible && screen.cursorRow == row);
}

}  // namespace

int firstShownRow(const ScreenImage& screen, int terminalRows) {
  if (terminalRows != ScreenImage::kRows - 1) return 1;
  if (!rowInUse(screen, ScreenImage::kRows)) return 1;
  if (!rowInUse(screen, 1)) return 2;
  return screen.cursorRow <= 1 ? 1 : 2;
}

int rowAfterScreen(const ScreenImage& screen) {
  int lowest = ScreenImage::kRows;
  while (lowest > 0 && !rowHoldsSomething(screen, lowest)) --lowest;
  // The clamp keeps the result within 2 to 26: an empty screen has lowest 0 and, with the cursor
  // on row 1, gives 2.
  return std::max(lowest, std::clamp(screen.cursorRow, 1, ScreenImage::kRows)) + 1;
}

}  // namespace platform
