/*
 * Items are printed with printText and printNumber to a Console over a fake terminal, and the
 * tests then read back the cells, the cursor and the terminal's count of changes. Tables of cases
 * build a new terminal and screen for each case, so no text or cursor position carries over; the
 * other checks use the fixture's pair. A cursor column of 81 means that column 80 has been written
 * and the wrap is still pending.
 */
#include "console/print_items.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/console.h"
#include "test_support/console/screen_contents.h"
#include "test_support/platform/fake_terminal.h"

namespace console {
namespace {

class PrintItemsTest : public ::testing::Test {
 protected:
  void SetUp() override { console.resetTextWindow(); }
  std::string rowText(int row) { return rowCodes(console, row); }

  // Must stay declared before console, which is constructed from it: members are built in
  // declaration order.
  platform::FakeTerminal terminal;
  Console console{terminal};
};

// Where an item of a given length printed at (21, column) starts and where the
// cursor ends.
TEST_F(PrintItemsTest, FitRuleStartsAnItemThatDoesNotFitOnAFreshRow) {
  struct Case {
    int column;  // 81: a wrap is pending
    int length;
    int startRow, startColumn;
    int endRow, endColumn;
  };
  const Case cases[] = {
      {18, 72, 22, 1, 22, 73},  // 63 columns left: the line end comes first
      {18, 63, 21, 18, 21, 81}, {1, 80, 21, 1, 21, 81},
      {1, 100, 21, 1, 22, 21},  // longer than a row: wraps from column 1
      {5, 100, 22, 1, 23, 21},  // longer than a row: a fresh row first
      {81, 1, 22, 1, 22, 2},    // pending wrap: every item starts a fresh row
      {80, 1, 21, 80, 21, 81},  {80, 2, 22, 1, 22, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << " length " << c.length);
    platform::FakeTerminal fresh;
    Console screen(fresh);
    // SetUp resets only the fixture's console, so a screen built here needs its own reset.
    screen.resetTextWindow();
    // Writing in column 80 is what leaves the wrap pending.
    if (c.column == 81) {
      screen.moveCursor(21, 80);
      screen.writeChar('w');
    } else {
      screen.moveCursor(21, c.column);
    }
    std::string text(static_cast<std::size_t>(c.length), 'x');
    // A distinct first byte shows where the item began. Length 100 from column 5 must put it at
    // (22,1): 80 bytes fill row 22 and 20 go on row 23, leaving the cursor in column 21.
    text.front() = 'S';
    printText(screen, text, PrintSeparator::noSeparator);
    EXPECT_EQ(cellAt(screen, c.startRow, c.startColumn).code, 'S');
    EXPECT_EQ(screen.cursorRow(), c.endRow);
    EXPECT_EQ(screen.cursorColumn(), c.endColumn);
  }
}

// With no bytes to place, the owed wrap is neither carried out nor dropped.
TEST_F(PrintItemsTest, EmptyItemAtAPendingWrapWritesNothing) {
  console.moveCursor(21, 80);
  console.writeChar('w');
  printText(console, "", PrintSeparator::noSeparator);
  EXPECT_TRUE(console.wrapPending());
  EXPECT_EQ(console.cursorRow(), 21);
}

// The 80 bytes leave a wrap pending, and the line end uses up that same advance: the cursor lands
// on row 6, not row 7.
TEST_F(PrintItemsTest, EndOfLineAfterAFullRowIsTheOwedLineAdvance) {
  console.moveCursor(5, 1);
  printText(console, std::string(80, 'x'), PrintSeparator::endOfLine);
  EXPECT_EQ(console.cursorRow(), 6);
  EXPECT_EQ(console.cursorColumn(), 1);
  printText(console, "next", PrintSeparator::endOfLine);
  EXPECT_EQ(rowText(6).substr(0, 4), "next");
}

TEST_F(PrintItemsTest, EndOfLineOnTheBottomRowScrollsOnlyTheWindow) {
  console.moveCursor(13, 1);
  printText(console, "rule", PrintSeparator::noSeparator);
  console.moveCursor(24, 1);
  printText(console, "rule", PrintSeparator::noSeparator);
  console.setTextWindow(14, 23);
  for (int line = 0; line < 11; ++line) {
    printText(console, "line " + std::to_string(line), PrintSeparator::endOfLine);
  }
  EXPECT_EQ(rowText(13).substr(0, 5), "rule ");
  EXPECT_EQ(rowText(14).substr(0, 7), "line 2 ");
  EXPECT_EQ(rowText(22).substr(0, 7), "line 10");
  EXPECT_EQ(rowText(23), std::string(80, ' '));
  EXPECT_EQ(rowText(24).substr(0, 5), "rule ");
}

// The column an item following a nextZone starts in (0 for a fresh row).
TEST_F(PrintItemsTest, NextZoneOnTheScreen) {
  struct Case {
    int textLength;  // printed from column 1 of row 3, before the separator
    int nextRow, nextColumn;
  };
  // Zones start in columns 1, 15, 29, 43 and 57. After 14 bytes the cursor is already in column
  // 15, so the separator moves on to 29; from column 57 onward it goes to a fresh row.
  const Case cases[] = {
      {0, 3, 15},  {13, 3, 15}, {14, 3, 29}, {36, 3, 43}, {42, 3, 57},
      {55, 3, 57}, {56, 4, 1},  {69, 4, 1},  {79, 4, 1},  {80, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "after " << c.textLength);
    platform::FakeTerminal fresh;
    Console screen(fresh);
    screen.moveCursor(3, 1);
    printText(screen, std::string(static_cast<std::size_t>(c.textLength), 'x'),
              PrintSeparator::nextZone);
    EXPECT_EQ(screen.cursorRow(), c.nextRow);
    EXPECT_EQ(screen.cursorColumn(), c.nextColumn);
    // The skipped columns stay blank. For length 80 both sides are empty strings.
    EXPECT_EQ(rowCodes(screen, 3).substr(static_cast<std::size_t>(c.textLength)),
              std::string(80 - static_cast<std::size_t>(c.textLength), ' '));
  }
}

TEST_F(PrintItemsTest, NumberItemsCountTheirSignPlaceAndTrailingBlank) {
  struct Case {
    float value;
    const char* item;
  };
  const Case cases[] = {{0, " 0 "}, {17, " 17 "}, {-5, "-5 "}};
  for (const Case& c : cases) {
    platform::FakeTerminal fresh;
    Console screen(fresh);
    printNumber(screen, c.value, PrintSeparator::noSeparator);
    EXPECT_EQ(rowCodes(screen, 1).substr(0, 5),
              std::string(c.item) + std::string(5 - std::strlen(c.item), ' '));
  }
  // " 17 " needs four columns: at column 78 only three are left.
  console.moveCursor(2, 78);
  printNumber(console, 17, PrintSeparator::noSeparator);
  EXPECT_EQ(rowText(3).substr(0, 4), " 17 ");
  console.moveCursor(5, 78);
  printNumber(console, -5, PrintSeparator::noSeparator);
  // Three columns are left and the item takes exactly three, so it stays on row 5; index 77 is
  // column 78.
  EXPECT_EQ(rowText(5).substr(77), "-5 ");
}

TEST_F(PrintItemsTest, AnItemTellsTheTerminalOnce) {
  console.moveCursor(3, 70);
  // Read after the move, so that only printing counts. The first item needs a fresh row, its text
  // and a zone advance, yet adds one change.
  int before = terminal.changes;
  printText(console, std::string(30, 'x'), PrintSeparator::nextZone);
  EXPECT_EQ(terminal.changes, before + 1);
  printNumber(console, 12345, PrintSeparator::endOfLine);
  EXPECT_EQ(terminal.changes, before + 2);
}

}  // namespace
}  // namespace console
