#include "console/work_frame.h"

#include "console/print_items.h"
#include "console/text_values.h"

namespace console {

void drawWorkFrame(Console& console) {
  constexpr int kDoubleRule = 205;  // '═'
  console.setColour(15, 0);
  const std::string rule = repeatChar(80, charFromCode(kDoubleRule));
  console.moveCursor(13, 1);
  printText(console, rule, PrintSeparator::noSeparator);
  // Row 24 ends full in a pending wrap; setting the window below drops the owed
  // line advance, so nothing scrolls even when row 24 is the window's bottom.
  console.moveCursor(24, 1);
  printText(console, rule, PrintSeparator::noSeparator);
  console.setColour(11, 0);
  console.setTextWindow(14, 23);
}

}  // namespace console
