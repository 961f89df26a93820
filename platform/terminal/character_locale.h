#pragma once

#include <string_view>

namespace platform {

// Whether the locale name `name` (as LANG, LC_ALL or LC_CTYPE hold it) names
// the UTF-8 character set: "en_US.UTF-8", "de_DE.utf8@euro".
bool namesUtf8(std::string_view name);

// Takes the character set (LC_CTYPE only) from the environment. A UTF-8 locale
// that the environment names but this host does not have (en_US.UTF-8 where
// only C.UTF-8 is installed) gives C.UTF-8, so that the terminal's UTF-8 still
// draws and types as UTF-8.
void useCharacterLocale();

}  // namespace platform
