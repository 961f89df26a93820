#pragma once

#include <string_view>

#include "console/print_target.h"

namespace console {

// A text item: the fit rule, the item's bytes, then the separator. Inline, so
// that a caller that holds the screen itself reaches its own quick way
// directly.
inline void printText(PrintTarget& target, std::string_view text, PrintSeparator separator) {
  target.writeTextItem(text, separator);
}

// A number item: formatNumber of the value and one blank, as a text item.
void printNumber(PrintTarget& target, float value, PrintSeparator separator);

}  // namespace console
