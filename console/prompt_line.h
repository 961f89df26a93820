#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace console {

// The program's only keyboard input: writes the prompt (and "? " when
// `questionMark`), edits one line of up to 255 characters at the cursor, and
// returns it as one text value; answers that do not parse are asked again after
// "Redo from start". Ctrl+C or Ctrl+Break writes "*Break*" after the typed text
// and ends the program (throws errors::EndRequest{keyboardBreak}).
std::string promptLine(Console& console, std::string_view prompt, bool questionMark,
                       bool breakAfterEnter);

}  // namespace console
