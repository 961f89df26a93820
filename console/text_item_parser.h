#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace console {

// Reads an answer line as one text item: leading blanks skipped; a value that
// starts with a double quote runs to the next double quote (or the end of the
// line) and may be followed by blanks only; any other value runs to the first
// comma, trailing blanks removed. The value is given only when nothing but the
// end of the line follows the item (no comma outside quotes, no text after a
// closing quote); otherwise the answer must be asked again.
std::optional<std::string> parseTextItem(std::string_view line);

}  // namespace console
