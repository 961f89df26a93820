/*
 * Drives StandardOutput::write through a real Console on a fake terminal and reads the result back
 * from the screen. The table test covers mixes of CR and LF, within one write and split between
 * two. The other test checks where the text and cursor end up and how often the terminal is told.
 */
#include "console/standard_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/console/screen_contents.h"
#include "test_support/platform/fake_terminal.h"

namespace console {
namespace {

TEST(StandardOutput, EachKindOfLineEndIsOneLineBreak) {
  struct Case {
    std::vector<std::string> writes;
    std::vector<std::string> rows;  // rows 1 to 4, without trailing blanks
  };
  // Only an LF right after a CR joins it, so LF CR makes two breaks and leaves row 2 empty. In CR
  // CR LF the second CR breaks again and the LF completes that one: two breaks, not three.
  const Case cases[] = {
      {{"ab\r\ncd"}, {"ab", "cd", "", ""}},
      {{"ab\rcd"}, {"ab", "cd", "", ""}},
      {{"ab\ncd"}, {"ab", "cd", "", ""}},
      {{"ab\n\rcd"}, {"ab", "", "cd", ""}},
      {{"ab\r\r\ncd"}, {"ab", "", "cd", ""}},
      {{"ab\r", "\ncd"}, {"ab", "cd", "", ""}},  // a pair split between writes
      {{"ab\r", "x\ncd"}, {"ab", "x", "cd", ""}},
      {{"\r\n\r\nab"}, {"", "", "ab", ""}},
      {{"a\tb"}, {"a       b", "", "", ""}},
  };
  for (const Case& c : cases) {
    // A new console and output for each case, so no cursor position or remembered CR carries over.
    platform::FakeTerminal terminal;
    Console console(terminal);
    StandardOutput output(console);
    for (const std::string& bytes : c.writes) output.write(bytes);
    int row = 0;
    for (const std::string& expected : c.rows) {
      std::string text = rowCodes(console, ++row);
      // On a blank row the search gives npos, and npos + 1 is 0, so the whole row is erased.
      text.erase(text.find_last_not_of(' ') + 1);
      EXPECT_EQ(text, expected) << "row " << row << " of " << testing::PrintToString(c.writes);
    }
  }
}

TEST(StandardOutput, WritesAtTheCursorAndTellsTheTerminalOnce) {
  platform::FakeTerminal terminal;
  Console console(terminal);
  console.moveCursor(5, 10);
  StandardOutput output(console);
  int before = terminal.changes;
  output.write("one\r\ntwo\a\r\n");
  // Two runs of text and two line breaks lie between one beginItem and endItem, hence a single
  // change.
  EXPECT_EQ(terminal.changes, before + 1);
  EXPECT_EQ(terminal.bells, 1);
  EXPECT_EQ(rowCodes(console, 5).substr(9, 3), "one");
  EXPECT_EQ(rowCodes(console, 6).substr(0, 3), "two");
  EXPECT_EQ(console.cursorRow(), 7);
  EXPECT_EQ(console.cursorColumn(), 1);
}

}  // namespace
}  // namespace console
