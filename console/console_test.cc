/*
 * Drives a Console through its public operations and checks what it leaves behind: cells, colours,
 * cursor, text window and the notices its terminal receives. Several tests first fill the rows
 * with a different letter each, so that a moved, blanked or untouched row can be told by its
 * content. A snapshot copies the console's state; it is compared before and after a refused call,
 * and also between two consoles fed the same text in different ways. Order matters within a test,
 * since setting a window moves the cursor to its top row, so the cursor is placed after the
 * window.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "errors/raise.h"
#include "test_support/console/console_test_support.h"
#include "test_support/console/screen_contents.h"
#include "test_support/errors/error_codes.h"
#include "test_support/platform/fake_terminal.h"

namespace console {
namespace {

using platform::FakeTerminal;

// Everything a refused operation must leave as it was.
struct Snapshot {
  platform::ScreenImage screen;
  int row, column;
  TextWindow window;
  int foreground, background;

  // Copies the image by value. screen() returns a reference to the console's own image, which
  // later changes are brought into, so a kept reference would follow the console and compare equal
  // to itself.
  explicit Snapshot(const Console& console)
      : screen(console.screen()),
        row(console.cursorRow()),
        column(console.cursorColumn()),
        window(console.textWindow()),
        foreground(console.foreground()),
        background(console.background()) {}

  // Compares the model's column as well as the image's, because the image shows column 80 both for
  // a cursor on 80 and for a pending wrap at 81. The visibility and shape of the cursor mark do
  // not take part.
  bool operator==(const Snapshot& other) const {
    return screen.cells == other.screen.cells && screen.cursorRow == other.screen.cursorRow &&
           screen.cursorColumn == other.screen.cursorColumn && row == other.row &&
           column == other.column && window.top == other.window.top &&
           window.bottom == other.window.bottom && foreground == other.foreground &&
           background == other.background;
  }
};

// The operation must be a callable without arguments, so callers wrap the refused call in a
// lambda. It runs between two snapshots of the same console, which makes a partial change before
// the error show up.
template <typename Operation>
void expectRefused(Console& console, Operation operation) {
  Snapshot before(console);
  EXPECT_EQ(errors::raisedCode(operation), base::ErrorCode::illegalFunctionCall);
  EXPECT_TRUE(Snapshot(console) == before) << "a refused operation changed the console";
}

class ConsoleTest : public ::testing::Test {
 protected:
  // The qualified name reaches the helper in the namespace; unqualified, the lookup would stop at
  // this member, which takes no argument.
  void markEveryRow() { console::markEveryRow(console); }
  std::string rowOf(char letter) { return std::string(80, letter); }
  // What markEveryRow wrote on a row: its letter (A on row 1) across it.
  std::string markedRow(int row) { return rowOf(static_cast<char>('A' + row - 1)); }
  std::string blankRow() { return std::string(80, ' '); }

  // Declared before the console, which keeps a reference to it: members are built in this order
  // and destroyed in reverse, so the terminal outlives the console.
  FakeTerminal terminal;
  Console console{terminal};
};

TEST_F(ConsoleTest, StartsBlankInGreyOnBlackWithWindowRows1To24) {
  EXPECT_EQ(console.cursorRow(), 1);
  EXPECT_EQ(console.cursorColumn(), 1);
  EXPECT_EQ(console.textWindow().top, 1);
  EXPECT_EQ(console.textWindow().bottom, 24);
  EXPECT_EQ(console.attribute(), 0x07);
  // Row 25 lies outside the starting window, yet it must start blank in the same grey on black.
  EXPECT_EQ(cellAt(console, 25, 80), (platform::ScreenCell{32, 7}));
  EXPECT_FALSE(console.screen().cursorVisible);
}

TEST_F(ConsoleTest, AttributeByteFoldsBlinkAndHighBackgrounds) {
  struct Case {
    int foreground, background;
    std::uint8_t attribute;
  };
  // The byte is 0x80 for a foreground of 16 or more, plus background % 8 in bits 4 to 6, plus
  // foreground % 16. For 23 on 4 that is 0x80 + 0x40 + 0x07 = 0xC7; for 14 on 9 the background
  // folds to 1, giving 0x1E.
  const Case cases[] = {
      {7, 0, 0x07},  {15, 1, 0x1F},  {11, 0, 0x0B}, {16, 0, 0x80}, {23, 4, 0xC7},
      {31, 7, 0xFF}, {31, 15, 0xFF}, {0, 8, 0x00},  {14, 9, 0x1E}, {20, 12, 0xC4},
  };
  for (const Case& c : cases) {
    console.setColour(c.foreground, c.background);
    EXPECT_EQ(console.attribute(), c.attribute) << c.foreground << " on " << c.background;
    console.writeChar('x');
    // The glyph just written is one column left of the cursor. The ten cases fill columns 1 to 10
    // of row 1, so no wrap disturbs this.
    EXPECT_EQ(cellAt(console, 1, console.cursorColumn() - 1).attribute, c.attribute);
  }
}

TEST_F(ConsoleTest, RefusedArgumentsRaiseFiveAndChangeNothing) {
  // Starts away from the defaults, with the cursor at row 20, column 10 after the three glyphs, so
  // that a refusal that reset something would be noticed too.
  console.setColour(11, 1);
  console.setTextWindow(14, 23);
  console.moveCursor(20, 7);
  console.writeChars("abc");
  expectRefused(console, [&] { console.setColour(32, 0); });
  expectRefused(console, [&] { console.setColour(-1, 0); });
  expectRefused(console, [&] { console.setColour(0, 16); });
  expectRefused(console, [&] { console.setColour(0, -1); });
  expectRefused(console, [&] { console.setTextWindow(0, 5); });
  expectRefused(console, [&] { console.setTextWindow(6, 5); });
  expectRefused(console, [&] { console.setTextWindow(1, 26); });
  expectRefused(console, [&] { console.moveCursor(13, 1); });  // above the window
  expectRefused(console, [&] { console.moveCursor(24, 1); });  // below, not row 25
  expectRefused(console, [&] { console.moveCursor(0, 1); });
  expectRefused(console, [&] { console.moveCursor(26, 1); });
  expectRefused(console, [&] { console.moveCursor(14, 0); });
  expectRefused(console, [&] { console.moveCursor(14, 81); });
  // The smallest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus sign is applied. The pair checks that extreme values are refused like those just out of
  // range.
  expectRefused(console, [&] { console.moveCursor(-2147483647 - 1, 2147483647); });
}

TEST_F(ConsoleTest, MoveCursorAcceptsTheWindowAndRow25BelowIt) {
  console.setTextWindow(14, 23);
  const std::pair<int, int> accepted[] = {{14, 1}, {23, 80}, {25, 1}, {25, 80}};
  for (auto [row, column] : accepted) {
    console.moveCursor(row, column);
    EXPECT_EQ(console.cursorRow(), row);
    EXPECT_EQ(console.cursorColumn(), column);
  }
  console.resetTextWindow();
  console.moveCursor(25, 1);  // row 25 inside the window
  EXPECT_EQ(console.cursorRow(), 25);
}

TEST_F(ConsoleTest, FullBottomRowWaitsForTheNextCharacterBeforeScrolling) {
  markEveryRow();
  console.setTextWindow(1, 24);
  console.moveCursor(24, 1);
  console.writeChars(std::string(80, 'z'));
  EXPECT_TRUE(console.wrapPending());
  EXPECT_EQ(console.cursorColumn(), 81);
  EXPECT_EQ(console.screen().cursorColumn, 80);  // the mark stays on the last column
  EXPECT_EQ(rowCodes(console, 23), rowOf('W'));
  EXPECT_EQ(rowCodes(console, 24), rowOf('z'));

  // A move drops the owed line advance: nothing scrolls.
  Snapshot full(console);
  // The cursor is already on row 24, so this changes only the column, from 81 to 1, and with it
  // the pending wrap goes.
  console.moveCursor(24, 1);
  EXPECT_FALSE(console.wrapPending());
  EXPECT_TRUE(console.screen().cells == full.screen.cells);

  // One more character instead scrolls and lands in column 1 of the bottom row.
  console.writeChars(std::string(80, 'z'));
  // The wrap owed by the second run of z is paid here, before the glyph is placed. It is the only
  // scroll of the test, so each window row moves up by one: row 1 shows B and row 23 the full row
  // of z.
  console.writeChar('q');
  EXPECT_EQ(rowCodes(console, 23), rowOf('z'));
  EXPECT_EQ(rowCodes(console, 24), "q" + std::string(79, ' '));
  EXPECT_EQ(rowCodes(console, 1), rowOf('B'));
  EXPECT_EQ(rowCodes(console, 25), rowOf('Y'));  // row 25 lies outside the window
  EXPECT_EQ(console.cursorRow(), 24);
  EXPECT_EQ(console.cursorColumn(), 2);
}

TEST_F(ConsoleTest, ScrollingMovesOnlyTheWindowAndBlanksInTheCurrentColour) {
  markEveryRow();
  console.setTextWindow(14, 23);
  console.setColour(11, 1);
  console.moveCursor(23, 5);
  console.lineAdvance();
  for (int row = 1; row <= 13; ++row) EXPECT_EQ(rowCodes(console, row), markedRow(row));
  // Each row takes the letter of the row below it, so row 14 shows O and row 22 shows W; row 23
  // has no successor inside the window and is blanked.
  for (int row = 14; row <= 22; ++row) EXPECT_EQ(rowCodes(console, row), markedRow(row + 1));
  EXPECT_EQ(rowCodes(console, 23), blankRow());
  EXPECT_EQ(cellAt(console, 23, 80).attribute, 0x1B);
  EXPECT_EQ(rowCodes(console, 24), rowOf('X'));
  EXPECT_EQ(rowCodes(console, 25), rowOf('Y'));
  EXPECT_EQ(console.cursorRow(), 23);
  EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(ConsoleTest, LineAdvanceFromRow25ScrollsTheWindowAboveIt) {
  markEveryRow();
  console.setTextWindow(14, 23);
  console.moveCursor(25, 10);
  // The cursor first returns to the window's bottom row, 23, and the advance then counts as one
  // from there, so the window scrolls: the W of row 23 moves to row 22.
  console.lineAdvance();
  EXPECT_EQ(console.cursorRow(), 23);
  EXPECT_EQ(console.cursorColumn(), 1);
  EXPECT_EQ(rowCodes(console, 22), rowOf('W'));
  EXPECT_EQ(rowCodes(console, 23), blankRow());
  EXPECT_EQ(rowCodes(console, 25), rowOf('Y'));
}

TEST_F(ConsoleTest, OneRowWindowIsBlankedByALineAdvance) {
  markEveryRow();
  console.setTextWindow(5, 5);
  // Setting the window put the cursor on row 5, which is both top and bottom, so one advance
  // already scrolls. With no row to move up, only the blanking is left.
  console.lineAdvance();
  EXPECT_EQ(rowCodes(console, 4), rowOf('D'));
  EXPECT_EQ(rowCodes(console, 5), blankRow());
  EXPECT_EQ(rowCodes(console, 6), rowOf('F'));
}

TEST_F(ConsoleTest, ClearsBlankTheWindowAndRow25InTheCurrentColour) {
  markEveryRow();
  console.setTextWindow(14, 23);
  console.setColour(14, 2);
  console.moveCursor(20, 20);
  console.clearTextWindow();
  for (int row = 14; row <= 23; ++row) {
    EXPECT_EQ(rowCodes(console, row), blankRow());
    // 14 on 2 gives 0x2E: the blanks take the colour set now, not the one the rows were written
    // in.
    EXPECT_EQ(cellAt(console, row, 1).attribute, 0x2E);
  }
  EXPECT_EQ(rowCodes(console, 13), rowOf('M'));
  EXPECT_EQ(rowCodes(console, 25), rowOf('Y'));
  EXPECT_EQ(console.cursorRow(), 14);
  EXPECT_EQ(console.cursorColumn(), 1);

  // Fills the rows again, so that the blanks found below can only come from clearScreen.
  markEveryRow();
  console.setTextWindow(14, 23);
  // Unlike clearTextWindow it also blanks row 25 below the window, while row 24, between the two,
  // keeps its letters.
  console.clearScreen();
  EXPECT_EQ(rowCodes(console, 13), rowOf('M'));
  EXPECT_EQ(rowCodes(console, 23), blankRow());
  EXPECT_EQ(rowCodes(console, 24), rowOf('X'));
  EXPECT_EQ(rowCodes(console, 25), blankRow());
  EXPECT_EQ(console.cursorRow(), 14);
}

TEST_F(ConsoleTest, WindowChangesMoveTheCursorAndLeaveTheScreen) {
  markEveryRow();
  Snapshot before(console);
  console.setTextWindow(14, 23);
  EXPECT_TRUE(console.screen().cells == before.screen.cells);
  EXPECT_EQ(console.cursorRow(), 14);
  EXPECT_EQ(console.cursorColumn(), 1);
  // Eighty glyphs fill row 14 and leave a wrap pending, which the window change must drop. Row 15
  // is never written and keeps its O.
  console.writeChars(std::string(80, 'x'));
  console.resetTextWindow();
  EXPECT_FALSE(console.wrapPending());
  EXPECT_EQ(console.cursorRow(), 1);
  EXPECT_EQ(rowCodes(console, 15), rowOf('O'));
}

// Starting at (row, column) in the window 5 to 10, one control code.
TEST_F(ConsoleTest, ControlCodesMoveTheCursorInsideTheWindow) {
  struct Case {
    const char* name;
    int row, column;  // column 81: a wrap is pending
    std::uint8_t code;
    int expectedRow, expectedColumn;
  };
  // A tab writes blanks until (column - 1) % 8 is 0, and at least one. From 80 a single blank
  // leads to 81, where the wrap is pending; from 81 the first blank wraps to row 7 and the eighth
  // ends at column 9. A return on a pending wrap advances one line, not two.
  const Case cases[] = {
      {"bell", 6, 5, 7, 6, 5},
      {"tab", 6, 1, 9, 6, 9},
      {"tab at a stop", 6, 9, 9, 6, 17},
      {"tab at 80", 6, 80, 9, 6, 81},
      {"tab when pending", 6, 81, 9, 7, 9},
      {"line feed", 6, 5, 10, 7, 1},
      {"carriage return", 6, 5, 13, 7, 1},
      {"return when pending", 6, 81, 13, 7, 1},
      {"home", 8, 5, 11, 5, 1},
      {"clear", 8, 5, 12, 5, 1},
      {"right", 6, 5, 28, 6, 6},
      {"right at 80", 6, 80, 28, 7, 1},
      {"right at 80 of bottom row", 10, 80, 28, 10, 80},
      {"left", 6, 5, 29, 6, 4},
      {"left at 1", 6, 1, 29, 5, 80},
      {"left at 1 of top row", 5, 1, 29, 5, 1},
      {"up", 6, 5, 30, 5, 5},
      {"up on top row", 5, 5, 30, 5, 5},
      {"down", 6, 5, 31, 7, 5},
      {"down on bottom row", 10, 5, 31, 10, 5},
      {"down on row 25 below the window", 25, 5, 31, 25, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTerminal fresh;
    Console screen(fresh);
    screen.resetTextWindow();
    screen.setTextWindow(5, 10);
    // moveCursor refuses column 81, so the pending wrap is reached by writing a glyph in column
    // 80.
    if (c.column == 81) {
      screen.moveCursor(c.row, 80);
      screen.writeChar('w');
    } else {
      screen.moveCursor(c.row, c.column);
    }
    screen.writeChar(c.code);
    EXPECT_EQ(screen.cursorRow(), c.expectedRow);
    EXPECT_EQ(screen.cursorColumn(), c.expectedColumn);
    EXPECT_EQ(fresh.bells, c.code == 7 ? 1 : 0);
  }
}

TEST_F(ConsoleTest, TabWritesBlanksInTheCurrentColour) {
  console.writeChars("ab");
  console.setColour(0, 7);
  console.writeChar(9);
  EXPECT_EQ(rowCodes(console, 1).substr(0, 10), "ab        ");
  // After "ab" the tab blanks columns 3 to 8 in 0 on 7, which is 0x70. Column 9 is where the
  // cursor stops, so it keeps its old attribute.
  EXPECT_EQ(cellAt(console, 1, 8).attribute, 0x70);
  EXPECT_EQ(cellAt(console, 1, 9).attribute, 0x07);
}

TEST_F(ConsoleTest, CodesThatAreNotControlsAreGlyphs) {
  // The length is given because a string built from a bare pointer would end at the NUL. The
  // literal is split before the c, which would otherwise be read as another hex digit of the
  // escape.
  console.writeChars(
      std::string("a\0b\x08"
                  "c\x1b\xff",
                  7));
  EXPECT_EQ(rowCodes(console, 1).substr(0, 7), std::string("a\0b\x08"
                                                           "c\x1b\xff",
                                                           7));
  console.writeChars("x\ry");  // code 13 continues on the next row
  EXPECT_EQ(cellAt(console, 1, 8).code, 'x');
  EXPECT_EQ(cellAt(console, 2, 1).code, 'y');
}

// The block path for runs of glyphs must give exactly what one character at a
// time gives, wraps, scrolls and control codes included.
TEST_F(ConsoleTest, WritingARunEqualsWritingItCharacterByCharacter) {
  // The fixed seed makes a failing round come back the same on each run.
  std::mt19937 random(5);
  const std::uint8_t controls[] = {9, 10, 13, 11, 28, 29, 30, 31, 12};
  for (int round = 0; round < 200; ++round) {
    FakeTerminal terminalA, terminalB;
    Console a(terminalA), b(terminalB);
    for (Console* screen : {&a, &b}) {
      // Windows run from one row (3 to 3) to twenty (3 to 22), and the starting column goes
      // through 1 to 80, so runs meet the row's end and the scroll at varying places.
      screen->setTextWindow(3, 3 + round % 20);
      screen->moveCursor(3, 1 + round % 80);
    }
    std::string text;
    int length = static_cast<int>(random() % 400);
    for (int i = 0; i < length; ++i) {
      // Every third round has a control code only about once in 200 characters, leaving glyph runs
      // long enough to cross several rows; the other rounds break them about once in 25.
      if (random() % (round % 3 == 0 ? 200 : 25) == 0) {
        text += static_cast<char>(controls[random() % std::size(controls)]);
      } else {
        text += static_cast<char>(32 + random() % 90);
      }
    }
    a.writeChars(text);
    for (char c : text) b.writeChar(static_cast<std::uint8_t>(c));
    ASSERT_TRUE(Snapshot(a) == Snapshot(b)) << "round " << round;
  }
}

TEST_F(ConsoleTest, TellsTheTerminalOncePerOperation) {
  int before = terminal.changes;
  // 1000 glyphs fill twelve rows and 40 columns of the next, yet the wraps inside the run must not
  // send notices of their own.
  console.writeChars(std::string(1000, 'x'));
  EXPECT_EQ(terminal.changes, before + 1);
  console.lineAdvance();
  EXPECT_EQ(terminal.changes, before + 2);
  // An empty run changes nothing, so the terminal must not hear of it.
  console.writeChars("");
  EXPECT_EQ(terminal.changes, before + 2);
  console.writeChars("\a\a");
  EXPECT_EQ(terminal.bells, 2);
}

TEST_F(ConsoleTest, CursorMarkFollowsTheCursor) {
  console.moveCursor(7, 80);
  console.showCursorMark(platform::CursorShape::halfBlock);
  EXPECT_TRUE(console.screen().cursorVisible);
  EXPECT_EQ(console.screen().cursorShape, platform::CursorShape::halfBlock);
  // Filling column 80 leaves the model at column 81, while the mark in the image stays on 80.
  console.writeChar('x');
  EXPECT_EQ(console.screen().cursorRow, 7);
  EXPECT_EQ(console.screen().cursorColumn, 80);
  console.hideCursorMark();
  EXPECT_FALSE(console.screen().cursorVisible);
  // This glyph wraps first and lands in row 8, column 1, so the cursor ends in column 2.
  console.writeChar('y');
  EXPECT_EQ(console.screen().cursorRow, 8);
  EXPECT_EQ(console.screen().cursorColumn, 2);
  console.present();
  // Stops the test here if nothing was presented, before the image is dereferenced.
  ASSERT_TRUE(terminal.lastPresented);
  EXPECT_EQ(terminal.lastPresented->at(8, 1).code, 'y');
}

}  // namespace
}  // namespace console
