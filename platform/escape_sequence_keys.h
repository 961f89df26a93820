#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/key.h"

namespace platform {

// A key read from the front of a byte stream, and how many bytes it took.
struct DecodedKey {
  Key key;
  std::size_t length = 0;
};

// Decodes the key at the front of `bytes` (which must not be empty) the way a
// script or a plain terminal line delivers them: each byte is one key with the
// meaning of its control code (carriage return and line feed are Enter, 127 is
// Backspace, 0 is Ctrl+2), and the usual VT and xterm escape sequences give the
// named keys (arrows, Home, End, Ins, Del, PgUp, PgDn, F1 to F12, with Shift,
// Ctrl or Alt, and Shift+Tab). An Esc that does not start a known sequence is
// the Esc key on its own.
//
// When `bytes` is the start of an escape sequence that is not complete yet and
// `moreMayFollow` is true, the result is empty: wait a moment for the rest, then
// decode again (with `moreMayFollow` false if nothing came, making it Esc).
std::optional<DecodedKey> decodeEscapeSequenceKey(std::string_view bytes, bool moreMayFollow);

// A cursor-keypad key (an arrow, Home, End, PgUp, PgDn, Ins or Del) pressed with
// the modifiers of an xterm modifier parameter (2 Shift, 3 Alt, 5 Ctrl, ...):
// Shift alone changes nothing, Ctrl gives the Ctrl variant where the key table
// has one (Ctrl+Left, Ctrl+Home...), anything else is an unknown key.
Key navigationKeyWithModifier(KeyName plain, int modifierParameter);

}  // namespace platform
