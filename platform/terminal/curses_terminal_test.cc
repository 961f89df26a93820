// The interactive front end as a person sees it: the terminal probe program
// (tools/terminal_probe.cc) runs on a pseudo-terminal and libvterm shows what
// it drew, cell by cell.

#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <string>

#include "cp437/cp437_glyphs.h"
#include "platform/terminal/text_palette.h"
#include "test_support/platform/terminal_probe_test_support.h"
#include "test_support/platform/vterm_session.h"

namespace platform {
namespace {

using Special = VtermSession::SpecialKey;

std::string glyphText(int code) {
  std::string text;
  cp437::appendUtf8(text, cp437::cp437Glyph(static_cast<std::uint8_t>(code)));
  return text;
}

class CursesTerminalTest : public ::testing::Test {
 protected:
  void start(VtermSessionOptions options = {}) {
    session_ =
        std::make_unique<VtermSession>(std::vector<std::string>{TERMINAL_PROBE_PATH}, options);
  }
  void startAndWait(VtermSessionOptions options = {}) {
    start(options);
    waitUntilDrawn();
  }
  // Starts the probe the way a shell does, after lines of its own, with the
  // shell's cursor below them.
  void startAfterShellLines(VtermSessionOptions options = {}) {
    session_ = std::make_unique<VtermSession>(
        std::vector<std::string>{"/bin/sh", "-c",
                                 "printf '%s\\r\\n' '$ ls' 'list' '$ probe'; exec \"$0\"",
                                 TERMINAL_PROBE_PATH},
        options);
    waitUntilDrawn();
  }
  void waitUntilDrawn() {
    ASSERT_TRUE(session_->waitForText("interactive")) << session_->screenText();
    session_->settle();
  }
  // Waits for the probe's report of its next key and returns it; the cursor
  // then shows on `cursorRow`.
  std::string nextReport(int cursorRow = 11) {
    return probeReport(*session_, ++reports_, cursorRow);
  }

  std::unique_ptr<VtermSession> session_;
  int reports_ = 0;
};

TEST_F(CursesTerminalTest, ShowsGlyphsAndColoursCellByCell) {
  startAndWait();
  VtermSession& s = *session_;
  EXPECT_EQ(s.rowText(1), "probe ready ╔═╗ ☺♥ é         interactive");
  // 14 on 1: yellow on blue.
  EXPECT_EQ(s.cell(1, 1).foreground, terminalColour(14));
  EXPECT_EQ(s.cell(1, 1).background, terminalColour(1));
  EXPECT_FALSE(s.cell(1, 1).blink);
  EXPECT_EQ(s.cell(1, 13).foreground, terminalColour(7));
  EXPECT_EQ(s.cell(1, 13).background, terminalColour(0));

  for (int code = 0; code < 256; ++code) {
    int row = 3 + code / 64, column = 1 + code % 64;
    EXPECT_EQ(s.cellText(row, column), glyphText(code)) << "code " << code;
  }
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      int index = background * 16 + foreground;
      VtermSession::Cell cell = s.cell(8 + index / 80, 1 + index % 80);
      EXPECT_EQ(cell.text, "X");
      EXPECT_EQ(cell.foreground, terminalColour(foreground)) << foreground << " on " << background;
      EXPECT_EQ(cell.background, terminalColour(background)) << foreground << " on " << background;
    }
  }
  EXPECT_TRUE(s.cell(10, 1).blink);
  EXPECT_EQ(s.cell(10, 1).foreground, terminalColour(12));
  EXPECT_EQ(s.cellText(25, 80), "Z");

  EXPECT_TRUE(s.onAlternateScreen());
  EXPECT_TRUE(s.cursorVisible());
  EXPECT_EQ(s.cursorRow(), 11);
  EXPECT_EQ(s.cursorColumn(), 5);
  EXPECT_EQ(s.cursorShape(), "underline");
  EXPECT_TRUE(s.cursorBlinking());
}

TEST_F(CursesTerminalTest, EightColourTerminalShowsBrightForegroundsBold) {
  VtermSessionOptions options;
  options.term = "xterm";  // 8 colours, 64 pairs
  startAndWait(options);
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      int index = background * 16 + foreground;
      VtermSession::Cell cell = session_->cell(8 + index / 80, 1 + index % 80);
      EXPECT_EQ(cell.foreground, terminalColour(foreground & 7))
          << foreground << " on " << background;
      EXPECT_EQ(cell.bold, foreground >= 8) << foreground << " on " << background;
      EXPECT_EQ(cell.background, terminalColour(background)) << foreground << " on " << background;
    }
  }
}

