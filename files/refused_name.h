#pragma once

#include <string>
#include <string_view>

namespace files {

// Why the name rules refuse the list named `listName` (the name typed, ".lst"
// not yet added), in words for the user and with what to do about it: the
// rule its own name or a folder part breaks, such as "a list's name has at
// most 8 characters before .lst". Empty when no single part breaks one (the
// whole path is too long, or climbs above the root).
std::string whyListNameIsRefused(std::string_view listName);

}  // namespace files
