#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "errors/end_actions.h"
#include "test_support/console/screen_contents.h"
#include "test_support/platform/fake_terminal.h"

namespace console {
namespace {

using keys::Key;
using keys::KeyName;
using platform::CursorShape;

// One step of a key script: a run of character keys, or one named key.
struct Step {
  Step(const char* characters) : text(characters) {}
  Step(std::string characters) : text(std::move(characters)) {}
  Step(KeyName name) : key(Key::named(name)) {}
  Step(Key named) : key(named) {}
  std::string text;
  std::optional<Key> key;
};

Key ctrl(char letter) { return Key::character(static_cast<std::uint8_t>(letter - '@')); }
const Key kEnter = Key::character(13);
const Key kBackspace = Key::character(8);
const Key kTab = Key::character(9);
const Key kEsc = Key::character(27);
// F1 does nothing: put between character keys, it makes each of them a group
// of its own even though the fake terminal shows every scripted key waiting.
const Key kF1 = Key::named(KeyName::function, 1);

class LineEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { console.clearScreen(); }

  void script(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      if (step.key) {
        terminal.typeKey(*step.key);
      } else {
        terminal.typeText(step.text);
      }
    }
  }

  // Edits at (row, column) with the keys and Enter.
  std::string edit(int row, int column, const std::vector<Step>& steps) {
    console.moveCursor(row, column);
    script(steps);
    terminal.typeKey(kEnter);
    return LineEditor(console).run();
  }

  // The row's characters with trailing blanks removed.
  std::string shown(int row) const {
    std::string codes = rowCodes(console, row);
    return codes.substr(0, codes.find_last_not_of(' ') + 1);
  }

  platform::FakeTerminal terminal;
  Console console{terminal};
};

struct EditCase {
  const char* name;
  std::vector<Step> keys;
  std::string line;
  int cursorColumn;  // the editing position at Enter, echo from column 1
  int bells = 0;
};

TEST_F(LineEditorTest, KeysOfTheTable) {
  const std::vector<EditCase> cases = {
      {"typing", {"abc"}, "abc", 4},
      {"backspace at 0 deletes the first", {"abc", KeyName::home, kBackspace}, "bc", 1},
      {"backspace inside", {"abc", KeyName::left, kBackspace}, "ac", 2},
      {"ctrl+h", {"abc", ctrl('H')}, "ab", 3},
      {"backspace on empty", {kBackspace}, "", 1},
      {"del inside", {"abc", KeyName::home, KeyName::del}, "bc", 1},
      {"del at end", {"abc", KeyName::del}, "abc", 4},
      {"right at end types a blank", {"ab", KeyName::right, "c"}, "ab c", 5},
      {"ctrl+backslash", {"ab", KeyName::home, Key::character(28)}, "ab", 2},
      {"left at 0", {"ab", KeyName::home, KeyName::left, "x"}, "xb", 2},
      {"ctrl+]", {"ab", Key::character(29), "x"}, "ax", 3},
      {"overwrite", {"abc", KeyName::home, "XY"}, "XYc", 3},
      {"overwrite past the end", {"abc", KeyName::left, "XYZ"}, "abXYZ", 6},
      {"insert", {"abc", KeyName::home, KeyName::insert, "XY"}, "XYabc", 3},
      {"ctrl+r", {"abc", KeyName::home, ctrl('R'), "X"}, "Xabc", 2},
      {"ins twice", {"abc", KeyName::home, KeyName::insert, KeyName::insert, "X"}, "Xbc", 2},
      {"a move ends insert",
       {"abc", KeyName::home, KeyName::insert, KeyName::right, "X"},
       "aXc",
       3},
      {"home ends insert",
       {"abc", KeyName::home, KeyName::insert, "X", KeyName::home, "Y"},
       "Yabc",
       2},
      {"ctrl+k ends insert", {"abc", KeyName::home, ctrl('R'), "X", ctrl('K'), "Y"}, "Yabc", 2},
      {"tab", {"ab", kTab, "c"}, "ab      c", 10},
      {"tab at a multiple of 8", {"abcdefgh", ctrl('I')}, "abcdefgh        ", 17},
      {"tab inserts", {"ab", KeyName::home, KeyName::insert, kTab}, "        ab", 9},
      {"home, end", {"abc", KeyName::home, KeyName::end, "d"}, "abcd", 5},
      {"ctrl+k, ctrl+n", {"abc", ctrl('K'), "x", ctrl('N'), "d"}, "xbcd", 5},
      {"ctrl+end", {"abcdef", KeyName::left, KeyName::left, KeyName::ctrlEnd}, "abcd", 5},
      {"ctrl+e", {"abcdef", KeyName::home, ctrl('E')}, "", 1},
      {"esc", {"abc", kEsc, "d"}, "d", 2},
      {"ctrl+u", {"abc", ctrl('U')}, "", 1},
      {"ctrl+left to the word before", {"one two  three", KeyName::ctrlLeft}, "one two  three", 10},
      {"ctrl+left twice", {"one two  three", KeyName::ctrlLeft, ctrl('B')}, "one two  three", 5},
      {"ctrl+left inside a word", {"one two", KeyName::left, KeyName::ctrlLeft}, "one two", 5},
      {"ctrl+left at 0", {"ab", KeyName::home, KeyName::ctrlLeft}, "ab", 1},
      {"ctrl+left over punctuation", {"a1.,;", KeyName::ctrlLeft}, "a1.,;", 1},
      {"ctrl+right", {"one, two", KeyName::home, KeyName::ctrlRight}, "one, two", 6},
      {"ctrl+f to the end", {"one, two", KeyName::home, ctrl('F'), ctrl('F')}, "one, two", 9},
      {"letters beyond ASCII are no word",
       {"ab\x82"
        "cd",
        KeyName::home, KeyName::ctrlRight},
       "ab\x82"
       "cd",
       4},
      {"ctrl letters typed", {ctrl('A'), ctrl('Z'), ctrl('S')}, "\x01\x1a\x13", 4},
      {"nothing keys",
       {"ab", ctrl('J'), ctrl('T'), kF1, Key::character(0), Key::named(KeyName::unknown)},
       "ab",
       3},
      {"bell keys",
       {"ab", KeyName::up, KeyName::down, KeyName::pageUp, KeyName::ctrlHome, KeyName::shiftTab,
        ctrl('G'), ctrl('L'), Key::character(30), Key::character(31), KeyName::ctrl2,
        Key::named(KeyName::altCharacter, 'x'), Key::named(KeyName::modifiedFunction, 3)},
       "ab",
       3,
       12},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    console.clearScreen();
    terminal.bells = 0;
    EXPECT_EQ(edit(5, 1, c.keys), c.line);
    EXPECT_EQ(rowCodes(console, 5), c.line + std::string(80 - c.line.size(), ' '));
    EXPECT_EQ(console.cursorRow(), 5);
    EXPECT_EQ(console.cursorColumn(), c.cursorColumn);
    EXPECT_EQ(terminal.bells, c.bells);
  }
}

