/*
 * Checks drawWorkFrame by filling the screen with known rows, drawing, and comparing each row
 * afterwards. The tests cover the drawing itself, the printing that follows inside the new window,
 * and the refusal when the window already excludes the rule rows. Together they pin down that the
 * rules stay in place while only the rows between them scroll.
 */
#include "console/work_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "console/print_items.h"
#include "errors/raise.h"
#include "test_support/console/console_test_support.h"
#include "test_support/console/screen_contents.h"
#include "test_support/errors/error_codes.h"
#include "test_support/platform/fake_terminal.h"

namespace console {
namespace {

class WorkFrameTest : public ::testing::Test {
 protected:
  void markEveryRow() { console::markEveryRow(console); }

  platform::FakeTerminal terminal;
  Console console{terminal};
};

TEST_F(WorkFrameTest, DrawsBothRulesWithoutMovingARow) {
  const std::string rule(80, '\xCD');
  // With bottom 24 the lower rule fills the window's last row, so a line advance carried out there
  // would scroll the marked rows; with 25 there is still a row below.
  for (int bottom : {24, 25}) {
    SCOPED_TRACE(bottom);
    markEveryRow();
    console.setTextWindow(1, bottom);
    drawWorkFrame(console);
    for (int row = 1; row <= 25; ++row) {
      if (row == 13 || row == 24) {
        EXPECT_EQ(rowCodes(console, row), rule);
        EXPECT_EQ(cellAt(console, row, 80).attribute, 0x0F);
      } else {
        // The marks run from 'A' on row 1 to 'Y' on row 25, so a shifted row shows the wrong
        // letter.
        EXPECT_EQ(rowCodes(console, row), std::string(80, static_cast<char>('A' + row - 1)));
      }
    }
    EXPECT_EQ(console.textWindow().top, 14);
    EXPECT_EQ(console.textWindow().bottom, 23);
    EXPECT_EQ(console.cursorRow(), 14);
    EXPECT_EQ(console.cursorColumn(), 1);
    EXPECT_EQ(console.foreground(), 11);
    EXPECT_EQ(console.background(), 0);
  }
}

TEST_F(WorkFrameTest, LinesAfterwardsScrollBetweenTheRules) {
  console.clearScreen();
  drawWorkFrame(console);
  // The window has ten rows. The line end of record 10 on row 23 scrolls once and that of record
  // 11 scrolls again, so record 3 is on row 14, record 11 on row 22, and row 23 is left blank.
  for (int line = 1; line <= 11; ++line) {
    printText(console, "record " + std::to_string(line), PrintSeparator::endOfLine);
  }
  EXPECT_EQ(rowCodes(console, 13), std::string(80, '\xCD'));
  EXPECT_EQ(rowCodes(console, 24), std::string(80, '\xCD'));
  EXPECT_EQ(rowCodes(console, 14).substr(0, 9), "record 3 ");
  EXPECT_EQ(rowCodes(console, 22).substr(0, 9), "record 11");
  EXPECT_EQ(cellAt(console, 22, 1).attribute, 0x0B);
}

TEST_F(WorkFrameTest, RefusedWhileTheWindowIsTheWorkArea) {
  markEveryRow();
  console.setTextWindow(14, 23);
  platform::ScreenImage before = console.screen();
  // The move to row 13 is refused before anything is printed, so the cells match. The colour has
  // already been set by then, which is why only cells and window are compared.
  EXPECT_EQ(errors::raisedCode([&] { drawWorkFrame(console); }),
            base::ErrorCode::illegalFunctionCall);
  EXPECT_TRUE(console.screen().cells == before.cells);
  EXPECT_EQ(console.textWindow().top, 14);
}

}  // namespace
}  // namespace console
