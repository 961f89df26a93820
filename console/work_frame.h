#pragma once

#include "console/console.h"

namespace console {

// The frame of the work area: white double rules across rows 13 and 24, then
// colour 11 on 0 and rows 14 to 23 as the text window, cursor at (14,1). Rows 13
// and 24 must lie inside the window when it is called (else illegalFunctionCall).
void drawWorkFrame(Console& console);

}  // namespace console
