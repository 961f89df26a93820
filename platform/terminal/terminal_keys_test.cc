// The bytes that tmux, GNU screen, xterm, rxvt and the Linux console send for
// the keys of the line editor's key table, typed at the interactive front end
// under TERM values whose descriptions do and do not list them: each must come
// out as the same key. The probe (tools/terminal_probe.cc) reports each key it
// gets.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "test_support/platform/terminal_probe_test_support.h"
#include "test_support/platform/vterm_session.h"

namespace platform {
namespace {

// One key press: the bytes a terminal sends for it, in its normal mode and
// with application cursor keys (when they differ), and the key the probe must
// report. `termReports` gives another report under particular TERM values.
struct Press {
  std::string label;
  std::string bytes;
  std::string report;
  std::string applicationBytes = {};
  std::vector<std::pair<std::string, std::string>> termReports = {};
};

using Presses = std::vector<Press>;

std::string number(int value) { return std::to_string(value); }

void add(Presses& to, const Presses& more) { to.insert(to.end(), more.begin(), more.end()); }

// The numeric keypad types its digits and signs, as a PC keypad with Num Lock
// on, in normal mode (as themselves) and in application mode (ESC O and a
// letter), whatever the description calls those strings.
Presses keypadPresses() {
  const Presses presses = {
      {"keypad 0", "0", "character 48"},
      {"keypad 0 (app)", "\x1bOp", "character 48"},
      {"keypad 1", "1", "character 49"},
      {"keypad 1 (app)", "\x1bOq", "character 49"},
      {"keypad 2", "2", "character 50"},
      {"keypad 2 (app)", "\x1bOr", "character 50"},
      {"keypad 3", "3", "character 51"},
      {"keypad 3 (app)", "\x1bOs", "character 51"},
      {"keypad 4", "4", "character 52"},
      {"keypad 4 (app)", "\x1bOt", "character 52"},
      {"keypad 5", "5", "character 53"},
      {"keypad 5 (app)", "\x1bOu", "character 53"},
      {"keypad 6", "6", "character 54"},
      {"keypad 6 (app)", "\x1bOv", "character 54"},
      {"keypad 7", "7", "character 55"},
      {"keypad 7 (app)", "\x1bOw", "character 55"},
      {"keypad 8", "8", "character 56"},
      {"keypad 8 (app)", "\x1bOx", "character 56"},
      {"keypad 9", "9", "character 57"},
      {"keypad 9 (app)", "\x1bOy", "character 57"},
      {"keypad .", ".", "character 46"},
      {"keypad . (app)", "\x1bOn", "character 46"},
      {"keypad +", "+", "character 43"},
      {"keypad + (app)", "\x1bOk", "character 43"},
      {"keypad -", "-", "character 45"},
      {"keypad - (app)", "\x1bOm", "character 45"},
      {"keypad *", "*", "character 42"},
      {"keypad * (app)", "\x1bOj", "character 42"},
      {"keypad /", "/", "character 47"},
      {"keypad / (app)", "\x1bOo", "character 47"},
      {"keypad Enter (app)", "\x1bOM", "character 13"},
  };
  return presses;
}

// What every terminal sends alike: characters, control codes, Alt as Esc and
// the key.
Presses commonPresses() {
  Presses presses = {
      {"a", "a", "character 97"},
      {"~", "~", "character 126"},
      {"é", "\xc3\xa9", "character 130"},
      {"═", "\xe2\x95\x90", "character 205"},
      {"€ (no glyph of the code page)", "\xe2\x82\xac", "unknown 0"},
      {"Enter", "\r", "character 13"},
      {"Ctrl+J", "\n", "character 10"},
      {"Tab", "\t", "character 9"},
      {"Backspace", "\x7f", "character 8"},
      {"Esc", "\x1b", "character 27"},
      {"Ctrl+\\", "\x1c", "character 28"},
      {"Ctrl+]", "\x1d", "character 29"},
      {"Ctrl+^", "\x1e", "character 30"},
      {"Ctrl+_", "\x1f", "character 31"},
      {"Ctrl+2", std::string(1, '\0'), "ctrl2 0"},
      {"Alt+x", "\x1bx", "altCharacter 120"},
      {"Alt+Shift+x", "\x1bX", "altCharacter 88"},
      {"Alt+7",
       "\x1b"
       "7",
       "altCharacter 55"},
      {"Alt+,", "\x1b,", "unknown 0"},
      {"Alt+Space", "\x1b ", "unknown 0"},
      {"Alt+Backspace", "\x1b\x7f", "unknown 0"},
      {"Alt+Enter", "\x1b\r", "unknown 0"},
      {"Alt+Esc", "\x1b\x1b", "unknown 0"},
  };
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    presses.push_back({std::string("Ctrl+") + letter, std::string(1, letter - '@'),
                       "character " + number(letter - '@')});
  }
  add(presses, keypadPresses());
  return presses;
}

Presses arrows(const std::string& normal, const std::string& application) {
  return {
      {"Up", normal + "A", "up 0", application + "A"},
      {"Down", normal + "B", "down 0", application + "B"},
      {"Right", normal + "C", "right 0", application + "C"},
      {"Left", normal + "D", "left 0", application + "D"},
  };
}

// The arrows and the VT220's editing keys, alike on every terminal here but
// for Home and End.
Presses vt220Keys(const Press& home, const Press& end) {
  Presses presses = arrows("\x1b[", "\x1bO");
  add(presses, {
                   {"Ins", "\x1b[2~", "insert 0"},
                   {"Del", "\x1b[3~", "del 0"},
                   {"PgUp", "\x1b[5~", "pageUp 0"},
                   {"PgDn", "\x1b[6~", "pageDown 0"},
                   home,
                   end,
                   {"Shift+Tab", "\x1b[Z", "shiftTab 0"},
               });
  return presses;
}

// The VT220 numbers of F1 to F20 in "ESC [ n ~"; F13 to F20 are Shift+F3
// to Shift+F10 on rxvt and the Linux console.
int vt220Number(int key) {
  constexpr int kNumbers[20] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21,
                                23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
  return kNumbers[key - 1];
}

// The VT220's F1 to F12 (the Linux console's F1 to F5 are ESC [ [ A to E),
// and its F13 to F20 for Shift+F3 to Shift+F10.
Presses functionKeys(bool linuxConsole) {
  Presses presses;
  for (int key = 1; key <= 12; ++key) {
    std::string bytes = linuxConsole && key <= 5
                            ? std::string("\x1b[[") + static_cast<char>('A' + key - 1)
                            : "\x1b[" + number(vt220Number(key)) + "~";
    presses.push_back({std::string("F") + number(key), bytes, "function " + number(key)});
    if (key >= 3 && key <= 10) {
      presses.push_back({"Shift+F" + number(key), "\x1b[" + number(vt220Number(key + 10)) + "~",
                         "modifiedFunction " + number(key)});
    }
  }
  return presses;
}

// xterm's function keys with its modifier parameter (1 for none).
std::string xtermFunctionKey(int key, int modifier) {
  if (key <= 4) {
    char letter = static_cast<char>('P' + key - 1);
    if (modifier == 1) return std::string("\x1bO") + letter;
    return "\x1b[1;" + number(modifier) + letter;
  }
  if (modifier == 1) return "\x1b[" + number(vt220Number(key)) + "~";
  return "\x1b[" + number(vt220Number(key)) + ";" + number(modifier) + "~";
}

// The keys of xterm (libvterm sends the same) and of tmux and screen, which
// send xterm's modified keys; they differ in Home and End only.
Presses xtermLikeKeys(const std::string& home, const std::string& end,
                      const std::string& applicationHome, const std::string& applicationEnd) {
  Presses presses =
      vt220Keys({"Home", home, "home 0", applicationHome}, {"End", end, "end 0", applicationEnd});
  add(presses, {
                   {"Shift+Left", "\x1b[1;2D", "left 0"},
                   {"Shift+Home", "\x1b[1;2H", "home 0"},
                   {"Ctrl+Left", "\x1b[1;5D", "ctrlLeft 0"},
                   {"Ctrl+Right", "\x1b[1;5C", "ctrlRight 0"},
                   {"Ctrl+Home", "\x1b[1;5H", "ctrlHome 0"},
                   {"Ctrl+End", "\x1b[1;5F", "ctrlEnd 0"},
                   {"Ctrl+PgUp", "\x1b[5;5~", "ctrlPageUp 0"},
                   {"Ctrl+PgDn", "\x1b[6;5~", "ctrlPageDown 0"},
                   {"Ctrl+Up", "\x1b[1;5A", "unknown 0"},
                   {"Ctrl+Del", "\x1b[3;5~", "unknown 0"},
                   {"Alt+Left", "\x1b[1;3D", "unknown 0"},
                   {"Alt+Home", "\x1b[1;3H", "unknown 0"},
               });
  for (int key = 1; key <= 12; ++key) {
    const std::string name = "F" + number(key);
    presses.push_back({name, xtermFunctionKey(key, 1), "function " + number(key)});
    for (auto [modifier, held] : {std::pair{2, "Shift+"}, {5, "Ctrl+"}, {3, "Alt+"}}) {
      presses.push_back({std::string(held).append(name), xtermFunctionKey(key, modifier),
                         "modifiedFunction " + number(key)});
    }
  }
  return presses;
}

Presses xtermKeys() { return xtermLikeKeys("\x1b[H", "\x1b[F", "\x1bOH", "\x1bOF"); }

// tmux sends Home and End as ESC [ 1 ~ and ESC [ 4 ~ whatever the mode, and
// screen passes what tmux or xterm send, its own Home and End being the same.
Presses multiplexerKeys() { return xtermLikeKeys("\x1b[1~", "\x1b[4~", "\x1b[1~", "\x1b[4~"); }

Presses rxvtKeys() {
  Presses presses = vt220Keys({"Home", "\x1b[7~", "home 0"}, {"End", "\x1b[8~", "end 0"});
  add(presses, {
                   {"Shift+Up", "\x1b[a", "up 0"},
                   {"Shift+Left", "\x1b[d", "left 0"},
                   {"Shift+Home", "\x1b[7$", "home 0"},
                   {"Shift+Del", "\x1b[3$", "del 0"},
                   {"Ctrl+Left", "\x1bOd", "ctrlLeft 0"},
                   {"Ctrl+Right", "\x1bOc", "ctrlRight 0"},
                   {"Ctrl+Up", "\x1bOa", "unknown 0"},
                   {"Ctrl+Home", "\x1b[7^", "ctrlHome 0"},
                   {"Ctrl+End", "\x1b[8^", "ctrlEnd 0"},
                   {"Ctrl+PgUp", "\x1b[5^", "ctrlPageUp 0"},
                   {"Ctrl+PgDn", "\x1b[6^", "ctrlPageDown 0"},
                   {"Alt+Left", "\x1b\x1b[D", "unknown 0", "\x1b\x1bOD"},
                   // Shift+F1 and Shift+F2 send what F11 and F12 send.
                   {"Shift+F11", "\x1b[23$", "modifiedFunction 11"},
                   {"Shift+F12", "\x1b[24$", "modifiedFunction 12"},
               });
  add(presses, functionKeys(false));
  for (int key = 1; key <= 12; ++key) {
    std::string plain = "\x1b[" + number(vt220Number(key)) + "~";
    presses.push_back({"Ctrl+F" + number(key), "\x1b[" + number(vt220Number(key)) + "^",
                       "modifiedFunction " + number(key)});
    presses.push_back({"Alt+F" + number(key), "\x1b" + plain, "modifiedFunction " + number(key)});
  }
  return presses;
}

// The Linux console sends no modifiers with the cursor keys (Ctrl+Left is
// Left there), switches consoles with Alt+F1 to F10, and sends F1 to F5 as
// ESC [ [ A to E.
Presses linuxConsoleKeys() {
  Presses presses = vt220Keys({"Home", "\x1b[1~", "home 0"}, {"End", "\x1b[4~", "end 0"});
  add(presses, {
                   // Esc Tab is what the description lists for Shift+Tab;
                   // elsewhere it is Alt+Tab, no key of the table.
                   {"Shift+Tab (Esc Tab)", "\x1b\t", "unknown 0", {}, {{"linux", "shiftTab 0"}}},
               });
  add(presses, functionKeys(true));
  return presses;
}

struct TerminalSetup {
  const char* terminal;
  const char* term;  // nullptr: TERM unset
};

void PrintTo(const TerminalSetup& setup, std::ostream* out) {
  *out << setup.terminal << " with TERM=" << (setup.term == nullptr ? "(unset)" : setup.term);
}

Presses pressesOf(const std::string& terminal) {
  Presses presses = commonPresses();
  if (terminal == "xterm") add(presses, xtermKeys());
  if (terminal == "tmux" || terminal == "screen") add(presses, multiplexerKeys());
  if (terminal == "rxvt") add(presses, rxvtKeys());
  if (terminal == "linux") add(presses, linuxConsoleKeys());
  return presses;
}

class TerminalKeysTest : public ::testing::TestWithParam<TerminalSetup> {};

TEST_P(TerminalKeysTest, EveryKeyOfTheKeyTableComesOutAsItself) {
  const TerminalSetup& setup = GetParam();
  VtermSessionOptions options;
  options.term = setup.term == nullptr ? std::nullopt : std::optional<std::string>(setup.term);
  VtermSession session({TERMINAL_PROBE_PATH}, options);
  // The probe says "interactive" on its first row once that front end runs.
  ASSERT_TRUE(session.waitForText("interactive")) << session.screenText();
  session.settle();
  const bool application = session.applicationCursorKeys();
  const std::string term = setup.term == nullptr ? "" : setup.term;
  int reports = 0;
  for (const Press& press : pressesOf(setup.terminal)) {
    std::string report = press.report;
    for (const auto& [under, other] : press.termReports) {
      if (under == term) report = other;
    }
    const std::string& bytes =
        application && !press.applicationBytes.empty() ? press.applicationBytes : press.bytes;
    session.send(bytes);
    EXPECT_EQ(probeReport(session, ++reports), report)
        << press.label << (application ? " (application cursor keys)" : "");
  }
}

std::string setupName(const ::testing::TestParamInfo<TerminalSetup>& info) {
  std::string name = std::string(info.param.terminal) + "_TERM_" +
                     (info.param.term == nullptr ? "unset" : info.param.term);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalKeysTest,
    ::testing::Values(TerminalSetup{"xterm", "xterm-256color"}, TerminalSetup{"xterm", "xterm"},
                      TerminalSetup{"xterm", "vt220"}, TerminalSetup{"xterm", "vt100"},
                      TerminalSetup{"xterm", nullptr}, TerminalSetup{"xterm", "no-such-terminal"},
                      TerminalSetup{"tmux", "tmux-256color"}, TerminalSetup{"tmux", "screen"},
                      TerminalSetup{"tmux", "xterm-256color"}, TerminalSetup{"screen", "screen"},
                      TerminalSetup{"screen", "screen-256color"},
                      TerminalSetup{"rxvt", "rxvt-unicode-256color"}, TerminalSetup{"rxvt", "rxvt"},
                      TerminalSetup{"rxvt", "xterm-256color"}, TerminalSetup{"linux", "linux"},
                      TerminalSetup{"linux", nullptr}),
    setupName);

}  // namespace
}  // namespace platform
