#pragma once

#include <cstdint>

namespace keys {

// What a key press means. Keys that produce a byte (letters, Enter as 13,
// Backspace as 8, Tab as 9, Esc as 27, Ctrl+letter as 1 to 26 and the other
// control codes, bytes 128 to 255) are `character` keys with that code; the
// others are named.
enum class KeyName : std::uint8_t {
  character,
  up,
  down,
  left,
  right,
  home,
  end,
  pageUp,
  pageDown,
  insert,
  del,
  ctrlLeft,
  ctrlRight,
  ctrlHome,
  ctrlEnd,
  ctrlPageUp,
  ctrlPageDown,
  shiftTab,
  function,          // F1 to F12; `code` is the number
  modifiedFunction,  // Shift, Ctrl or Alt with F1 to F12; `code` is the number
  altCharacter,      // Alt with a letter or a digit; `code` is that character
  ctrl2,             // Ctrl+2 (Ctrl+@)
  ctrlBreak,
  unknown,  // a key the keyboard has but the program does not know
};

struct Key {
  KeyName name = KeyName::unknown;
  std::uint8_t code = 0;

  static constexpr Key character(std::uint8_t c) { return Key{KeyName::character, c}; }
  static constexpr Key named(KeyName n, std::uint8_t c = 0) { return Key{n, c}; }
  bool isCharacter() const { return name == KeyName::character; }
  friend bool operator==(const Key&, const Key&) = default;
};

}  // namespace keys
