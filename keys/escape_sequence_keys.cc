#include "keys/escape_sequence_keys.h"

#include <string>

namespace keys {
namespace {

const std::string kCsi = "\x1b[";
const std::string kSs3 = "\x1bO";

// The xterm modifier parameter is 1 plus a bit set: 1 Shift, 2 Alt, 4 Ctrl.
struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  bool any() const { return shift || alt || ctrl; }
};

Modifiers modifiersFrom(int parameter) {
  if (parameter < 2) return {};
  int bits = parameter - 1;
  return Modifiers{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

constexpr int kShift = 2;
constexpr int kCtrl = 5;
constexpr int kCtrlShift = 6;
// The modifier parameters a key can carry: Shift, Alt, Ctrl and their mixes.
constexpr int kFirstModifier = 2;
constexpr int kLastModifier = 8;

// A cursor-keypad key with modifiers: Shift alone changes nothing, Ctrl gives
// the Ctrl variant where the keyboard has one, anything else is unknown.
Key navigationKey(KeyName plain, Modifiers modifiers) {
  if (modifiers.alt) return Key::named(KeyName::unknown);
  if (!modifiers.ctrl) return Key::named(plain);
  switch (plain) {
    case KeyName::left:
      return Key::named(KeyName::ctrlLeft);
    case KeyName::right:
      return Key::named(KeyName::ctrlRight);
    case KeyName::home:
      return Key::named(KeyName::ctrlHome);
    case KeyName::end:
      return Key::named(KeyName::ctrlEnd);
    case KeyName::pageUp:
      return Key::named(KeyName::ctrlPageUp);
    case KeyName::pageDown:
      return Key::named(KeyName::ctrlPageDown);
    default:
      return Key::named(KeyName::unknown);
  }
}

Key functionKey(int number, Modifiers modifiers) {
  auto code = static_cast<std::uint8_t>(number);
  return modifiers.any() ? Key::named(KeyName::modifiedFunction, code)
                         : Key::named(KeyName::function, code);
}

// The keys of the letter after "ESC [", "ESC O" or "ESC [ 1 ; m".
struct LetterKey {
  char letter;
  KeyName navigation;  // or `function` for F1 to F4
  int functionNumber;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', KeyName::up, 0},       {'B', KeyName::down, 0},     {'C', KeyName::right, 0},
    {'D', KeyName::left, 0},     {'H', KeyName::home, 0},     {'F', KeyName::end, 0},
    {'P', KeyName::function, 1}, {'Q', KeyName::function, 2}, {'R', KeyName::function, 3},
    {'S', KeyName::function, 4},
};

Key letterKey(const LetterKey& key, Modifiers modifiers) {
  if (key.navigation == KeyName::function) return functionKey(key.functionNumber, modifiers);
  return navigationKey(key.navigation, modifiers);
}

// The "ESC [ n ~" keys, by n. 25 to 34 are the VT220's F13 to F20, which
// rxvt and the Linux console send for Shift+F3 to Shift+F10 (Shift+F1 and
// Shift+F2 send F11 and F12 there).
struct TildeKey {
  int number;
  KeyName navigation;  // or `function`
  int functionNumber;
  bool shifted;
};
constexpr TildeKey kTildeKeys[] = {
    {1, KeyName::home, 0, false},       {2, KeyName::insert, 0, false},
    {3, KeyName::del, 0, false},        {4, KeyName::end, 0, false},
    {5, KeyName::pageUp, 0, false},     {6, KeyName::pageDown, 0, false},
    {7, KeyName::home, 0, false},       {8, KeyName::end, 0, false},
    {11, KeyName::function, 1, false},  {12, KeyName::function, 2, false},
    {13, KeyName::function, 3, false},  {14, KeyName::function, 4, false},
    {15, KeyName::function, 5, false},  {17, KeyName::function, 6, false},
    {18, KeyName::function, 7, false},  {19, KeyName::function, 8, false},
    {20, KeyName::function, 9, false},  {21, KeyName::function, 10, false},
    {23, KeyName::function, 11, false}, {24, KeyName::function, 12, false},
    {25, KeyName::function, 3, true},   {26, KeyName::function, 4, true},
    {28, KeyName::function, 5, true},   {29, KeyName::function, 6, true},
    {31, KeyName::function, 7, true},   {32, KeyName::function, 8, true},
    {33, KeyName::function, 9, true},   {34, KeyName::function, 10, true},
};

Key tildeKey(const TildeKey& key, Modifiers modifiers) {
  if (key.navigation != KeyName::function) return navigationKey(key.navigation, modifiers);
  if (key.shifted) modifiers.shift = true;
  return functionKey(key.functionNumber, modifiers);
}

// The numeric keypad in application mode: ESC O and a letter per key.
constexpr struct {
  char letter;
  char typed;
} kKeypadKeys[] = {
    {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'},
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'},
    {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'}, {'X', '='},
};

}  // namespace

Key navigationKeyWithModifier(KeyName plain, int modifierParameter) {
  return navigationKey(plain, modifiersFrom(modifierParameter));
}

void addKeypadKeys(KeySequenceTable& table) {
  table.add(kSs3 + "M", Key::character(13));  // keypad Enter
  for (const auto& key : kKeypadKeys) {
    table.add(kSs3 + key.letter, Key::character(static_cast<std::uint8_t>(key.typed)));
  }
}

Key functionKeyWithModifier(int number, int modifierParameter) {
  return functionKey(number, modifiersFrom(modifierParameter));
}

Key withAlt(Key key) {
  switch (key.name) {
    case KeyName::character: {
      char c = static_cast<char>(key.code);
      bool letterOrDigit =
          (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
      if (key.code < 128 && letterOrDigit) return Key::named(KeyName::altCharacter, key.code);
      return Key::named(KeyName::unknown);
    }
    case KeyName::function:
    case KeyName::modifiedFunction:
      return Key::named(KeyName::modifiedFunction, key.code);
    default:
      return Key::named(KeyName::unknown);
  }
}

KeySequenceTable standardKeySequences() {
  KeySequenceTable table;
  for (const LetterKey& key : kLetterKeys) {
    table.add(kCsi + key.letter, letterKey(key, {}));
    table.add(kSs3 + key.letter, letterKey(key, {}));
    for (int modifier = kFirstModifier; modifier <= kLastModifier; ++modifier) {
      Key modified = letterKey(key, modifiersFrom(modifier));
      std::string parameter = std::to_string(modifier);
      table.add(kCsi + "1;" + parameter + key.letter, modified);
      // Older terminals give the modifier alone: "ESC [ 5 D", "ESC O 5 D".
      table.add(kCsi + parameter + key.letter, modified);
      table.add(kSs3 + parameter + key.letter, modified);
    }
  }
  for (const TildeKey& key : kTildeKeys) {
    std::string number = kCsi + std::to_string(key.number);
    table.add(number + "~", tildeKey(key, {}));
    for (int modifier = kFirstModifier; modifier <= kLastModifier; ++modifier) {
      table.add(number + ";" + std::to_string(modifier) + "~",
                tildeKey(key, modifiersFrom(modifier)));
    }
    table.add(number + "$", tildeKey(key, modifiersFrom(kShift)));
    table.add(number + "^", tildeKey(key, modifiersFrom(kCtrl)));
    table.add(number + "@", tildeKey(key, modifiersFrom(kCtrlShift)));
  }
  // rxvt: Shift with an arrow is "ESC [ a" to "ESC [ d", Ctrl "ESC O a" to "d".
  const KeyName arrows[] = {KeyName::up, KeyName::down, KeyName::right, KeyName::left};
  for (int i = 0; i < 4; ++i) {
    char letter = static_cast<char>('a' + i);
    table.add(kCsi + letter, navigationKey(arrows[i], modifiersFrom(kShift)));
    table.add(kSs3 + letter, navigationKey(arrows[i], modifiersFrom(kCtrl)));
  }
  // The Linux console's F1 to F5.
  for (int number = 1; number <= 5; ++number) {
    table.add(kCsi + "[" + static_cast<char>('A' + number - 1), functionKey(number, {}));
  }
  table.add(kCsi + "Z", Key::named(KeyName::shiftTab));
  addKeypadKeys(table);
  return table;
}

}  // namespace keys
