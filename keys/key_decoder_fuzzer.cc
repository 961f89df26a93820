// Fuzzes the key decoder: any bytes a keyboard or a script may send decode,
// key by key, to the end, each key taking at least one byte and no more than
// are there; a decision made while more bytes might follow is the one made when
// none do; and a complete CSI sequence, a terminal's string (OSC, DCS, SOS, PM,
// APC) ended by BEL or ST and an X10 mouse report are always one key that types
// nothing, whatever their contents.
//
// Input: one byte of options (bit 0: UTF-8, bit 1: line feeds are Enter), then
// the bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "keys/escape_sequence_keys.h"
#include "keys/key_decoder.h"

namespace {

using fuzz::require;
using platform::CharacterBytes;
using platform::KeyDecoder;
using platform::KeyName;

void decodeAll(const KeyDecoder& decoder, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto last = decoder.decode(bytes, false);
    require(last.has_value());
    require(last->length >= 1 && last->length <= bytes.size());
    const auto waiting = decoder.decode(bytes, true);
    if (waiting) {
      require(waiting->length == last->length && waiting->key == last->key);
    }
    bytes.remove_prefix(last->length);
  }
}

// ESC [, parameter bytes, a final byte: one key, never a character typed.
void checkControlSequence(const KeyDecoder& decoder, std::string_view bytes) {
  std::string sequence = "\x1b[";
  for (char c : bytes.substr(0, bytes.empty() ? 0 : bytes.size() - 1)) {
    sequence += static_cast<char>(0x30 + static_cast<unsigned char>(c) % 16);
  }
  sequence +=
      static_cast<char>(0x40 + (bytes.empty() ? 0 : static_cast<unsigned char>(bytes.back()) % 63));
  const auto key = decoder.decode(sequence, false);
  require(key.has_value() && key->length == sequence.size());
  require(key->key.name != KeyName::character);
}

// ESC, an opening byte, contents without ESC or BEL, then BEL or ESC \: one
// key of the whole string, never a character typed.
void checkControlString(const KeyDecoder& decoder, std::string_view bytes) {
  if (bytes.empty()) return;
  const auto first = static_cast<unsigned char>(bytes.front());
  std::string sequence = "\x1b";
  sequence += "]PX^_"[first % 5];
  for (char c : bytes.substr(1)) {
    if (c != '\x1b' && c != '\x07') sequence += c;
  }
  sequence += first & 8 ? "\x07" : "\x1b\\";
  const auto key = decoder.decode(sequence, true);
  require(key.has_value() && key->length == sequence.size());
  require(key->key.name != KeyName::character);
}

// ESC [ M and any three bytes: one key, never a character typed.
void checkMouseReport(const KeyDecoder& decoder, std::string_view bytes) {
  const std::string sequence = "\x1b[M" + std::string(bytes.substr(0, 3)) +
                               std::string(3 - std::min<std::size_t>(bytes.size(), 3), ' ');
  const auto key = decoder.decode(sequence + "a", true);
  require(key.has_value() && key->length == sequence.size());
  require(key->key.name != KeyName::character);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return -1;
  // The four decoders, made once: the table is the same for all inputs.
  static const KeyDecoder decoders[4] = {
      KeyDecoder(platform::standardKeySequences(), {CharacterBytes::codePage, false}),
      KeyDecoder(platform::standardKeySequences(), {CharacterBytes::utf8, false}),
      KeyDecoder(platform::standardKeySequences(), {CharacterBytes::codePage, true}),
      KeyDecoder(platform::standardKeySequences(), {CharacterBytes::utf8, true}),
  };
  const KeyDecoder& decoder = decoders[data[0] & 3];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  decodeAll(decoder, bytes);
  checkControlSequence(decoder, bytes.substr(0, 16));
  checkControlString(decoder, bytes.substr(0, 256));
  checkMouseReport(decoder, bytes);
  return 0;
}
