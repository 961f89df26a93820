#include "platform/curses_keys.h"

#include <curses.h>

#include <string>

#include "platform/cp437_glyphs.h"
#include "platform/escape_sequence_keys.h"

namespace platform {
namespace {

// Terminfo's extended names of the cursor-keypad keys; a digit 2 to 8 after
// the name gives the xterm modifier (kLFT5 is Ctrl+Left).
struct ExtendedKey {
  const char* name;
  KeyName plain;
};
constexpr ExtendedKey kExtendedKeys[] = {
    {"kLFT", KeyName::left},   {"kRIT", KeyName::right},    {"kUP", KeyName::up},
    {"kDN", KeyName::down},    {"kHOM", KeyName::home},     {"kEND", KeyName::end},
    {"kPRV", KeyName::pageUp}, {"kNXT", KeyName::pageDown}, {"kIC", KeyName::insert},
    {"kDC", KeyName::del},
};

}  // namespace

CursesKeyMap::CursesKeyMap() {
  for (const ExtendedKey& key : kExtendedKeys) {
    for (int modifier = 2; modifier <= 8; ++modifier) {
      std::string name = key.name + std::to_string(modifier);
      const char* sequence = tigetstr(name.c_str());
      if (sequence == nullptr || sequence == reinterpret_cast<const char*>(-1)) continue;
      int code = key_defined(sequence);
      if (code <= 0) continue;
      extended_.emplace(code, navigationKeyWithModifier(key.plain, modifier));
    }
  }
}

Key CursesKeyMap::forKeyCode(int code) const {
  switch (code) {
    case KEY_UP:
    case KEY_SR:  // Shift+Up
      return Key::named(KeyName::up);
    case KEY_DOWN:
    case KEY_SF:  // Shift+Down
      return Key::named(KeyName::down);
    case KEY_LEFT:
    case KEY_SLEFT:
      return Key::named(KeyName::left);
    case KEY_RIGHT:
    case KEY_SRIGHT:
      return Key::named(KeyName::right);
    case KEY_HOME:
    case KEY_SHOME:
    case KEY_A1:
      return Key::named(KeyName::home);
    case KEY_END:
    case KEY_SEND:
    case KEY_C1:
      return Key::named(KeyName::end);
    case KEY_PPAGE:
    case KEY_SPREVIOUS:
    case KEY_A3:
      return Key::named(KeyName::pageUp);
    case KEY_NPAGE:
    case KEY_SNEXT:
    case KEY_C3:
      return Key::named(KeyName::pageDown);
    case KEY_IC:
    case KEY_SIC:
      return Key::named(KeyName::insert);
    case KEY_DC:
    case KEY_SDC:
      return Key::named(KeyName::del);
    case KEY_BTAB:
      return Key::named(KeyName::shiftTab);
    case KEY_BACKSPACE:
      return Key::character(8);
    case KEY_ENTER:
      return Key::character(13);
    case KEY_BREAK:
      return Key::named(KeyName::ctrlBreak);
    default:
      break;
  }
  // xterm numbers F13 to F24 as Shift+F1 to F12, F25 to F36 as Ctrl+F1 to F12,
  // and so on through Ctrl+Shift, Alt and Alt+Shift.
  if (code >= KEY_F(1) && code <= KEY_F(12)) {
    return Key::named(KeyName::function, static_cast<std::uint8_t>(code - KEY_F0));
  }
  if (code > KEY_F(12) && code <= KEY_F(63)) {
    int number = (code - KEY_F(1)) % 12 + 1;
    return Key::named(KeyName::modifiedFunction, static_cast<std::uint8_t>(number));
  }
  if (auto found = extended_.find(code); found != extended_.end()) return found->second;
  return Key::named(KeyName::unknown);
}

Key CursesKeyMap::forCharacter(unsigned int character) {
  if (character == 0) return Key::named(KeyName::ctrl2);
  if (character == 127) return Key::character(8);
  if (character < 128) return Key::character(static_cast<std::uint8_t>(character));
  // Only the codes 128 to 255 can be typed as the glyph itself: the pictures of
  // the control codes (♥ is 3, Ctrl+C) stay pictures.
  std::optional<std::uint8_t> code = cp437CodeFor(static_cast<char32_t>(character));
  if (code && *code >= 128) return Key::character(*code);
  return Key::named(KeyName::unknown);
}

}  // namespace platform
