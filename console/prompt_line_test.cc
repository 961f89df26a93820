#include "console/prompt_line.h"

#include <gtest/gtest.h>

#include <string>

#include "errors/end_actions.h"
#include "test_support/console/screen_contents.h"
#include "test_support/platform/fake_terminal.h"

namespace console {
namespace {

using keys::Key;
using keys::KeyName;

const Key kEnter = Key::character(13);

class PromptLineTest : public ::testing::Test {
 protected:
  void SetUp() override { console.clearScreen(); }

  std::string shown(int row) const {
    std::string codes = rowCodes(console, row);
    return codes.substr(0, codes.find_last_not_of(' ') + 1);
  }

  platform::FakeTerminal terminal;
  Console console{terminal};
};

TEST_F(PromptLineTest, NamePromptAnswer) {
  console.setColour(15, 0);
  console.moveCursor(10, 53);
  terminal.typeText("  my list  \r");
  EXPECT_EQ(promptLine(console, "(C/R for dir) ", false, true), "my list");
  EXPECT_EQ(rowCodes(console, 10).substr(52), "(C/R for dir)   my list" + std::string(5, ' '));
  EXPECT_EQ(cellAt(console, 10, 69).attribute, 15);
  EXPECT_EQ(console.cursorRow(), 11);
  EXPECT_EQ(console.cursorColumn(), 1);
  EXPECT_EQ(console.promptsAnswered(), 1u);
}

TEST_F(PromptLineTest, QuestionMarkAndBlankFollowThePrompt) {
  console.moveCursor(20, 1);
  terminal.typeText("y\r");
  EXPECT_EQ(promptLine(console, "Do you want to print A new Directory (DIR) file", true, true),
            "y");
  EXPECT_EQ(shown(20), "Do you want to print A new Directory (DIR) file? y");
}

TEST_F(PromptLineTest, WithoutBreakAfterEnterTheCursorStaysOnTheAnswer) {
  console.moveCursor(3, 1);
  terminal.typeText("abc\r");
  EXPECT_EQ(promptLine(console, ">", false, false), "abc");
  EXPECT_EQ(console.cursorRow(), 3);
  EXPECT_EQ(console.cursorColumn(), 5);
}

TEST_F(PromptLineTest, PromptEndingInColumn80EchoesFromTheNextRow) {
  console.moveCursor(5, 71);
  terminal.typeText("ab\r");
  EXPECT_EQ(promptLine(console, "0123456789", false, true), "ab");
  EXPECT_EQ(rowCodes(console, 5).substr(70), "0123456789");
  EXPECT_EQ(shown(6), "ab");
  EXPECT_EQ(console.cursorRow(), 7);
}

TEST_F(PromptLineTest, LineAdvanceCountsFromTheRowOfTheEditingPosition) {
  // A 100-character answer from (5,3) fills row 5 and part of row 6; after
  // Home the editing position is on row 5, so the line advance goes to row 6,
  // which still shows the rest of the answer.
  console.moveCursor(5, 1);
  terminal.typeText(std::string(100, 'w'));
  terminal.typeKey(Key::named(KeyName::home));
  terminal.typeKey(kEnter);
  EXPECT_EQ(promptLine(console, "> ", false, true), std::string(100, 'w'));
  EXPECT_EQ(console.cursorRow(), 6);
  EXPECT_EQ(console.cursorColumn(), 1);
  EXPECT_EQ(shown(6), std::string(22, 'w'));
}

TEST_F(PromptLineTest, RedoFromStartRows) {
  console.moveCursor(10, 53);
  terminal.typeText("a,b\r\"a,b\" x\r\"a,b\"\r");
  EXPECT_EQ(promptLine(console, "(C/R for dir) ", false, true), "a,b");
  EXPECT_EQ(shown(10).substr(52), "(C/R for dir) a,b");
  EXPECT_EQ(shown(11), "");
  EXPECT_EQ(shown(12), "Redo from start");
  EXPECT_EQ(shown(13), "(C/R for dir) \"a,b\" x");
  EXPECT_EQ(shown(14), "");
  EXPECT_EQ(shown(15), "Redo from start");
  EXPECT_EQ(shown(16), "(C/R for dir) \"a,b\"");
  EXPECT_EQ(console.cursorRow(), 17);
  EXPECT_EQ(console.promptsAnswered(), 1u);
}

// An answer that ends in column 80 leaves the editing position on its own row,
// with the line advance owed: Enter's line advance is that one, and "Redo from
// start" comes after one row passed over, as for any other answer.
TEST_F(PromptLineTest, AnswerEndingInColumn80) {
  struct Case {
    const char* name;
    int row, column;
    std::string_view prompt;
    bool questionMark;
    std::string answer;
    int answerRow;  // where the answer shows once the prompt is answered
  };
  const std::string kQuestion = "Do you want to print A new Directory (DIR) file";
  const Case cases[] = {
      // The title's prompt: the echo from (10,67).
      {"title", 10, 53, "(C/R for dir) ", false, "a,bcdefghijklm", 10},
      // The print question from (12,17): the echo from (12,66).
      {"print question", 12, 17, kQuestion, true, "a,bcdefghijklmn", 12},
      // On the window's bottom row nothing scrolls before Enter; then the
      // window scrolls once for each line advance: three, and the one after
      // the answer that is taken.
      {"bottom row", 24, 53, "(C/R for dir) ", false, "a,bcdefghijklm", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console.clearScreen();
    terminal.waits.clear();
    console.moveCursor(c.row, c.column);
    terminal.typeText(c.answer);
    terminal.typeKey(kEnter);
    terminal.typeText("x\r");
    EXPECT_EQ(promptLine(console, c.prompt, c.questionMark, true), "x");
    // While waiting for Enter (after one wait for each typed key) the mark
    // stood on column 80 of the answer's row.
    ASSERT_GT(terminal.waits.size(), c.answer.size());
    const platform::ScreenImage& beforeEnter = terminal.waits[c.answer.size()];
    EXPECT_EQ(beforeEnter.cursorRow, c.row);
    EXPECT_EQ(beforeEnter.cursorColumn, 80);
    EXPECT_EQ(rowCodes(console, c.answerRow).substr(80 - c.answer.size()), c.answer);
    EXPECT_EQ(shown(c.answerRow + 1), "");
    EXPECT_EQ(shown(c.answerRow + 2), "Redo from start");
    EXPECT_EQ(shown(c.answerRow + 3), std::string(c.prompt) + (c.questionMark ? "? x" : "x"));
  }
}

TEST_F(PromptLineTest, AcceptedAnswerEndingInColumn80AdvancesOneRow) {
  console.moveCursor(10, 53);
  terminal.typeText("abcdefghijklmn\r");
  EXPECT_EQ(promptLine(console, "(C/R for dir) ", false, true), "abcdefghijklmn");
  EXPECT_EQ(console.cursorRow(), 11);
  EXPECT_EQ(console.cursorColumn(), 1);
  EXPECT_EQ(shown(11), "");
}

TEST_F(PromptLineTest, RedoFromStartScrollsAtTheBottomOfTheWindow) {
  console.moveCursor(1, 1);
  console.writeChar('T');
  console.moveCursor(23, 1);
  terminal.typeText(",\rok\r");
  EXPECT_EQ(promptLine(console, "? ", false, true), "ok");
  // Rows 23 to 24 and three more rows: the window of rows 1 to 24 scrolled up
  // three times.
  EXPECT_EQ(shown(20), "? ,");
  EXPECT_EQ(shown(22), "Redo from start");
  EXPECT_EQ(shown(23), "? ok");
  EXPECT_EQ(shown(24), "");
  EXPECT_EQ(shown(1), "");
}

TEST_F(PromptLineTest, BreakWritesBreakAfterTheTypedTextAndEnds) {
  struct Case {
    const char* name;
    Key breakKey;
  };
  for (const Case& c :
       {Case{"ctrl+c", Key::character(3)}, Case{"ctrl+break", Key::named(KeyName::ctrlBreak)}}) {
    SCOPED_TRACE(c.name);
    console.clearScreen();
    terminal.keysDiscarded = 0;
    console.moveCursor(10, 53);
    terminal.typeText("dir.lst");
    terminal.typeKey(Key::named(KeyName::home));
    terminal.typeKey(c.breakKey);
    terminal.typeText("later\r");
    try {
      promptLine(console, "(C/R for dir) ", false, true);
      ADD_FAILURE() << "no break";
    } catch (const errors::EndRequest& end) {
      EXPECT_EQ(end.kind, errors::EndKind::keyboardBreak);
    }
    EXPECT_EQ(shown(10).substr(52), "(C/R for dir) dir.lst*Break*");
    EXPECT_EQ(terminal.keysDiscarded, 6);
    EXPECT_FALSE(console.screen().cursorVisible);
    EXPECT_EQ(console.promptsAnswered(), 0u);
  }
}

}  // namespace
}  // namespace console
