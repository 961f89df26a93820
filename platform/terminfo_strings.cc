/*
 * Looks up string capabilities through curses and appends them, folding tigetstr's two failure
 * values and an empty string into null.
 */
#include "platform/terminfo_strings.h"

#include <curses.h>

namespace platform {

const char* terminfoString(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1) || *value == '\0') {
    return nullptr;
  }
  return value;
}

void appendTerminfo(std::string& out, const char* text) {
  if (text != nullptr) out += text;
}

}  // namespace platform
