// The real binary on a pseudo-terminal at the edges of the interactive front
// end: keys as the terminals in between send them, characters beyond ASCII, an
// answer ending in column 80, resizes at the prompt, and where the shell goes
// on after each kind of ending.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "test_support/file_bytes.h"
#include "test_support/list_records.h"
#include "test_support/platform/fake_host_files.h"
#include "test_support/platform/vterm_session.h"
#include "test_support/temporary_directory.h"

namespace whole_program {
namespace {

using platform::VtermSession;

const std::string kNamePrompt =
    " Name of the Directory list file without .LST ext - (C/R for dir) ";

std::string listRecord(const std::string& key) {
  return test_support::listRecord("first field", "second field", key);
}

class InteractiveEdgesTest : public ::testing::Test {
 protected:
  // Starts the program as a shell does, after lines of the shell's own, and
  // waits for the name prompt. The terminal is taller than the screen, so that
  // where the shell goes on shows.
  VtermSession& start(std::optional<std::string> term = "xterm-256color",
                      std::string locale = "C.UTF-8", int columns = 80) {
    VtermSession::Options options;
    options.workingDirectory = directory.path();
    options.rows = 30;
    options.columns = columns;
    options.term = std::move(term);
    options.locale = std::move(locale);
    options.environment = {"TMUX=", "STY="};
    session_ = std::make_unique<VtermSession>(
        std::vector<std::string>{"/bin/sh", "-c",
                                 "printf '%s\\r\\n' '$ ls' 'dir.lst' '$ readfil5'; exec \"$0\"",
                                 READFIL5_BINARY},
        options);
    const char* shown = columns < 80 ? "Please make it larger." : "(C/R for dir)";
    EXPECT_TRUE(session_->waitForText(shown)) << session_->screenText();
    session_->settle();
    return *session_;
  }
  // The answer's echo on row 10 from column 67.
  std::string answer() const { return session_->rowText(10).substr(kNamePrompt.size()); }
  void writeList() {
    std::ofstream list(directory.file("dir.lst"), std::ios::binary);
    for (const char* key : {"MIKE", "ALPHA", "ZULU"}) list << listRecord(key);
  }
  // Ends the program by Ctrl+C at the prompt and a key after the pause.
  void breakOff() {
    session_->send("\x03");
    ASSERT_TRUE(session_->waitForText("Hit any key to return to system")) << session_->screenText();
    session_->pump(std::chrono::milliseconds(1700));
    session_->send("x");
    EXPECT_EQ(session_->waitForExit(), 0);
  }

