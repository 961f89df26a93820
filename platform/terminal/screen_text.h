#pragma once

#include <string>

#include "platform/terminal/screen_image.h"

namespace platform {

// The screen as plain text: 25 lines, each row's 80 cells as the UTF-8 form of
// their code page 437 glyphs (code 0 as a blank), trailing blanks removed, each
// line ended by a line feed. Colours and the cursor are not shown.
std::string screenText(const ScreenImage& screen);

// The question the program waits for an answer to: the cursor's row up to the
// cursor, as UTF-8 (code 0 as a blank), its leading blanks removed; empty when
// the cursor mark is hidden (nothing is asked).
std::string promptText(const ScreenImage& screen);

}  // namespace platform
