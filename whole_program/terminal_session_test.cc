// The real binary on a pseudo-terminal, read back through a terminal emulator:
// the title screen's glyphs and colours as a person sees them, the break at the
// prompt, a whole sort and listing, and a list named on the command line.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/text_palette.h"
#include "test_support/list_records.h"
#include "test_support/platform/fake_host_files.h"
#include "test_support/platform/vterm_session.h"
#include "test_support/temporary_directory.h"

namespace whole_program {
namespace {

using platform::VtermSession;

// The first two fields are the same in every record, so only the key, passed last, tells records
// apart and decides their order.
std::string listRecord(const std::string& key) {
  return test_support::listRecord("first field", "second field", key);
}

// Each test gets its own directory, which is the working directory of the sessions it starts: the
// lists it writes there are the ones the program finds, and the files the program makes are read
// back from there.
class TerminalSessionTest : public ::testing::Test {
 protected:
  // Puts the binary's path ahead of the caller's arguments and returns without waiting for any
  // screen, so a test must wait for a text or for the exit before it reads cells.
  VtermSession start(std::vector<std::string> arguments = {}) {
    VtermSession::Options options;
    options.workingDirectory = directory.path();
    arguments.insert(arguments.begin(), READFIL5_BINARY);
    return VtermSession(std::move(arguments), options);
  }
  // Rows and columns count from 1, and both `first` and `last` are checked.
  static void expectColour(const VtermSession& session, int row, int first, int last,
                           int paletteColour) {
    for (int column = first; column <= last; ++column) {
      const VtermSession::Cell cell = session.cell(row, column);
      // A terminal of 8 colours shows the bright half through bold.
      const int shown = cell.foreground + (cell.bold && cell.foreground < 8 ? 8 : 0);
      // A bold cell with foreground 3 counts as 3 + 8 = 11, the same as a plain 11. Callers pass
      // palette numbers, which terminalColour turns into the terminal's own before the comparison.
      EXPECT_EQ(shown, platform::terminalColour(paletteColour))
          << "(" << row << "," << column << ")";
      // Black passes whether the program wrote it (0) or the cell has the terminal's own
      // background (-1).
      EXPECT_TRUE(cell.background == 0 || cell.background == -1)
          << "(" << row << "," << column << ")";
    }
  }

