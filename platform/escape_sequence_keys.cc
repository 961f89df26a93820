#include "platform/escape_sequence_keys.h"

#include <array>

namespace platform {
namespace {

constexpr char kEsc = 27;
// Longer than any sequence a keyboard sends; a longer run is not a key.
constexpr std::size_t kLongestSequence = 24;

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

// The letter after "ESC [", "ESC O" or "ESC [1;m": arrows, Home, End, F1 to F4.
std::optional<Key> letterKey(char letter, Modifiers modifiers) {
  switch (letter) {
    case 'A':
      return navigationKey(KeyName::up, modifiers);
    case 'B':
      return navigationKey(KeyName::down, modifiers);
    case 'C':
      return navigationKey(KeyName::right, modifiers);
    case 'D':
      return navigationKey(KeyName::left, modifiers);
    case 'H':
      return navigationKey(KeyName::home, modifiers);
    case 'F':
      return navigationKey(KeyName::end, modifiers);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return functionKey(letter - 'P' + 1, modifiers);
    default:
      return std::nullopt;
  }
}

// "ESC [ n ~" keys, by n.
Key tildeKey(int number, Modifiers modifiers) {
  switch (number) {
    case 1:
    case 7:
      return navigationKey(KeyName::home, modifiers);
    case 2:
      return navigationKey(KeyName::insert, modifiers);
    case 3:
      return navigationKey(KeyName::del, modifiers);
    case 4:
    case 8:
      return navigationKey(KeyName::end, modifiers);
    case 5:
      return navigationKey(KeyName::pageUp, modifiers);
    case 6:
      return navigationKey(KeyName::pageDown, modifiers);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return functionKey(number - 10, modifiers);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return functionKey(number - 11, modifiers);
    case 23:
    case 24:
      return functionKey(number - 12, modifiers);
    default:
      return Key::named(KeyName::unknown);
  }
}

// The numbers of a CSI parameter string such as "1;5" (missing ones are 0).
std::array<int, 2> parameters(std::string_view text) {
  std::array<int, 2> values{0, 0};
  std::size_t index = 0;
  for (char c : text) {
    if (c == ';') {
      if (++index == values.size()) break;
    } else if (c >= '0' && c <= '9' && values[index] < 1000) {
      values[index] = values[index] * 10 + (c - '0');
    }
  }
  return values;
}

Key csiKey(std::string_view parameterText, char final) {
  auto [first, second] = parameters(parameterText);
  switch (final) {
    case 'Z':
      return Key::named(KeyName::shiftTab);
    case '~':
      return tildeKey(first, modifiersFrom(second));
    case '^':  // rxvt: Ctrl with the key
      return tildeKey(first, Modifiers{false, false, true});
    case '$':  // rxvt: Shift with the key
      return tildeKey(first, Modifiers{true, false, false});
    default:
      // "ESC [ A" plain, or "ESC [ 1 ; 5 D" with modifiers.
      return letterKey(final, modifiersFrom(second)).value_or(Key::named(KeyName::unknown));
  }
}

std::optional<DecodedKey> decodeCsi(std::string_view bytes, bool moreMayFollow) {
  // Linux console function keys: "ESC [ [ A" to "ESC [ [ E".
  if (bytes.size() >= 3 && bytes[2] == '[') {
    if (bytes.size() == 3) {
      if (moreMayFollow) return std::nullopt;
      return DecodedKey{Key::character(kEsc), 1};
    }
    if (bytes[3] >= 'A' && bytes[3] <= 'E') {
      return DecodedKey{functionKey(bytes[3] - 'A' + 1, {}), 4};
    }
    return DecodedKey{Key::character(kEsc), 1};
  }
  std::size_t index = 2;
  while (index < bytes.size() && index < kLongestSequence) {
    auto c = static_cast<unsigned char>(bytes[index]);
    if (c >= 0x40 && c <= 0x7E) {
      return DecodedKey{csiKey(bytes.substr(2, index - 2), static_cast<char>(c)), index + 1};
    }
    bool parameterOrIntermediate = (c >= 0x30 && c <= 0x3F) || (c >= 0x20 && c <= 0x2F);
    // rxvt ends some sequences with '$' or '^' after the number.
    if (c == '$' || c == '^') {
      return DecodedKey{csiKey(bytes.substr(2, index - 2), static_cast<char>(c)), index + 1};
    }
    if (!parameterOrIntermediate) break;
    ++index;
  }
  if (index == bytes.size() && index < kLongestSequence && moreMayFollow) return std::nullopt;
  return DecodedKey{Key::character(kEsc), 1};
}

std::optional<DecodedKey> decodeSs3(std::string_view bytes, bool moreMayFollow) {
  std::size_t index = 2;
  while (index < bytes.size() && index < 6 &&
         ((bytes[index] >= '0' && bytes[index] <= '9') || bytes[index] == ';')) {
    ++index;
  }
  if (index == bytes.size()) {
    if (moreMayFollow && index < 6) return std::nullopt;
    return DecodedKey{Key::character(kEsc), 1};
  }
  char final = bytes[index];
  // Some terminals put the modifier right after the O: "ESC O 5 D".
  auto [first, second] = parameters(bytes.substr(2, index - 2));
  Modifiers modifiers = modifiersFrom(second != 0 ? second : first);
  if (auto key = letterKey(final, modifiers)) return DecodedKey{*key, index + 1};
  switch (final) {
    case 'M':  // keypad Enter
      return DecodedKey{Key::character(13), index + 1};
    case 'a':  // rxvt: Ctrl with an arrow
      return DecodedKey{navigationKey(KeyName::up, {false, false, true}), index + 1};
    case 'b':
      return DecodedKey{navigationKey(KeyName::down, {false, false, true}), index + 1};
    case 'c':
      return DecodedKey{navigationKey(KeyName::right, {false, false, true}), index + 1};
    case 'd':
      return DecodedKey{navigationKey(KeyName::left, {false, false, true}), index + 1};
    default:
      // Not a key sequence: Esc on its own, then the bytes as typed.
      return DecodedKey{Key::character(kEsc), 1};
  }
}

}  // namespace

Key navigationKeyWithModifier(KeyName plain, int modifierParameter) {
  return navigationKey(plain, modifiersFrom(modifierParameter));
}

std::optional<DecodedKey> decodeEscapeSequenceKey(std::string_view bytes, bool moreMayFollow) {
  auto first = static_cast<unsigned char>(bytes.front());
  switch (first) {
    case 0:
      return DecodedKey{Key::named(KeyName::ctrl2), 1};
    case 10:
    case 13:
      return DecodedKey{Key::character(13), 1};
    case 127:
      return DecodedKey{Key::character(8), 1};
    case kEsc:
      break;
    default:
      return DecodedKey{Key::character(first), 1};
  }
  if (bytes.size() == 1) {
    if (moreMayFollow) return std::nullopt;
    return DecodedKey{Key::character(kEsc), 1};
  }
  if (bytes[1] == '[') return decodeCsi(bytes, moreMayFollow);
  if (bytes[1] == 'O') return decodeSs3(bytes, moreMayFollow);
  return DecodedKey{Key::character(kEsc), 1};
}

}  // namespace platform