TEST_F(CursesTerminalTest, DecodesKeys) {
  startAndWait();
  VtermSession& s = *session_;
  struct Case {
    std::function<void()> press;
    const char* report;
  };
  const Case cases[] = {
      {[&] { s.sendKey(Special::left); }, "left 0"},
      {[&] { s.sendKey(Special::right); }, "right 0"},
      {[&] { s.sendKey(Special::up); }, "up 0"},
      {[&] { s.sendKey(Special::down); }, "down 0"},
      {[&] { s.sendKey(Special::left, {.ctrl = true}); }, "ctrlLeft 0"},
      {[&] { s.sendKey(Special::right, {.ctrl = true}); }, "ctrlRight 0"},
      {[&] { s.sendKey(Special::home, {.ctrl = true}); }, "ctrlHome 0"},
      {[&] { s.sendKey(Special::end, {.ctrl = true}); }, "ctrlEnd 0"},
      {[&] { s.sendKey(Special::pageUp, {.ctrl = true}); }, "ctrlPageUp 0"},
      {[&] { s.sendKey(Special::pageDown, {.ctrl = true}); }, "ctrlPageDown 0"},
      {[&] { s.sendKey(Special::left, {.shift = true}); }, "left 0"},
      {[&] { s.sendKey(Special::home); }, "home 0"},
      {[&] { s.sendKey(Special::end); }, "end 0"},
      {[&] { s.sendKey(Special::pageUp); }, "pageUp 0"},
      {[&] { s.sendKey(Special::pageDown); }, "pageDown 0"},
      {[&] { s.sendKey(Special::del); }, "del 0"},
      {[&] { s.sendKey(Special::escape); }, "character 27"},
      {[&] { s.sendKey(Special::backspace); }, "character 8"},
      {[&] { s.sendKey(Special::enter); }, "character 13"},
      {[&] { s.sendKey(Special::tab); }, "character 9"},
      {[&] { s.sendKey(Special::tab, {.shift = true}); }, "shiftTab 0"},
      {[&] { s.sendKey(Special::f1); }, "function 1"},
      {[&] { s.sendKey(Special::f5); }, "function 5"},
      {[&] { s.sendKey(Special::f12); }, "function 12"},
      {[&] { s.sendKey(Special::f5, {.shift = true}); }, "modifiedFunction 5"},
      {[&] { s.sendKey(Special::f2, {.ctrl = true}); }, "modifiedFunction 2"},
      {[&] { s.sendCharacter('c', {.ctrl = true}); }, "character 3"},
      {[&] { s.sendCharacter('s', {.ctrl = true}); }, "character 19"},
      {[&] { s.sendCharacter('z', {.ctrl = true}); }, "character 26"},
      {[&] { s.sendCharacter('\\', {.ctrl = true}); }, "character 28"},
      {[&] { s.send(std::string(1, '\0')); }, "ctrl2 0"},
      {[&] { s.send("\n"); }, "character 10"},
      {[&] { s.sendCharacter('x', {.alt = true}); }, "altCharacter 120"},
      {[&] { s.sendCharacter('7', {.alt = true}); }, "altCharacter 55"},
      {[&] { s.sendCharacter(U'é'); }, "character 130"},
      {[&] { s.sendCharacter('A'); }, "character 65"},
  };
  for (const Case& c : cases) {
    c.press();
    EXPECT_EQ(nextReport(), c.report);
  }
  // Esc and a key at once are that key with Alt, which is no key of the table
  // unless the key is a letter or a digit; Esc alone is Esc.
  s.send("\x1b,");
  EXPECT_EQ(nextReport(), "unknown 0");
  s.send("\x1b");
  EXPECT_EQ(nextReport(), "character 27");
  s.send(",");
  EXPECT_EQ(nextReport(), "character 44");
}

