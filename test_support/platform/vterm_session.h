#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How VtermSession starts its program.
struct VtermSessionOptions {
  int rows = 25;
  int columns = 80;
  // TERM for the program (std::nullopt leaves it unset); the terminfo entry decides which
  // escape sequences it sends, and libvterm understands xterm's.
  std::optional<std::string> term = "xterm-256color";
  // LANG and LC_ALL for the program.
  std::string locale = "C.UTF-8";
  // Further "NAME=value" settings; the rest of the environment is inherited
  // (without COLUMNS and LINES).
  std::vector<std::string> environment;
  // Where the program starts; empty for the test's own directory.
  std::string workingDirectory;
  // Whether the emulator has an alternate screen (smcup/rmcup), as xterm does.
  bool alternateScreen = true;
};

// Modifier keys held with a key typed through VtermSession.
struct VtermKeyModifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

// A command run on a pseudo-terminal whose output is fed to a terminal
// emulator (libvterm), for tests that look at a full-screen program as a person
// sees it: the glyph and colours of each cell, the cursor, and what is left on
// the screen once the program has ended.
//
//   VtermSession session({"/path/to/readfil5"}, {.workingDirectory = dir});
//   ASSERT_TRUE(session.waitForText("Enter the name"));
//   session.send("mylist\r");
//   session.sendKey(VtermSession::SpecialKey::left, {.ctrl = true});
//   EXPECT_EQ(session.rowText(10), "...");
//   EXPECT_EQ(session.cell(1, 1).foreground, 14);
//   EXPECT_EQ(session.waitForExit(), 0);
//
// Rows and columns count from 1. Nothing runs in the background: the screen
// only moves on inside pump(), waitFor...() and waitForExit(), which read what
// the program wrote. The emulator answers the program's terminal queries.
class VtermSession {
 public:
  using Options = VtermSessionOptions;

  // A colour as the program set it: one of the 256 indexed colours, or the
  // terminal's default (-1).
  struct Cell {
    std::string text = " ";  // UTF-8 of the glyph; a blank for an empty cell
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
  };

  // Keys that are not characters. The emulator sends the bytes an xterm would
  // send in the mode the program put it in (curses asks for application
  // cursor keys, so Up is "ESC O A" then), with xterm's modifier encoding
  // (Ctrl+Left is "ESC [ 1 ; 5 D").
  enum class SpecialKey {
    enter,
    tab,
    backspace,
    escape,
    up,
    down,
    left,
    right,
    insert,
    del,
    home,
    end,
    pageUp,
    pageDown,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
  };
  using Modifiers = VtermKeyModifiers;

  // Starts `command` (argv[0] is looked up in PATH when it has no slash).
  // Throws std::runtime_error when the pseudo-terminal cannot be made.
  explicit VtermSession(std::vector<std::string> command, Options options = {});
  // Ends the program (SIGKILL) if it still runs.
  ~VtermSession();
  VtermSession(const VtermSession&) = delete;
  VtermSession& operator=(const VtermSession&) = delete;

  // Types bytes at the program, as they are.
  void send(std::string_view bytes);
  // Presses a key, with modifiers (see SpecialKey).
  void sendKey(SpecialKey key, Modifiers modifiers = {});
  // Presses a key of the numeric keypad: '0' to '9', '.', '+', '-', '*', '/',
  // or '\r' for its Enter. The emulator sends what an xterm sends in the keypad
  // mode the program set: the character itself, or ESC O and a letter in
  // application mode.
  void sendKeypadKey(char key);
  // Types a character with modifiers: Ctrl+C is sendCharacter('c', {.ctrl =
  // true}) (byte 3), Alt+X is ESC and 'x'.
  void sendCharacter(char32_t character, Modifiers modifiers = {});

  // Reads what the program writes for `duration` (or until it has ended).
  void pump(std::chrono::milliseconds duration);
  // Reads what the program has written so far, without waiting for more.
  void readWritten();
  // Reads until `condition` holds; false if it still does not after `timeout`.
  bool waitFor(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Waits until `text` shows anywhere on the screen (within one row).
  bool waitForText(std::string_view text,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Reads until the screen has not changed for `quiet`.
  void settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(150),
              std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // Waits for the program to end; its exit status, 128 + the signal number when
  // a signal ended it, empty when it still runs after `timeout`.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool running() const;
  int pid() const;
  void sendSignal(int signalNumber);
  // Changes the terminal's size (the program gets SIGWINCH).
  void resize(int rows, int columns);

  int rows() const;
  int columns() const;
  Cell cell(int row, int column) const;
  std::string cellText(int row, int column) const { return cell(row, column).text; }
  // The row's cells as UTF-8, trailing blanks removed.
  std::string rowText(int row) const;
  // Every row's text, each ended by a line feed.
  std::string screenText() const;
  bool screenContains(std::string_view text) const;

  int cursorRow() const;
  int cursorColumn() const;
  bool cursorVisible() const;
  // "block", "underline" or "bar", as the program last set it.
  std::string cursorShape() const;
  bool cursorBlinking() const;
  bool onAlternateScreen() const;
  // Whether the pseudo-terminal reads lines and echoes them again, as a shell
  // leaves it and a full-screen program must give it back.
  bool inLineMode() const;
  int bells() const;
  // Every byte the program wrote, for messages when a check fails.
  const std::string& output() const;
  // Whether the program last asked for the application cursor keys (DECCKM),
  // as a terminal puts it: Up then sends "ESC O A" rather than "ESC [ A".
  bool applicationCursorKeys() const;

  // The session's insides (emulator, pseudo-terminal, child), kept out of
  // this header.
  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace platform
