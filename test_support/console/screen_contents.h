#pragma once
// The console's screen as the terminals see it, for the tests to read.

#include <string>

#include "console/console.h"
#include "platform/terminal/screen_image.h"

namespace console {

// The 80 character codes of screen row `row` (1 to 25), as bytes.
std::string rowCodes(const Console& console, int row);
// The cell at `row` and `column` (1-based).
platform::ScreenCell cellAt(const Console& console, int row, int column);

}  // namespace console