// Bytes of 128 or more are decoded here: in UTF-8 a character of the code
// page is typed as its code and a byte that forms no character is taken alone
// and does nothing; elsewhere each byte is its code. The keys right after them
// work at once.
TEST_F(CursesTerminalTest, CharactersBeyondAscii) {
  struct Case {
    std::string locale;
    std::string bytes;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {"C.UTF-8", "\xc3\xa9\xe2\x95\x94", {"character 130", "character 201"}},
      {"C.UTF-8", "\xc3", {"unknown 0"}},  // the rest never comes
      {"C.UTF-8", "\r", {"character 13"}},
      {"C.UTF-8", "\xc3\r", {"unknown 0", "character 13"}},
      {"C.UTF-8", "\x80\x1b", {"unknown 0", "character 27"}},
      {"C.UTF-8", "\xff\x03", {"unknown 0", "character 3"}},
      {"C.UTF-8", "\xe2\x82\xac", {"unknown 0"}},  // € is not in the code page
      {"C", "\xe9\r", {"character 233", "character 13"}},
      {"C", "\xc3\xa9\x03", {"character 195", "character 169", "character 3"}},
  };
  std::string locale;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale + " " + std::to_string(&c - cases));
    if (c.locale != locale) {
      locale = c.locale;
      VtermSessionOptions options;
      options.locale = locale;
      startAndWait(options);
      reports_ = 0;
    }
    session_->send(c.bytes);
    for (const std::string& report : c.reports) EXPECT_EQ(nextReport(), report);
  }
}

TEST_F(CursesTerminalTest, KeysTypedAheadWait) {
  startAndWait();
  session_->send("p");
  EXPECT_EQ(nextReport(), "character 112");
  session_->send("xy");
  EXPECT_EQ(nextReport(), "waiting character 120");
  EXPECT_EQ(nextReport(), "waiting character 121");
}

TEST_F(CursesTerminalTest, InsertShapeBellAndCursor) {
  startAndWait();
  session_->sendKey(Special::insert);
  EXPECT_EQ(nextReport(), "insert 0");
  session_->settle();
  EXPECT_EQ(session_->cursorShape(), "block");
  EXPECT_TRUE(session_->cursorVisible());
  session_->send("b");
  EXPECT_EQ(nextReport(), "character 98");
  EXPECT_GE(session_->bells(), 1);
}

TEST_F(CursesTerminalTest, ManyUpdatesReachTheTerminalAsAFewFrames) {
  startAndWait();
  std::size_t before = session_->output().size();
  session_->send("u");
  EXPECT_TRUE(session_->waitFor([&] { return session_->rowText(12) == "count 20000"; }));
  session_->settle();
  // Each of the 20000 changes drawn at once would take some 10 bytes.
  EXPECT_LT(session_->output().size() - before, 20000u) << "bytes written";
}

// The final screen stays where it showed, rows 1 to 25, every cell in its
// colours (blanks included, as on a terminal of a light background), and the
// shell goes on in the row below the lowest row that holds anything (row 25's
// "Z", below the cursor's row 11), on a terminal with an alternate screen and
// on one without.
TEST_F(CursesTerminalTest, FinalScreenStaysInViewWhereItShowed) {
  for (const char* term : {"xterm-256color", "linux"}) {
    SCOPED_TRACE(term);
    // A terminal taller than the screen shows that nothing below row 25 is
    // drawn over.
    VtermSessionOptions options;
    options.rows = 30;
    options.term = term;
    startAfterShellLines(options);
    session_->send("q");
    EXPECT_EQ(session_->waitForExit(), 0);
    VtermSession& s = *session_;
    EXPECT_FALSE(s.onAlternateScreen());
    // The shell's lines went up and out of view; the screen is at the top,
    // colours and all.
    EXPECT_FALSE(s.screenContains("$ ls")) << s.screenText();
    EXPECT_EQ(s.rowText(1), "probe ready ╔═╗ ☺♥ é         interactive");
    // The Linux console's 8 colours show the bright ones bold.
    VtermSession::Cell brand = s.cell(1, 1);
    EXPECT_EQ(brand.foreground + (brand.bold && brand.foreground < 8 ? 8 : 0), terminalColour(14));
    EXPECT_EQ(brand.background, terminalColour(1));
    EXPECT_EQ(s.cell(8, 17).background, terminalColour(1));
    EXPECT_TRUE(s.cell(10, 1).blink);
    EXPECT_EQ(s.rowText(24), "key 1: character 113");
    EXPECT_EQ(s.cellText(25, 80), "Z");
    EXPECT_EQ(s.rowText(26), "");
    for (int row : {2, 11, 25}) {
      for (int column : {1, 40, 80}) {
        EXPECT_EQ(s.cell(row, column).background, terminalColour(0)) << row << "," << column;
      }
    }
    // The shell's rows keep the terminal's own colours.
    EXPECT_EQ(s.cell(26, 1).background, -1);
    EXPECT_EQ(s.cursorRow(), 26);
    EXPECT_EQ(s.cursorColumn(), 1);
    EXPECT_TRUE(s.cursorVisible());
    EXPECT_EQ(s.cursorShape(), "block");  // the terminal's own shape again
  }
}

