#include "app/title_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "errors/trap_state.h"
#include "steps/run_state.h"
#include "test_support/console/screen_contents.h"
#include "test_support/platform/fake_terminal.h"

namespace app {
namespace {

constexpr std::uint8_t attr(int foreground) { return static_cast<std::uint8_t>(foreground); }

class TitleScreenTest : public ::testing::Test {
 protected:
  // Starts the program and answers the name prompt with `keys` (13 is Enter).
  void startAndAnswer(std::string_view keys) {
    terminal.typeText(keys);
    programStart(console, trap);
    titleScreen(console, run);
  }

  // The characters of columns first..last of a row.
  std::string text(int row, std::size_t first, std::size_t last) const {
    return rowCodes(console, row).substr(first - 1, last - first + 1);
  }
  void expectColour(int row, int first, int last, std::uint8_t attribute) const {
    for (int column = first; column <= last; ++column) {
      EXPECT_EQ(cellAt(console, row, column).attribute, attribute)
          << "(" << row << "," << column << ")";
    }
  }

  platform::FakeTerminal terminal;
  console::Console console{terminal};
  errors::TrapState trap;
  steps::RunState run;
};

TEST_F(TitleScreenTest, StartClearsArmsAndDrawsTheTitleCellByCell) {
  startAndAnswer("\r");
  EXPECT_TRUE(trap.armed());

  const std::string rule(9, '\xCD');
  EXPECT_EQ(text(3, 33, 43), "\xC9" + rule + "\xBB");
  EXPECT_EQ(text(4, 33, 43), "\xBA TALVORN \xBA");
  EXPECT_EQ(text(5, 33, 43), "\xC8" + rule + "\xBC");
  expectColour(3, 33, 43, attr(9));
  expectColour(5, 33, 43, attr(9));
  expectColour(4, 33, 33, attr(9));
  expectColour(4, 43, 43, attr(9));
  expectColour(4, 35, 41, attr(11));
  // The blank columns inside the box were never written: the clear's 7 on 0.
  expectColour(4, 34, 34, attr(7));
  expectColour(4, 42, 42, attr(7));

  EXPECT_EQ(text(7, 17, 63), " Directory List (DIR.LST) Alphabetizer Utility ");
  expectColour(7, 17, 63, attr(13));
  EXPECT_EQ(text(8, 16, 64), std::string(49, '_'));
  expectColour(8, 16, 64, attr(15));
  EXPECT_EQ(text(8, 15, 15), " ");
  EXPECT_EQ(text(8, 65, 65), " ");

  EXPECT_EQ(text(10, 1, 52), " Name of the Directory list file without .LST ext - ");
  expectColour(10, 2, 52, attr(7));
  EXPECT_EQ(text(10, 53, 66), "(C/R for dir) ");
  expectColour(10, 53, 66, attr(15));
  EXPECT_EQ(text(10, 71, 80), std::string(10, ' '));
  expectColour(10, 71, 74, attr(7));

  EXPECT_EQ(text(12, 1, 80), std::string(80, ' '));
  expectColour(12, 1, 79, attr(15));
  expectColour(12, 80, 80, attr(7));

  // Every row the title does not write is as the clear left it.
  for (int row : {1, 2, 6, 9, 11, 13, 14, 20, 24, 25}) {
    EXPECT_EQ(text(row, 1, 80), std::string(80, ' ')) << row;
    expectColour(row, 1, 80, attr(7));
  }
}

TEST_F(TitleScreenTest, TheAnswerSettlesTheListName) {
  struct Case {
    const char* keys;
    const char* listName;
    const char* row10From67;  // columns 67 to 72
    int cursorRow, cursorColumn;
  } cases[] = {
      {"\r", "dir", " dir  ", 11, 1},  // the default is shown one column right
      {"dir\r", "dir", "dir   ", 10, 73},
      {"DIR\r", "DIR", "DIR   ", 10, 73},
      {"   \r", "dir", " dir  ", 11, 1},  // blanks only count as empty
      {"  lists/music  \r", "lists/music", "  list", 10, 73},
      {"\"my list\"\r", "my list", "\"my li", 10, 73},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    platform::FakeTerminal keys;
    console::Console screen(keys);
    errors::TrapState armed;
    steps::RunState settled;
    keys.typeText(c.keys);
    programStart(screen, armed);
    titleScreen(screen, settled);
    EXPECT_EQ(settled.listName, c.listName);
    EXPECT_EQ(rowCodes(screen, 10).substr(66, 6), c.row10From67);
    for (int column = 67; column <= 72; ++column) {
      if (cellAt(screen, 10, column).code != ' ') {
        EXPECT_EQ(cellAt(screen, 10, column).attribute, attr(15)) << column;
      }
    }
    EXPECT_EQ(screen.cursorRow(), c.cursorRow);
    EXPECT_EQ(screen.cursorColumn(), c.cursorColumn);
    EXPECT_EQ(screen.foreground(), 15);
    EXPECT_EQ(screen.background(), 0);
  }
}

TEST_F(TitleScreenTest, AnAnswerThatDoesNotParseIsAskedAgainBelow) {
  startAndAnswer("a,b\r\"a,b\"\r");
  EXPECT_EQ(run.listName, "a,b");
  EXPECT_EQ(text(10, 53, 69), "(C/R for dir) a,b");
  EXPECT_EQ(text(12, 1, 15), "Redo from start");
  EXPECT_EQ(text(13, 1, 19), "(C/R for dir) \"a,b\"");
  EXPECT_EQ(console.cursorRow(), 10);
  EXPECT_EQ(console.cursorColumn(), 73);
}

// A resume after a failure draws the title over what the screen shows: no
// clear, the cells the title does not write keep their content.
TEST_F(TitleScreenTest, ADrawingOverTheScreenKeepsWhatTheTitleDoesNotWrite) {
  startAndAnswer("a-long-first-answer-runs-on\r");
  console.setColour(12, 1);
  console.resetTextWindow();
  console.moveCursor(23, 15);
  console.writeChar('E');
  console.moveCursor(12, 80);
  console.writeChar('x');
  console.moveCursor(4, 34);
  console.writeChar('y');

  terminal.typeText("second\r");
  titleScreen(console, run);
  EXPECT_EQ(run.listName, "second");
  EXPECT_EQ(text(23, 15, 15), "E");
  EXPECT_EQ(text(12, 1, 79), std::string(79, ' '));
  EXPECT_EQ(text(12, 80, 80), "x");
  EXPECT_EQ(text(4, 33, 43),
            "\xBAy"
            "TALVORN \xBA");
  // The new answer is echoed from (10,67) over the old one; the end of the old
  // answer beyond the prompt's last column stays.
  EXPECT_EQ(text(10, 67, 72), "second");
  EXPECT_EQ(text(10, 75, 80), "irst-a");
  expectColour(10, 53, 66, attr(15));
}

}  // namespace
}  // namespace app