  test_support::TemporaryDirectory directory;
  std::unique_ptr<VtermSession> session_;
};

// What tmux, screen and xterm send for editing keys that not every TERM lists:
// the keys edit the line, and none of their bytes is typed into it. Each case
// is a test of its own, so that their runs (each ends with the pause of a
// break) go side by side.
struct EditKeysCase {
  const char* term;
  std::vector<std::string> keys;
  std::string line;
};

const EditKeysCase kEditKeysCases[] = {
    // tmux under TERM=xterm-256color: Home and End as ESC [ 1 ~ and ESC [ 4 ~.
    {"xterm-256color", {"abc", "\x1b[1~", "Z", "\x1b[4~", "!"}, "Zbc!"},
    // tmux or screen under TERM=screen: xterm's Ctrl keys, Shift+F1.
    {"screen", {"abc", "\x1b[1;5D", "Z"}, "Zbc"},
    {"screen", {"ab cd", "\x1b[1;5D", "\x1b[1;5D", "\x1b[1;5C", "X", "\x1b[1;5F"}, "ab X"},
    {"screen", {"abc", "\x1b[1;5H", "\x1b[5;5~", "\x1b[6;5~", "\x1b[1;2P", "d"}, "abcd"},
    // Alt with keys of no meaning does nothing: not even Alt+Enter ends it.
    {"tmux-256color", {"abc", "\x1b,", "\x1b ", "\x1b\x7f", "\x1b\r", "\x1b[1;3D", "d"}, "abcd"},
    // An unknown sequence types nothing.
    {"tmux-256color", {"ab", "\x1b[99~", "\x1b[?1;2c", "\x1bO5z", "c"}, "abc"},
};

class EditKeysTest : public InteractiveEdgesTest,
                     public ::testing::WithParamInterface<EditKeysCase> {};

TEST_P(EditKeysTest, KeysTheDescriptionDoesNotListEditTheLine) {
  const EditKeysCase& c = GetParam();
  SCOPED_TRACE(std::string(c.term) + " " + c.line);
  VtermSession& s = start(c.term);
  for (const std::string& key : c.keys) {
    s.send(key);
    s.settle(std::chrono::milliseconds(60));
  }
  EXPECT_EQ(answer(), c.line);
  // Still at the prompt: nothing was submitted.
  EXPECT_EQ(s.cursorRow(), 10);
  EXPECT_FALSE(s.screenContains("Redo from start"));
  breakOff();
}

INSTANTIATE_TEST_SUITE_P(Terminals, EditKeysTest, ::testing::ValuesIn(kEditKeysCases));

struct BeyondAsciiCase {
  const char* locale;
  std::string bytes;
  std::string line;
};

const BeyondAsciiCase kBeyondAsciiCases[] = {
    // A character of the code page is typed as it; one that is not, or a
    // byte that forms no character, does nothing.
    {"C.UTF-8", "\xc3\xa9\xe2\x95\x90\xe2\x82\xac", "é═"},
    {"C.UTF-8", "a\xc3", "a"},
    {"C.UTF-8",
     "a\x80\xff\xc3"
     "b",
     "ab"},
    // Elsewhere each byte is the character of its code: 0xC4 is ─.
    {"C", "\xc4", "─"},
};

class BeyondAsciiTest : public InteractiveEdgesTest,
                        public ::testing::WithParamInterface<BeyondAsciiCase> {};

TEST_P(BeyondAsciiTest, CharactersBeyondAsciiAtThePrompt) {
  const BeyondAsciiCase& c = GetParam();
  SCOPED_TRACE(std::string(c.locale) + " " + c.line);
  VtermSession& s = start("xterm-256color", c.locale);
  s.send(c.bytes);
  s.settle(std::chrono::milliseconds(100));
  EXPECT_EQ(answer(), c.line);
  // Ctrl+C works right after them.
  breakOff();
  EXPECT_TRUE(s.screenContains("*Break*")) << s.screenText();
}

INSTANTIATE_TEST_SUITE_P(Locales, BeyondAsciiTest, ::testing::ValuesIn(kBeyondAsciiCases));

TEST_F(InteractiveEdgesTest, AnAnswerEndingInColumn80IsAskedAgainTwoRowsBelow) {
  VtermSession& s = start();
  s.send("a,bcdefghijklm");
  s.settle();
  EXPECT_EQ(s.cursorRow(), 10);
  EXPECT_EQ(s.cursorColumn(), 80);
  s.send("\r");
  ASSERT_TRUE(s.waitForText("Redo from start")) << s.screenText();
  s.settle();
  EXPECT_EQ(s.rowText(10), kNamePrompt + "a,bcdefghijklm");
  EXPECT_EQ(s.rowText(11), "");
  EXPECT_EQ(s.rowText(12), "Redo from start");
  EXPECT_EQ(s.rowText(13), "(C/R for dir)");
  EXPECT_EQ(s.cursorRow(), 13);
  EXPECT_EQ(s.cursorColumn(), 15);
  breakOff();
}

TEST_F(InteractiveEdgesTest, AResizeAtThePromptIsDrawnAndTheAnswerGoesOn) {
  VtermSession& s = start();
  s.send("ab");
  s.settle();
  s.resize(20, 70);
  ASSERT_TRUE(s.waitForText("This one has 70 by 20.")) << s.screenText();
  s.send("c");  // typed while the screen cannot be shown: dropped with the bell
  EXPECT_TRUE(s.waitFor([&] { return s.bells() == 1; })) << s.bells() << " bells";
  s.resize(25, 80);
  ASSERT_TRUE(s.waitForText("(C/R for dir)")) << s.screenText();
  s.settle();
  EXPECT_EQ(answer(), "ab");
  EXPECT_EQ(s.rowText(4), std::string(32, ' ') + "║ TALVORN ║");
  EXPECT_EQ(s.cursorRow(), 10);
  EXPECT_EQ(s.cursorColumn(), 69);
  s.send("d");
  s.settle();
  EXPECT_EQ(answer(), "abd");
  breakOff();
}

// Started in a terminal too small for the screen, the answers typed blind
// answer nothing: the list is not sorted, no DIR file is written, and the
// name prompt waits, empty, once the screen can be shown.
TEST_F(InteractiveEdgesTest, AnswersTypedWhileTheTerminalIsTooSmallAnswerNothing) {
  writeList();
  VtermSession& s = start("xterm-256color", "C.UTF-8", 70);
  ASSERT_TRUE(s.screenContains("This one has 70 by 30.")) << s.screenText();
  for (const char* answer : {"\r", "y", "\r"}) {
    s.send(answer);
    s.settle();
  }
  EXPECT_TRUE(s.waitFor([&] { return s.bells() == 3; })) << s.bells() << " bells";
  s.resize(30, 80);
  ASSERT_TRUE(s.waitForText("(C/R for dir)")) << s.screenText();
  s.settle();
  // Nothing typed after the prompt (the row's trailing blank is not shown).
  EXPECT_EQ(s.rowText(10) + " ", kNamePrompt);
  EXPECT_EQ(s.cursorRow(), 10);
  EXPECT_EQ(s.cursorColumn(), 67);
  EXPECT_FALSE(std::filesystem::exists(directory.file("dir"))) << "the DIR file was written";
  EXPECT_EQ(test_support::readFile(directory.file("dir.lst")),
            listRecord("MIKE") + listRecord("ALPHA") + listRecord("ZULU"));
  breakOff();
}

// However the program ends, the final screen stays where it showed and the
// shell goes on at the start of the row below all the screen holds (the rule
// on row 24), or below the console's cursor when that is lower; the line that
// names the cause of a failure comes first, in the row below the screen.
TEST_F(InteractiveEdgesTest, TheShellGoesOnBelowTheFinalScreen) {
  struct Case {
    const char* name;
    bool list;
    std::vector<std::string> answers;
    int shellRow;
    int messageRow;
    std::string message;
    std::string causeLine;
  };
  const Case cases[] = {
      {"the listing written",
       true,
       {"\r", "y\r"},
       25,
       23,
       std::string(11, ' ') + "You may have to edit the DIR file for incomplete words",
       ""},
      {"no listing",
       true,
       {"\r", "n\r"},
       25,
       12,
       std::string(16, ' ') + "Do you want to print A new Directory (DIR) file? n",
       ""},
      {"the trap ends it",
       false,
       {"nosuch/list\r"},
       26,
       23,
       std::string(9, ' ') + "* * ERROR * * File or pathname not found",
       "readfil5: finding the folder nosuch: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.list) writeList();
    VtermSession& s = start();
    for (const std::string& answer : c.answers) {
      s.send(answer);
      s.settle();
    }
    EXPECT_EQ(s.waitForExit(), 0);
    EXPECT_FALSE(s.screenContains("$ ls")) << s.screenText();
    EXPECT_EQ(s.rowText(4), std::string(32, ' ') + "║ TALVORN ║");
    EXPECT_EQ(s.rowText(c.messageRow), c.message);
    if (!c.causeLine.empty()) {
      EXPECT_EQ(s.rowText(25), c.causeLine);
    }
    EXPECT_EQ(s.cursorRow(), c.shellRow);
    EXPECT_EQ(s.cursorColumn(), 1);
  }
  // A break: "Hit any key to return to system" on row 11, the console's cursor
  // on row 12, the shell below it.
  start();
  breakOff();
  EXPECT_EQ(session_->rowText(10), kNamePrompt + "*Break*");
  EXPECT_EQ(session_->rowText(11), "Hit any key to return to system");
  EXPECT_EQ(session_->cursorRow(), 13);
  EXPECT_EQ(session_->cursorColumn(), 1);
}

// With TERM unset, or naming a description that cannot draw a screen
// (TERM=dumb), the screen is drawn with the basic sequences, the keys are
// keys (Ctrl+C is the break, not a signal), and a line after the end says what
// would look better.
TEST_F(InteractiveEdgesTest, WithoutTermTheProgramIsDrawnAndSaysWhatWouldBeBetter) {
  struct Case {
    std::optional<std::string> term;
    std::string notice;
  };
  const Case cases[] = {
      {std::nullopt, "TERM is not set; TERM=xterm-256color would look better."},
      {"dumb", "TERM=dumb cannot draw a screen; TERM=xterm-256color would look better."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term.value_or("(unset)"));
    VtermSession& s = start(c.term);
    EXPECT_EQ(s.rowText(4), std::string(32, ' ') + "║ TALVORN ║");
    EXPECT_EQ(s.cursorRow(), 10);
    EXPECT_EQ(s.cursorColumn(), 67);
    EXPECT_TRUE(s.cursorVisible());
    EXPECT_FALSE(s.inLineMode());
    s.send("abc\x1b[1;5DZ");
    s.settle();
    EXPECT_EQ(answer(), "Zbc");
    breakOff();
    EXPECT_EQ(s.rowText(10), kNamePrompt + "Zbc*Break*");
    EXPECT_EQ(s.rowText(13), c.notice);
    EXPECT_EQ(s.cursorRow(), 14);
    EXPECT_TRUE(s.inLineMode());
  }
}

}  // namespace
}  // namespace whole_program
