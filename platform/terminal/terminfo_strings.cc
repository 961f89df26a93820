/*
 * Looks up string capabilities through curses and copies them out without their padding; a null
 * from the lookup may go straight into the append, which then adds nothing.
 */
#include "platform/terminal/terminfo_strings.h"

#include <curses.h>

#include <string>
#include <string_view>

namespace platform {

const char* terminfoString(const char* name) {
  const char* value = tigetstr(name);
  // For a name that is no string capability tigetstr returns -1 as a pointer, so that test must
  // come before the dereference.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1) || *value == '\0') {
    return nullptr;
  }
  return value;
}

void appendTerminfo(std::string& out, const char* text) {
  if (text == nullptr) return;
  const std::string_view rest(text);
  for (std::size_t at = 0; at < rest.size();) {
    if (rest.compare(at, 2, "$<") == 0) {
      const std::size_t close = rest.find('>', at + 2);
      if (close != std::string_view::npos &&
          rest.substr(at + 2, close - at - 2).find_first_not_of("0123456789.*/") ==
              std::string_view::npos) {
        at = close + 1;
        continue;
      }
    }
    out += rest[at++];
  }
}

}  // namespace platform
