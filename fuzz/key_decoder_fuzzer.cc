// Fuzzes the key decoder: any bytes a keyboard or a script may send decode,
// key by key, to the end, each key taking at least one byte and no more than
// are there; a decision made while more bytes might follow is the one made when
// none do; and a complete CSI sequence, a terminal's string (OSC, DCS, SOS, PM,
// APC) ended by BEL or ST and an X10 mouse report are always one key that types
// nothing, whatever their contents. Against the model of what the supported
// terminals send (key_table_model.h): wherever the bytes start with a modelled
// sequence or a single byte, the decoder takes it as the model's key; and keys
// picked from the model by the bytes, sent one after another, decode to those
// keys in that order.
//
// Input: one byte of options (bit 0: UTF-8, bit 1: line feeds are Enter), then
// the bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "keys/escape_sequence_keys.h"
#include "keys/key_decoder.h"
#include "test_support/keys/key_table_model.h"

namespace {

using fuzz::require;
using keys::CharacterBytes;
using keys::KeyDecoder;
using keys::KeyName;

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

// At every position of `bytes`: a modelled sequence at the front decodes as
// the model's key, its whole length taken; a byte other than Esc (in UTF-8,
// one below 128) is the key of its control code.
void checkAgainstTheModel(const KeyDecoder& decoder, std::string_view bytes) {
  const bool utf8 = decoder.options().characters == CharacterBytes::utf8;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const std::string_view rest = bytes.substr(at);
    const auto first = static_cast<unsigned char>(rest.front());
    std::optional<keys::ModelledKey> modelled;
    if (first == 27) {
      modelled = keys::modelledKeyAtFront(rest);
    } else if (first < 128 || !utf8) {
      modelled = keys::ModelledKey{std::string(1, rest.front()),
                                   keys::modelledByteKey(first, decoder.options().lineFeedIsEnter),
                                   "byte"};
    }
    if (!modelled) continue;
    const auto key = decoder.decode(rest, false);
    require(key.has_value() && key->key == modelled->key && key->length == modelled->bytes.size());
  }
}

// Keys picked from the model, two bytes of input a key, sent one after
// another (an Esc alone, and Esc with a byte that starts a longer sequence,
// only last, as nothing may follow them): they decode to the same keys in
// the same order, whether or not more may follow.
void checkPickedKeys(const KeyDecoder& decoder, std::string_view bytes) {
  const std::vector<keys::ModelledKey>& model = keys::modelledKeySequences();
  const bool utf8 = decoder.options().characters == CharacterBytes::utf8;
  std::string sent;
  std::vector<keys::Key> keys;
  for (std::size_t at = 0; at + 1 < bytes.size() && keys.size() < 64; at += 2) {
    const auto choice = static_cast<unsigned char>(bytes[at]);
    const auto detail = static_cast<unsigned char>(bytes[at + 1]);
    if (choice % 2 == 0) {
      if (detail == 27 || (utf8 && detail >= 128)) continue;
      sent += static_cast<char>(detail);
      keys.push_back(keys::modelledByteKey(detail, decoder.options().lineFeedIsEnter));
      continue;
    }
    const keys::ModelledKey& key = model[(choice / 2 * 256u + detail) % model.size()];
    const bool last = at + 3 >= bytes.size() || keys.size() == 63;
    if (key.label.ends_with("nothing after it") && !last) continue;
    sent += key.bytes;
    keys.push_back(key.key);
  }
  std::string_view rest = sent;
  for (const keys::Key& expected : keys) {
    require(!rest.empty());
    const auto key = decoder.decode(rest, false);
    require(key.has_value() && key->key == expected);
    if (key->length < rest.size()) {
      const auto waiting = decoder.decode(rest, true);
      require(waiting.has_value() && waiting->key == expected && waiting->length == key->length);
    }
    rest.remove_prefix(key->length);
  }
  require(rest.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return -1;
  // The four decoders, made once: the table is the same for all inputs.
  static const KeyDecoder decoders[4] = {
      KeyDecoder(keys::standardKeySequences(), {CharacterBytes::codePage, false}),
      KeyDecoder(keys::standardKeySequences(), {CharacterBytes::utf8, false}),
      KeyDecoder(keys::standardKeySequences(), {CharacterBytes::codePage, true}),
      KeyDecoder(keys::standardKeySequences(), {CharacterBytes::utf8, true}),
  };
  const KeyDecoder& decoder = decoders[data[0] & 3];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  decodeAll(decoder, bytes);
  checkControlSequence(decoder, bytes.substr(0, 16));
  checkControlString(decoder, bytes.substr(0, 256));
  checkMouseReport(decoder, bytes);
  checkAgainstTheModel(decoder, bytes);
  checkPickedKeys(decoder, bytes);
  return 0;
}
