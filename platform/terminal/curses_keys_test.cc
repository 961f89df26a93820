#include "platform/terminal/curses_keys.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <string>

namespace platform {
namespace {

using keys::Key;
using keys::KeyName;

Key named(KeyName name, int code = 0) { return Key::named(name, static_cast<std::uint8_t>(code)); }

// The key sequences of terminal `name` as the interactive front end makes them.
keys::KeySequenceTable sequencesOf(const char* name) {
  int status = 0;
  EXPECT_EQ(setupterm(name, STDOUT_FILENO, &status), OK) << name;
  keys::KeySequenceTable table = describedKeySequences();
  del_curterm(cur_term);
  return table;
}

TEST(DescribedKeySequences, TheDescriptionAddsToTheStandardSequencesAndWins) {
  struct Case {
    const char* term;
    std::string bytes;
    std::optional<Key> key;
  };
  const Case cases[] = {
      // Listed by the description, and the same in the standard table.
      {"xterm-256color", "\x1b[1;5D", named(KeyName::ctrlLeft)},
      {"xterm-256color", "\x1bOH", named(KeyName::home)},
      // Not listed, known all the same.
      {"screen", "\x1b[1;5D", named(KeyName::ctrlLeft)},
      {"screen", "\x1b[1;5H", named(KeyName::ctrlHome)},
      {"xterm-256color", "\x1b[1~", named(KeyName::home)},
      // Where the description differs it wins: the Linux console's Esc Tab is
      // Shift+Tab.
      {"linux", "\x1b\t", named(KeyName::shiftTab)},
      {"rxvt", "\x1bOD", named(KeyName::ctrlLeft)},  // Ctrl+Shift+Left there
      // F13 and above name no key of their own: rxvt's F21 is Shift+F11.
      {"rxvt", "\x1b[23$", named(KeyName::modifiedFunction, 11)},
      {"rxvt-unicode-256color", "\x1b[7^", named(KeyName::ctrlHome)},
      {"xterm-256color", "\x1b[1;2P", named(KeyName::modifiedFunction, 1)},
  };
  for (const Case& c : cases) {
    keys::KeySequenceTable table = sequencesOf(c.term);
    std::optional<Key> key = table.find(c.bytes);
    ASSERT_TRUE(key.has_value()) << c.term << " " << c.bytes.substr(1);
    EXPECT_EQ(*key, *c.key) << c.term << " " << c.bytes.substr(1);
  }
}

// The numeric keypad in application mode types its digits and signs, as a PC
// keypad with Num Lock on, under descriptions that name its keys otherwise
// (xterm's 7 is Home there, a VT100's 4 is F5) and under those that do not.
TEST(DescribedKeySequences, TheKeypadTypesItsDigitsAndSigns) {
  const std::string keypad = "pqrstuvwxyjkmnolMX";
  const std::string typed = "0123456789*+-./,\r=";
  for (const char* term : {"xterm", "xterm-256color", "vt100", "vt220", "rxvt",
                           "rxvt-unicode-256color", "linux", "screen", "tmux-256color"}) {
    keys::KeySequenceTable table = sequencesOf(term);
    for (std::size_t i = 0; i < keypad.size(); ++i) {
      std::optional<Key> key = table.find(std::string("\x1bO") + keypad[i]);
      ASSERT_TRUE(key.has_value()) << term << " O" << keypad[i];
      EXPECT_EQ(*key, Key::character(static_cast<std::uint8_t>(typed[i])))
          << term << " O" << keypad[i];
    }
  }
}

}  // namespace
}  // namespace platform