  test_support::TemporaryDirectory directory;
};

TEST_F(TerminalSessionTest, TheTitleScreenAndTheBreakAtThePrompt) {
  VtermSession session = start();
  ASSERT_TRUE(session.waitForText("(C/R for dir)")) << session.screenText();
  session.settle();

  // After 32 blanks the frame of 11 glyphs takes columns 33 to 43, and the name inside it 35 to
  // 41: the ranges given to expectColour below.
  EXPECT_EQ(session.rowText(3), std::string(32, ' ') + "╔═════════╗");
  EXPECT_EQ(session.rowText(4), std::string(32, ' ') + "║ TALVORN ║");
  EXPECT_EQ(session.rowText(5), std::string(32, ' ') + "╚═════════╝");
  expectColour(session, 3, 33, 43, 9);
  expectColour(session, 4, 35, 41, 11);
  EXPECT_EQ(session.rowText(7),
            std::string(16, ' ') + " Directory List (DIR.LST) Alphabetizer Utility");
  expectColour(session, 7, 18, 62, 13);
  expectColour(session, 8, 16, 64, 15);
  EXPECT_EQ(session.rowText(10),
            " Name of the Directory list file without .LST ext - (C/R for dir)");
  // The question takes columns 2 to 51 and the hint in brackets 53 to 65, each in its own colour;
  // column 52 between them is blank.
  expectColour(session, 10, 2, 51, 7);
  expectColour(session, 10, 53, 65, 15);
  EXPECT_EQ(session.cursorRow(), 10);
  // The hint ends at column 65 and a blank follows, so an answer starts at 67, where "*Break*"
  // shows further down.
  EXPECT_EQ(session.cursorColumn(), 67);
  EXPECT_TRUE(session.cursorVisible());

  // At the prompt Ctrl+C is a break that waits for a key and then ends with status 0, not an end
  // by SIGINT.
  session.sendCharacter('c', {.ctrl = true});
  ASSERT_TRUE(session.waitForText("Hit any key to return to system")) << session.screenText();
  EXPECT_EQ(session.rowText(10),
            " Name of the Directory list file without .LST ext - (C/R for dir) *Break*");
  EXPECT_EQ(session.rowText(11), "Hit any key to return to system");
  session.pump(std::chrono::milliseconds(1700));  // past the pause that drops early keys
  session.send("x");
  EXPECT_EQ(session.waitForExit(), 0);
  EXPECT_TRUE(session.screenContains("*Break*"));
}

TEST_F(TerminalSessionTest, ASortAndAListingEndWithTheClosingMessagesInColour) {
  {
    // The inner block closes the stream, so the whole list is written out before the program
    // starts.
    std::ofstream list(directory.file("dir.lst"), std::ios::binary);
    for (const char* key : {"MIKE", "ALPHA", "ZULU", "KILO", "BRAVO"}) list << listRecord(key);
  }
  VtermSession session = start();
  ASSERT_TRUE(session.waitForText("(C/R for dir)")) << session.screenText();
  // Enter alone takes the default name, dir, and so sorts dir.lst.
  session.send("\r");
  ASSERT_TRUE(session.waitForText("Do you want to print")) << session.screenText();
  session.send("y\r");
  EXPECT_EQ(session.waitForExit(), 0);
  session.settle();
  EXPECT_EQ(session.rowText(22),
            "  Your Dir new dir file has been printed - the old backed up as dir.old");
  expectColour(session, 22, 3, 71, 12);
  EXPECT_EQ(session.rowText(23),
            std::string(11, ' ') + "You may have to edit the DIR file for incomplete words");
  expectColour(session, 23, 12, 65, 14);
  EXPECT_FALSE(session.screenContains("Hit any key"));

  std::ifstream dir(directory.file("dir"), std::ios::binary);
  std::string firstLines((std::istreambuf_iterator<char>(dir)), {});
  // A listing that was never written reads as an empty string and fails here too; the order and
  // layout of its lines are not checked.
  EXPECT_NE(firstLines.find("ALPHA"), std::string::npos);
}

// No key is typed: the name shows at the prompt as if typed, the sort runs and
// the program ends with the sort's screen in view; a refusal then leaves its
// line below the screen, where the shell goes on.
TEST_F(TerminalSessionTest, AListNamedOnTheCommandLineIsSortedWithoutAKey) {
  {
    std::ofstream list(directory.file("people.lst"), std::ios::binary);
    for (const char* key : {"MIKE", "ALPHA", "ZULU"}) list << listRecord(key);
  }
  VtermSession session = start({"--no-dir", "people"});
  // No key is sent, so a program stuck at a prompt would give no status, which differs from 0 as
  // well.
  EXPECT_EQ(session.waitForExit(), 0) << session.screenText();
  session.settle();
  EXPECT_EQ(session.rowText(10),
            " Name of the Directory list file without .LST ext - (C/R for dir) people");
  EXPECT_EQ(session.rowText(23),
            "        Your people.lst file has been backed up to a file named people-lst.old.");
  EXPECT_FALSE(session.screenContains("Do you want to print"));
  EXPECT_TRUE(session.inLineMode());
  std::ifstream sorted(directory.file("people.lst"), std::ios::binary);
  const std::string records((std::istreambuf_iterator<char>(sorted)), {});
  // The whole file is compared, so a lost, doubled or altered record fails as surely as a wrong
  // order.
  EXPECT_EQ(records, listRecord("ALPHA") + listRecord("MIKE") + listRecord("ZULU"));

  VtermSession refused = start({"--no-dir", "nosuch"});
  EXPECT_EQ(refused.waitForExit(), 1) << refused.screenText();
  refused.settle();
  EXPECT_TRUE(refused.screenContains("readfil5: * * ERROR * * File or pathname not found"))
      << refused.screenText();
  // Opening for reading creates nothing, so this shows that the refused run left no list under
  // that name.
  EXPECT_FALSE(std::ifstream(directory.file("nosuch.lst")).is_open());
}

}  // namespace
}  // namespace whole_program
