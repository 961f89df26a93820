#include "platform/terminal/curses_keys.h"

#include <curses.h>

#include <string>

#include "keys/escape_sequence_keys.h"

namespace platform {
namespace {

using keys::Key;
using keys::KeyName;

// The key string of terminfo capability `name`, if the description has one
// that starts with Esc (the single bytes keep their control-code meaning).
const char* escapeString(const std::string& name) {
  const char* value = tigetstr(name.c_str());
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return nullptr;
  if (value[0] != '\x1b' || value[1] == '\0') return nullptr;
  return value;
}

struct NamedKey {
  const char* capability;
  Key key;
};

// The standard key capabilities, with the key each stands for. Shift with a
// key changes nothing; the keypad's corners are Home, PgUp, End and PgDn where
// they send strings of their own (not the keypad's, see addKeypadKeys).
const NamedKey kNamedKeys[] = {
    {"kcuu1", Key::named(KeyName::up)},      {"kcud1", Key::named(KeyName::down)},
    {"kcub1", Key::named(KeyName::left)},    {"kcuf1", Key::named(KeyName::right)},
    {"khome", Key::named(KeyName::home)},    {"kend", Key::named(KeyName::end)},
    {"kpp", Key::named(KeyName::pageUp)},    {"knp", Key::named(KeyName::pageDown)},
    {"kich1", Key::named(KeyName::insert)},  {"kdch1", Key::named(KeyName::del)},
    {"kcbt", Key::named(KeyName::shiftTab)}, {"kent", Key::character(13)},
    {"kri", Key::named(KeyName::up)},        {"kind", Key::named(KeyName::down)},
    {"kLFT", Key::named(KeyName::left)},     {"kRIT", Key::named(KeyName::right)},
    {"kHOM", Key::named(KeyName::home)},     {"kEND", Key::named(KeyName::end)},
    {"kPRV", Key::named(KeyName::pageUp)},   {"kNXT", Key::named(KeyName::pageDown)},
    {"kIC", Key::named(KeyName::insert)},    {"kDC", Key::named(KeyName::del)},
    {"ka1", Key::named(KeyName::home)},      {"ka3", Key::named(KeyName::pageUp)},
    {"kc1", Key::named(KeyName::end)},       {"kc3", Key::named(KeyName::pageDown)},
    {"kb2", Key::named(KeyName::unknown)},   {"kf0", Key::named(KeyName::unknown)},
};

// The extended names of the cursor-keypad keys; a digit 2 to 8 after the name
// gives the xterm modifier (kLFT5 is Ctrl+Left), and kUP and kDN alone are
// Shift with Up and Down.
constexpr struct {
  const char* name;
  KeyName plain;
} kModifiedKeys[] = {
    {"kLFT", KeyName::left},   {"kRIT", KeyName::right},    {"kUP", KeyName::up},
    {"kDN", KeyName::down},    {"kHOM", KeyName::home},     {"kEND", KeyName::end},
    {"kPRV", KeyName::pageUp}, {"kNXT", KeyName::pageDown}, {"kIC", KeyName::insert},
    {"kDC", KeyName::del},
};

// Function keys past F12 follow xterm's numbering here (F13 to F24 are
// Shift+F1 to F12, F25 to F36 Ctrl+F1 to F12, and so on). Descriptions of the
// VT220 line number them otherwise (rxvt's F21 is Shift+F11), so where the
// standard table knows the bytes, it says which key sends them.
constexpr int kLastFunctionKey = 63;
constexpr int kFunctionKeysPerModifier = 12;

}  // namespace

keys::KeySequenceTable describedKeySequences() {
  keys::KeySequenceTable table = keys::standardKeySequences();
  for (const NamedKey& named : kNamedKeys) {
    if (const char* bytes = escapeString(named.capability)) table.add(bytes, named.key);
  }
  for (const auto& key : kModifiedKeys) {
    if (key.plain == KeyName::up || key.plain == KeyName::down) {
      if (const char* bytes = escapeString(key.name)) table.add(bytes, Key::named(key.plain));
    }
    for (int modifier = 2; modifier <= 8; ++modifier) {
      if (const char* bytes = escapeString(key.name + std::to_string(modifier))) {
        table.add(bytes, keys::navigationKeyWithModifier(key.plain, modifier));
      }
    }
  }
  for (int number = 1; number <= kLastFunctionKey; ++number) {
    const char* bytes = escapeString("kf" + std::to_string(number));
    if (bytes == nullptr) continue;
    if (number <= kFunctionKeysPerModifier) {
      table.add(bytes, keys::functionKeyWithModifier(number, 1));
    } else if (!table.find(bytes)) {
      int shifted = (number - 1) % kFunctionKeysPerModifier + 1;
      table.add(bytes, keys::functionKeyWithModifier(shifted, 2));
    }
  }
  // The keypad types its digits and signs whatever the description says.
  keys::addKeypadKeys(table);
  return table;
}

}  // namespace platform
