#pragma once

#include "platform/terminal/screen_image.h"

namespace platform {

// Whether a cell shows anything on the screen as it is cleared at start: a
// glyph other than a blank, or a background other than black.
bool cellShowsSomething(const ScreenCell& cell);

// Whether any cell of `row` (1 to 25) shows something.
bool rowHoldsSomething(const ScreenImage& screen, int row);

// The first of the screen's rows that a terminal of `terminalRows` rows shows
// at its top. All 25 rows fit from 25 terminal rows on (1). On 24 rows, the one
// row left out is the one that matters least: row 25 when it is blank (the
// usual case), else row 1 when that is blank (2), else the row that does not
// hold the cursor (row 23, where the messages go, shows either way); with the
// cursor on neither edge the lower rows stay, as the newest lines are there
// once a window of all 25 rows has scrolled. A row on which the cursor mark
// shows counts as holding something. Fewer rows show the top.
int firstShownRow(const ScreenImage& screen, int terminalRows);

// The row on which the shell goes on after the end, 2 to 26: the one below the
// lowest row that holds anything, or below the cursor when that is lower, so
// that nothing of the final screen is written over.
int rowAfterScreen(const ScreenImage& screen);

}  // namespace platform