// On a terminal of 25 rows the row below the screen is past the bottom: the
// terminal scrolls by one for it, row 1 going up into the scrollback.
TEST_F(CursesTerminalTest, TerminationSignalsGiveTheTerminalBackWithTheScreenInView) {
  for (int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE("signal " + std::to_string(signalNumber));
    startAfterShellLines();
    session_->sendKey(Special::insert);  // a cursor shape of the program's own
    EXPECT_EQ(nextReport(), "insert 0");
    session_->settle();
    session_->sendSignal(signalNumber);
    EXPECT_EQ(session_->waitForExit(), 128 + signalNumber);
    EXPECT_FALSE(session_->onAlternateScreen());
    EXPECT_TRUE(session_->cursorVisible());
    EXPECT_EQ(session_->cursorShape(), "block");
    EXPECT_EQ(session_->rowText(1), "");
    EXPECT_EQ(session_->rowText(9), "blink");
    EXPECT_EQ(session_->rowText(23), "key 1: insert 0");
    EXPECT_EQ(session_->cellText(24, 80), "Z");
    EXPECT_EQ(session_->rowText(25), "");
    EXPECT_EQ(session_->cursorRow(), 25);
    EXPECT_EQ(session_->cursorColumn(), 1);
    reports_ = 0;
  }
}

// The parameter of the last DECSCUSR sequence (ESC [ n SP q) in `output`, or
// "(none)".
std::string lastCursorShapeSet(const std::string& output) {
  std::string last = "(none)";
  for (std::size_t at = output.find("\x1b["); at != std::string::npos;
       at = output.find("\x1b[", at + 1)) {
    std::size_t end = output.find_first_not_of("0123456789", at + 2);
    if (end != std::string::npos && output.compare(end, 2, " q") == 0) {
      last = output.substr(at + 2, end - at - 2);
    }
  }
  return last;
}

// The cursor shape the program set goes back to the terminal's default (shape
// 0), not to a shape of the description's choosing (xterm's reset is a steady
// block), at the end and at a signal. The emulator puts back the shape it saved
// on the way into the alternate screen anyway, so the bytes tell.
TEST_F(CursesTerminalTest, TheCursorShapeIsTheTerminalsOwnAgainAtTheEnd) {
  for (int signalNumber : {0, SIGTERM}) {
    SCOPED_TRACE("signal " + std::to_string(signalNumber));
    startAndWait();
    EXPECT_EQ(lastCursorShapeSet(session_->output()), "3");
    if (signalNumber == 0) {
      session_->send("q");
      EXPECT_EQ(session_->waitForExit(), 0);
    } else {
      session_->sendSignal(signalNumber);
      EXPECT_EQ(session_->waitForExit(), 128 + signalNumber);
    }
    EXPECT_EQ(lastCursorShapeSet(session_->output()), "0");
  }
}

