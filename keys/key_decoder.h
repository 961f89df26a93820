#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "keys/key.h"
#include "keys/key_sequence_table.h"

namespace keys {

// A key read from the front of a byte stream, and how many bytes it took.
struct DecodedKey {
  Key key;
  std::size_t length = 0;
};

// How the bytes 128 to 255 arrive.
enum class CharacterBytes {
  codePage,  // each byte is the character of that code
  utf8,      // characters come as UTF-8 and are typed as their code page 437 code
};

struct KeyDecoderOptions {
  CharacterBytes characters = CharacterBytes::codePage;
  // A script ends its lines with line feeds: each is an Enter. At a keyboard a
  // line feed is Ctrl+J.
  bool lineFeedIsEnter = false;
};

// Turns the bytes a keyboard or a script sends into keys, the way a terminal
// multiplexer does: escape sequences are looked up in one table of the strings
// keys send (longest match first); any other complete CSI or SS3 sequence, a
// string the terminal sends (OSC, DCS, SOS, PM, APC, up to BEL or ST, at most a
// few hundred bytes) and an X10 mouse report (ESC [ M and three bytes) is an
// unknown key, whose bytes are never typed; Esc followed by one key is that key
// with Alt; each other byte is one key with the meaning of its control code
// (carriage return is Enter, 127 is Backspace, 0 is Ctrl+2). In UTF-8 a
// character that has a code page 437 glyph (of code 127 or above) is typed as
// that code, any other character is an unknown key, and a byte that does not
// form a character is taken alone as an unknown key.
class KeyDecoder {
 public:
  KeyDecoder(KeySequenceTable sequences, KeyDecoderOptions options)
      : sequences_(std::move(sequences)), options_(options) {}

  // The key at the front of `bytes` (which must not be empty). Empty when
  // `bytes` may be the start of a longer key and `moreMayFollow`: wait a moment
  // for the rest, then decode again (with `moreMayFollow` false if nothing came).
  std::optional<DecodedKey> decode(std::string_view bytes, bool moreMayFollow) const;

  const KeyDecoderOptions& options() const { return options_; }

 private:
  std::optional<DecodedKey> decodeEscape(std::string_view bytes, bool moreMayFollow,
                                         bool altMayFollow) const;
  std::optional<DecodedKey> decodeByte(std::string_view bytes, bool moreMayFollow) const;
  std::optional<DecodedKey> decodeUtf8(std::string_view bytes, bool moreMayFollow) const;

  KeySequenceTable sequences_;
  KeyDecoderOptions options_;
};

}  // namespace keys
