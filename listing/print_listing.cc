#include "listing/print_listing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/print_items.h"
#include "console/work_frame.h"
#include "errors/end_actions.h"
#include "files/record_file.h"
#include "files/text_file_target.h"
#include "listing/dir_lines.h"
#include "listing/new_dir_file.h"
#include "listing/print_offer.h"

namespace listing {
namespace {

using console::PrintSeparator;

constexpr std::string_view kSeparator = " ";
constexpr std::string_view kTwentyBlanks = "                    ";
constexpr std::string_view kPrintedMessage =
    "  Your Dir new dir file has been printed - the old backed up as dir.old ";
constexpr std::string_view kEditMessage = "You may have to edit the DIR file for incomplete words";

// Row r shows record r on the left and record rightOffset + r on the right. An
// odd count gets one more place on the left, so the left column is never the
// shorter one.
std::int64_t rightOffsetFor(std::int64_t listCount) {
  const std::int64_t halfCount = listCount % 2 == 0 ? listCount : listCount + 1;
  return halfCount / 2;
}

// The row on the screen: the numbers, the left text up to the next print zone,
// the right text. A right-hand number of three digits or more leaves too little
// room for the right text, which then starts the next screen row.
void echoRow(console::Console& console, std::int64_t row, std::int64_t rightRow,
             std::string_view leftText, std::string_view rightText) {
  console::printNumber(console, static_cast<float>(row), PrintSeparator::noSeparator);
  console::printText(console, kSeparator, PrintSeparator::noSeparator);
  console::printText(console, leftText, PrintSeparator::nextZone);
  console::printNumber(console, static_cast<float>(rightRow), PrintSeparator::noSeparator);
  console::printText(console, kSeparator, PrintSeparator::noSeparator);
  console::printText(console, rightText, PrintSeparator::endOfLine);
}

}  // namespace

void printListing(console::Console& console, files::OpenFileTable& table, steps::RunState& run) {
  const std::int64_t listCount = run.savedCount - 1;
  console.setColour(15, 0);
  console::drawWorkFrame(console);
  console.clearTextWindow();

  const std::int64_t rightOffset = rightOffsetFor(listCount);
  run.listingRow = 0;

  // A request to end the program stops the listing between two rows; the
  // new DIR file, not complete, never takes the place of "dir" then (see
  // discardNewDirFile).
  {
    files::TextFileTarget dirFile(table, kDirFile);
    console::printText(dirFile, boxTopLine(), PrintSeparator::endOfLine);

    // Both reads go into the same record, so the left text is kept aside first.
    std::array<char, kLeftTextLength> leftText;
    files::ListRecord& record = run.workRecord;
    for (;;) {
      console.endIfRequestedBetweenRecords();
      const std::int64_t row = ++run.listingRow;
      const std::int64_t rightRow = rightOffset + row;

      files::readRecord(table, kListFile, static_cast<double>(row), record);
      std::copy_n(record.keyField.begin(), kLeftTextLength, leftText.begin());
      files::readRecord(table, kListFile, static_cast<double>(rightRow), record);
      const std::string_view left(leftText.data(), kLeftTextLength);
      const std::string_view right(record.keyField.data(), kRightTextLength);

      writeRowLine(dirFile, row, rightRow, left, right);
      echoRow(console, row, rightRow, left, right);

      // Only the right-hand read decides: the row after the last whole record on
      // the right is still written, with what that read left in the record.
      if (files::recordFileAtEnd(table, kListFile)) break;
    }

    console::printText(dirFile, boxBottomLine(), PrintSeparator::endOfLine);
    console::printText(console, kTwentyBlanks, PrintSeparator::endOfLine);
    console.resetTextWindow();
    // The DIR file is complete on disk from here on.
    putNewDirFileInPlace(table, run);
  }

  console::printText(console, "", PrintSeparator::endOfLine);
  console.moveCursor(23, 20);
  console::printText(console, kTwentyBlanks, PrintSeparator::endOfLine);
  console.setColour(12, 0);
  console.moveCursor(21, 18);
  console::printText(console, kPrintedMessage, PrintSeparator::endOfLine);
  console.setColour(14, 0);
  console.moveCursor(23, 12);
  console::printText(console, kEditMessage, PrintSeparator::endOfLine);
  errors::endProgram();
}

}  // namespace listing
