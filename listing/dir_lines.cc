/*
 * Builds the text lines of the DIR file: the box lines as strings, and a row as a run of print
 * items of which only the last ends the line, so that the widths of the items add up to that of
 * the line.
 */
#include "listing/dir_lines.h"

#include "console/print_items.h"
#include "console/text_values.h"

namespace listing {
namespace {

using console::PrintSeparator;

std::string boxLine(int leftCorner, int rightCorner) {
  return console::joinText(console::joinText(console::charFromCode(leftCorner),
                                             console::repeatChar(78, console::charFromCode(205))),
                           console::charFromCode(rightCorner));
}

// 186 '║', the sides of the box.
constexpr std::string_view kBoxSide = "\xBA";
constexpr std::string_view kBlank = " ";

}  // namespace

std::string boxTopLine() { return boxLine(201, 187); }
std::string boxBottomLine() { return boxLine(200, 188); }

void writeRowLine(console::PrintTarget& file, std::int64_t row, std::int64_t rightRow,
                  std::string_view leftText, std::string_view rightText) {
  console::printText(file, kBoxSide, PrintSeparator::noSeparator);
  console::printNumber(file, static_cast<float>(row), PrintSeparator::noSeparator);
  // One-digit rows get a blank more, but rightRow gets none, so its digits set the width: row 5
  // with 17 gives 80 characters, row 1 with 4 gives 79 and row 25 with 100 gives 81.
  if (row < 10) console::printText(file, kBlank, PrintSeparator::noSeparator);
  console::printText(file, kBlank, PrintSeparator::noSeparator);  // the separator
  console::printText(file, leftText, PrintSeparator::noSeparator);
  console::printNumber(file, static_cast<float>(rightRow), PrintSeparator::noSeparator);
  console::printText(file, kBlank, PrintSeparator::noSeparator);  // the separator
  console::printText(file, rightText, PrintSeparator::noSeparator);
  console::printText(file, kBlank, PrintSeparator::noSeparator);
  console::printText(file, kBoxSide, PrintSeparator::endOfLine);
}

}  // namespace listing
