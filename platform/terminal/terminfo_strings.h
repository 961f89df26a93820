#pragma once

#include <string>

namespace platform {

// The terminal description's string capability `name`, or null when the
// description has none (or an empty one). Curses must have read the description.
const char* terminfoString(const char* name);

// Appends `text` to `out` without its padding (the "$<5>" delays that only
// terminals of long ago needed, which curses alone knows how to wait out); a
// missing capability appends nothing.
void appendTerminfo(std::string& out, const char* text);

}  // namespace platform