// With TERM unset, naming a terminal the terminfo database does not have, or
// naming one whose description cannot draw a screen, the basic description
// draws (8 colours, the bright ones bold) with the terminal in raw mode, and a
// line after the end, the whole row, says what would look better.
TEST_F(CursesTerminalTest, WithoutATerminalDescriptionTheBasicOneDraws) {
  struct Case {
    std::optional<std::string> term;
    std::string notice;
  };
  const Case cases[] = {
      {std::nullopt, "TERM is not set; TERM=xterm-256color would look better."},
      // A terminal described only on another machine (none is installed by that name).
      {"no-such-terminal",
       "TERM=no-such-terminal is not known here; TERM=xterm-256color would look better."},
      // Known, but without cursor addressing.
      {"dumb", "TERM=dumb cannot draw a screen; TERM=xterm-256color would look better."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term.value_or("(unset)"));
    VtermSessionOptions options;
    options.rows = 30;
    options.term = c.term;
    options.environment = {"TMUX=", "STY="};  // not inside a multiplexer
    startAfterShellLines(options);
    VtermSession& s = *session_;
    EXPECT_EQ(s.rowText(1), "probe ready ╔═╗ ☺♥ é         interactive");
    for (int background = 0; background < 8; ++background) {
      for (int foreground : {1, 9, 14}) {
        VtermSession::Cell cell = s.cell(8 + (background * 16 + foreground) / 80,
                                         1 + (background * 16 + foreground) % 80);
        EXPECT_EQ(cell.foreground, terminalColour(foreground & 7));
        EXPECT_EQ(cell.bold, foreground >= 8);
        EXPECT_EQ(cell.background, terminalColour(background));
      }
    }
    EXPECT_TRUE(s.cell(10, 1).blink);
    EXPECT_TRUE(s.cursorVisible());
    EXPECT_EQ(s.cursorRow(), 11);
    EXPECT_EQ(s.cursorColumn(), 5);
    EXPECT_FALSE(s.inLineMode());
    // Ctrl+C is a key, not a signal; 'f' fills row 12.
    s.sendCharacter('c', {.ctrl = true});
    EXPECT_EQ(nextReport(), "character 3");
    s.send("f");
    EXPECT_EQ(nextReport(), "character 102");
    session_->send("q");
    EXPECT_EQ(session_->waitForExit(), 0);
    EXPECT_EQ(s.rowText(1), "probe ready ╔═╗ ☺♥ é         interactive");
    EXPECT_EQ(s.cellText(25, 80), "Z");
    EXPECT_EQ(s.rowText(12), std::string(80, '#'));
    EXPECT_EQ(s.rowText(26), c.notice);
    EXPECT_TRUE(s.inLineMode());
    EXPECT_EQ(s.cursorRow(), 27);
    EXPECT_EQ(s.cursorColumn(), 1);
    reports_ = 0;
  }
}

TEST_F(CursesTerminalTest, SmallTerminalGetsAMessageUntilResized) {
  VtermSessionOptions options;
  options.rows = 20;
  options.columns = 70;
  start(options);
  ASSERT_TRUE(session_->waitForText("at least 80 columns by 24 rows")) << session_->screenText();
  session_->settle();
  EXPECT_TRUE(session_->screenContains("This one has 70 by 20."));
  EXPECT_FALSE(session_->screenContains("probe ready"));
  session_->resize(25, 80);
  ASSERT_TRUE(session_->waitForText("probe ready")) << session_->screenText();
  session_->settle();
  EXPECT_FALSE(session_->screenContains("at least 80 columns"));
  EXPECT_EQ(session_->cellText(25, 80), "Z");
}

// A terminal of 24 rows shows 24 of the screen's: the probe's screen holds
// something on both row 1 and row 25, and its cursor is on neither, so rows 2
// to 25 show, the cursor mark where it belongs among them.
TEST_F(CursesTerminalTest, TwentyFourRowsShowTwentyFourOfTheScreen) {
  VtermSessionOptions options;
  options.rows = 24;
  start(options);
  VtermSession& s = *session_;
  ASSERT_TRUE(s.waitForText("blink")) << s.screenText();
  s.settle();
  EXPECT_FALSE(s.screenContains("at least 80 columns"));
  EXPECT_EQ(s.rowText(1), "");
  EXPECT_EQ(s.rowText(9), "blink");
  EXPECT_EQ(s.cellText(24, 80), "Z");
  EXPECT_EQ(s.cursorRow(), 10);
  EXPECT_EQ(s.cursorColumn(), 5);
  s.send("x");
  EXPECT_EQ(nextReport(10), "character 120");
  EXPECT_EQ(s.rowText(23), "key 1: character 120");
  s.resize(25, 80);
  s.settle();
  EXPECT_EQ(s.rowText(1), "probe ready ╔═╗ ☺♥ é         interactive");
  EXPECT_EQ(s.cursorRow(), 11);
  s.resize(23, 80);
  ASSERT_TRUE(s.waitForText("This one has 80 by 23.")) << s.screenText();
}

