/*
 * A number is turned into text with its trailing blank first, so the fit rule and the separator
 * treat the whole as one item.
 */
#include "console/print_items.h"
#include "console/number_format.h"

#include <string_view>

#include "console/text_item.h"

namespace console {

void PrintTarget::writeTextItem(std::string_view text, PrintSeparator separator) {
  text_item::write(*this, text, separator);
}

void printNumber(PrintTarget& target, float value, PrintSeparator separator) {
  std::string item = formatNumber(value);
  item += ' ';
  printText(target, item, separator);
}

}  // namespace console