TEST_F(LineEditorTest, AGroupThatPassesTheLimitIsRefusedWhole) {
  // 240 characters go in as 15 groups of 16; of the next 20 typed ahead the
  // group of 16 would make 256 and is refused, the 4 after it fit.
  std::string line = edit(1, 1, {std::string(240, 'a'), kF1, std::string(20, 'b')});
  EXPECT_EQ(line, std::string(240, 'a') + "bbbb");
  EXPECT_EQ(terminal.bells, 1);
  EXPECT_EQ(shown(4), "bbbb");
}

TEST_F(LineEditorTest, AFullLineRefusesEveryGrowth) {
  const std::string full(255, 'x');
  struct Case {
    const char* name;
    std::vector<Step> keys;
    std::string line;
    int bells;
  };
  const std::vector<Case> cases = {
      {"one more", {"y"}, full, 1},
      {"right at the end", {KeyName::right}, full, 1},
      {"tab", {kTab}, full, 1},
      {"insert in the middle", {KeyName::home, KeyName::insert, "y"}, full, 1},
      {"overwrite in the middle", {KeyName::home, "y"}, std::string("y").append(254, 'x'), 0},
      {"delete then type", {kBackspace, kF1, "y", kF1, "z"}, full.substr(1) + "y", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console.clearScreen();
    terminal.bells = 0;
    std::vector<Step> keys{full, kF1};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    EXPECT_EQ(edit(1, 1, keys), c.line);
    EXPECT_EQ(terminal.bells, c.bells);
    EXPECT_EQ(rowCodes(console, 4).substr(0, 15), c.line.substr(240));
  }
}

TEST_F(LineEditorTest, EchoWrapsScrollsAndStepsBackAcrossRows) {
  console.moveCursor(23, 1);
  console.writeChar('#');
  // 20 characters from (24,70) on the bottom row of the window: the window
  // scrolls once; the first 11 end on row 23, the other 9 start row 24.
  std::vector<Step> keys{std::string(20, 'q')};
  keys.insert(keys.end(), 10, Step(KeyName::left));
  EXPECT_EQ(edit(24, 70, keys), std::string(20, 'q'));
  EXPECT_EQ(rowCodes(console, 22)[0], '#');
  EXPECT_EQ(rowCodes(console, 23), std::string(69, ' ') + std::string(11, 'q'));
  EXPECT_EQ(shown(24), std::string(9, 'q'));
  // Ten steps left from the end: nine along row 24, the tenth to column 80 above.
  EXPECT_EQ(console.cursorRow(), 23);
  EXPECT_EQ(console.cursorColumn(), 80);

  // Deleting the line blanks both rows again; nothing scrolls back.
  EXPECT_EQ(edit(23, 70, {std::string(20, 'r'), kEsc, "s"}), "s");
  EXPECT_EQ(rowCodes(console, 23), std::string(69, ' ') + "s" + std::string(10, ' '));
  EXPECT_EQ(shown(24), "");
  EXPECT_EQ(rowCodes(console, 22)[0], '#');
}

TEST_F(LineEditorTest, EditingThatBeginsInPendingWrapStartsOnTheNextRow) {
  console.moveCursor(5, 80);
  console.writeChar('>');
  terminal.typeText("ab\r");
  EXPECT_EQ(LineEditor(console).run(), "ab");
  EXPECT_EQ(shown(6), "ab");
}

TEST_F(LineEditorTest, CursorMarkShowsOnlyWhileWaitingInTheModesShape) {
  terminal.typeText("a");
  terminal.typeKey(Key::named(KeyName::insert));
  terminal.typeKey(Key::named(KeyName::left));
  terminal.typeKey(kEnter);
  EXPECT_EQ(LineEditor(console).run(), "a");
  std::vector<CursorShape> shapes;
  for (const platform::ScreenImage& image : terminal.waits) {
    EXPECT_TRUE(image.cursorVisible);
    shapes.push_back(image.cursorShape);
  }
  EXPECT_EQ(shapes, (std::vector<CursorShape>{CursorShape::underline, CursorShape::underline,
                                              CursorShape::halfBlock, CursorShape::underline}));
  // The mark was presented at the editing position each time.
  std::vector<int> columns;
  for (const platform::ScreenImage& image : terminal.waits) columns.push_back(image.cursorColumn);
  EXPECT_EQ(columns, (std::vector<int>{1, 2, 2, 1}));
  EXPECT_FALSE(console.screen().cursorVisible);
}

// Random keys of every kind (as characters, all but Ctrl+C and Enter).
std::vector<Key> randomKeys(std::mt19937& random) {
  std::vector<Key> keys(random() % 600);
  for (Key& key : keys) {
    if (random() % 3 == 0) {
      key = Key::named(static_cast<KeyName>(1 + random() % 23),
                       static_cast<std::uint8_t>(random() % 13));
    } else {
      std::uint8_t code = static_cast<std::uint8_t>(random() % 256);
      key = Key::character(code == 3 || code == 13 ? 'x' : code);
    }
  }
  return keys;
}

// Typed from (1,1) of the whole screen nothing scrolls, so the screen must
// show exactly the line and blanks after it.
TEST_F(LineEditorTest, AnyKeysLeaveTheEchoEqualToTheLine) {
  std::mt19937 random(99);
  console.resetTextWindow();
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    console.clearScreen();
    for (Key key : randomKeys(random)) {
      if (key.name != KeyName::ctrlBreak) terminal.typeKey(key);
    }
    terminal.typeKey(kEnter);
    std::string line = LineEditor(console).run();
    ASSERT_LE(line.size(), 255u);
    std::string screen;
    for (int row = 1; row <= 5; ++row) screen += rowCodes(console, row);
    EXPECT_EQ(screen, line + std::string(400 - line.size(), ' '));
  }
}

// In windows where the echo scrolls, and with the break at the end of the
// script: the editor never fails and ends by Enter or the break.
TEST_F(LineEditorTest, AnyKeysInAnyWindowAreSafe) {
  std::mt19937 random(1234);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    int top = 1 + static_cast<int>(random() % 25);
    int bottom = top + static_cast<int>(random() % static_cast<unsigned>(26 - top));
    console.setTextWindow(top, bottom);
    // Row 25 below the window is a place the cursor may be, too.
    int row = bottom < 25 && random() % 4 == 0 ? 25 : bottom;
    console.moveCursor(row, 1 + static_cast<int>(random() % 80));
    for (Key key : randomKeys(random)) terminal.typeKey(key);
    // The script runs out into Ctrl+C unless it ended in Enter.
    if (random() % 2) terminal.typeKey(kEnter);
    try {
      EXPECT_LE(LineEditor(console).run().size(), 255u);
    } catch (const errors::EndRequest& end) {
      EXPECT_EQ(end.kind, errors::EndKind::keyboardBreak);
    }
    terminal.discardKeys();
  }
}

}  // namespace
}  // namespace console