// Keys typed while the message shows act on nothing the user can see: they
// are dropped with the bell, and the first key after the resize is the first
// the program gets. The break still ends the program.
TEST_F(CursesTerminalTest, KeysTypedWhileTooSmallAreDropped) {
  VtermSessionOptions options;
  options.rows = 30;
  options.columns = 70;
  start(options);
  VtermSession& s = *session_;
  ASSERT_TRUE(s.waitForText("at least 80 columns by 24 rows")) << s.screenText();
  s.settle();
  s.send("\ry\r");
  s.sendKey(Special::left);
  EXPECT_TRUE(s.waitFor([&] { return s.bells() >= 4; })) << s.bells() << " bells";
  s.resize(25, 80);
  ASSERT_TRUE(s.waitForText("probe ready")) << s.screenText();
  s.send("x");
  EXPECT_EQ(nextReport(), "character 120");
  EXPECT_FALSE(s.screenContains("key 2:"));

  s.resize(20, 70);
  ASSERT_TRUE(s.waitForText("at least 80 columns by 24 rows")) << s.screenText();
  s.sendCharacter('c', {.ctrl = true});
  s.resize(25, 80);
  EXPECT_EQ(nextReport(), "character 3");
}

// A resize while the program waits for a key or works is drawn at the next
// present: the message while the terminal is too small, then the whole screen
// again, cell for cell as before.
TEST_F(CursesTerminalTest, ResizesWhileWaitingAndWorking) {
  startAndWait();
  VtermSession& s = *session_;
  const std::string shown = s.screenText();
  s.resize(20, 70);
  ASSERT_TRUE(s.waitForText("This one has 70 by 20.")) << s.screenText();
  s.resize(30, 100);
  ASSERT_TRUE(s.waitForText("probe ready")) << s.screenText();
  s.settle();
  EXPECT_FALSE(s.screenContains("at least 80 columns"));
  EXPECT_EQ(s.cellText(25, 80), "Z");
  EXPECT_EQ(s.rowText(26), "");
  EXPECT_EQ(s.cursorRow(), 11);
  EXPECT_EQ(s.cursorColumn(), 5);
  s.resize(25, 80);
  s.settle();
  EXPECT_EQ(s.screenText(), shown);
  EXPECT_EQ(s.cell(1, 1).background, terminalColour(1));

  // 'u' counts to 20000 with an update for each step: resized meanwhile, to
  // too small and back.
  s.send("u");
  s.pump(std::chrono::milliseconds(5));
  s.resize(23, 80);
  s.pump(std::chrono::milliseconds(50));
  s.resize(25, 80);
  ASSERT_TRUE(s.waitFor([&] { return s.rowText(12) == "count 20000"; })) << s.screenText();
  EXPECT_EQ(nextReport(), "character 117");
  s.settle();
  EXPECT_FALSE(s.screenContains("at least 80 columns"));
  EXPECT_EQ(s.rowText(1), "probe ready ╔═╗ ☺♥ é         interactive");
  EXPECT_EQ(s.cellText(25, 80), "Z");
  session_->send("x");
  EXPECT_EQ(nextReport(), "character 120");
}

// A UTF-8 locale named that this host does not have still draws and types
// UTF-8 (through C.UTF-8), as the terminal sends and shows it.
TEST_F(CursesTerminalTest, AUtf8LocaleNotInstalledStillMeansUtf8) {
  for (const char* locale : {"xx_NOWHERE.UTF-8", "xx_NOWHERE.utf8"}) {
    SCOPED_TRACE(locale);
    VtermSessionOptions options;
    options.locale = locale;
    startAndWait(options);
    EXPECT_EQ(session_->rowText(1), "probe ready ╔═╗ ☺♥ é         interactive");
    session_->sendCharacter(U'é');
    EXPECT_EQ(nextReport(), "character 130");
    reports_ = 0;
  }
}

TEST_F(CursesTerminalTest, WithoutUtf8TheBoxesUseLineDrawing) {
  VtermSessionOptions options;
  options.locale = "C";
  startAndWait(options);
  VtermSession& s = *session_;
  // ╔═╗ become the terminal's single-line corners and line; é has no stand-in.
  EXPECT_EQ(s.cellText(1, 13), "┌");
  EXPECT_EQ(s.cellText(1, 14), "─");
  EXPECT_EQ(s.cellText(1, 15), "┐");
  EXPECT_EQ(s.cellText(1, 20), "?");
  EXPECT_EQ(s.cellText(3, 1), " ");
  EXPECT_EQ(s.cellText(3, 66), " ");
  EXPECT_EQ(s.cellText(3 + 196 / 64, 1 + 196 % 64), "─");
}

}  // namespace
}  // namespace platform
