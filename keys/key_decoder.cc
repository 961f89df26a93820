#include "keys/key_decoder.h"

#include "cp437/cp437_glyphs.h"
#include "keys/escape_sequence_keys.h"

namespace keys {
namespace {

constexpr unsigned char kEsc = 27;
// Longer than any key's sequence: a run of parameters this long is not waited
// for any more but taken as one unknown key.
constexpr std::size_t kLongestSequence = 32;
// Longer than any title or report a terminal sends: a string whose end got
// lost is cut off here, so that it cannot swallow what is typed after it.
constexpr std::size_t kLongestString = 512;
constexpr unsigned char kBel = 7;

bool isParameterOrIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x3F; }
bool isFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }
bool isDigitOrSemicolon(unsigned char c) { return (c >= '0' && c <= '9') || c == ';'; }

DecodedKey unknownKey(std::size_t length) {
  return DecodedKey{Key::named(KeyName::unknown), length};
}

// A CSI sequence that the table does not know: it is taken whole, up to its
// final byte, and does nothing.
std::optional<DecodedKey> unknownCsi(std::string_view bytes, bool moreMayFollow) {
  // The Linux console's function keys are "ESC [ [" and one letter.
  if (bytes.size() >= 3 && bytes[2] == '[') {
    if (bytes.size() == 3) return moreMayFollow ? std::nullopt : std::optional(unknownKey(3));
    return unknownKey(4);
  }
  std::size_t index = 2;
  while (index < bytes.size()) {
    auto c = static_cast<unsigned char>(bytes[index]);
    // rxvt ends its Shift keys with '$', which is an intermediate byte elsewhere.
    if (isFinal(c) || c == '$') return unknownKey(index + 1);
    // Any other byte breaks the sequence off; it is a key of its own.
    if (!isParameterOrIntermediate(c)) return unknownKey(index);
    ++index;
  }
  if (moreMayFollow && index < kLongestSequence) return std::nullopt;
  return unknownKey(index);
}

// The strings a terminal sends of its own (OSC, DCS, SOS, PM, APC): ESC and
// one of ] P X ^ _ to start them.
bool startsControlString(unsigned char c) {
  return c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_';
}

// A string up to its end, BEL or ST (ESC \), taken whole as a key that does
// nothing. An ESC that starts anything but ST ends the string before it. A
// string cut off by the wait for its rest, or at the length bound, is taken as
// far as it came. Empty: wait for more, or (nothing came after the opening
// two bytes) no string at all.
std::optional<DecodedKey> controlString(std::string_view bytes, bool moreMayFollow) {
  for (std::size_t index = 2; index < bytes.size(); ++index) {
    if (index >= kLongestString) return unknownKey(index);
    auto c = static_cast<unsigned char>(bytes[index]);
    if (c == kBel) return unknownKey(index + 1);
    if (c != kEsc) continue;
    if (index + 1 == bytes.size()) {
      return moreMayFollow ? std::nullopt : std::optional(unknownKey(index + 1));
    }
    return unknownKey(bytes[index + 1] == '\\' ? index + 2 : index);
  }
  if (moreMayFollow || bytes.size() == 2) return std::nullopt;
  return unknownKey(bytes.size());
}

// An X10 mouse report, ESC [ M and three bytes of button and position, taken
// whole (as far as it came once nothing more follows).
std::optional<DecodedKey> mouseReport(std::string_view bytes, bool moreMayFollow) {
  constexpr std::size_t kReportLength = 6;
  if (bytes.size() >= kReportLength) return unknownKey(kReportLength);
  return moreMayFollow ? std::nullopt : std::optional(unknownKey(bytes.size()));
}

}  // namespace

std::optional<DecodedKey> KeyDecoder::decode(std::string_view bytes, bool moreMayFollow) const {
  if (static_cast<unsigned char>(bytes.front()) == kEsc) {
    return decodeEscape(bytes, moreMayFollow, true);
  }
  return decodeByte(bytes, moreMayFollow);
}

std::optional<DecodedKey> KeyDecoder::decodeEscape(std::string_view bytes, bool moreMayFollow,
                                                   bool altMayFollow) const {
  const DecodedKey escKey{Key::character(kEsc), 1};
  if (bytes.size() == 1) return moreMayFollow ? std::nullopt : std::optional(escKey);
  if (moreMayFollow && sequences_.startsLongerSequence(bytes)) return std::nullopt;
  if (std::optional<KeySequenceTable::Match> match = sequences_.longestAtFront(bytes)) {
    return DecodedKey{match->key, match->length};
  }
  if (startsControlString(static_cast<unsigned char>(bytes[1]))) {
    std::optional<DecodedKey> string = controlString(bytes, moreMayFollow);
    if (string || moreMayFollow) return string;
    // Only the two bytes came: Esc with that key, pressed at once.
  }
  if (bytes.size() >= 3 && bytes[1] == '[' && bytes[2] == 'M') {
    return mouseReport(bytes, moreMayFollow);
  }
  if (bytes[1] == '[') return unknownCsi(bytes, moreMayFollow);
  if (bytes[1] == 'O') {
    // SS3: a parameter perhaps, then one final byte.
    std::size_t index = 2;
    while (index < bytes.size() && index < kLongestSequence &&
           isDigitOrSemicolon(static_cast<unsigned char>(bytes[index]))) {
      ++index;
    }
    if (index == bytes.size() && moreMayFollow && index < kLongestSequence) return std::nullopt;
    if (index < bytes.size() && isFinal(static_cast<unsigned char>(bytes[index]))) {
      return unknownKey(index + 1);
    }
    if (index > 2) return unknownKey(index);
    // "ESC O" and nothing that continues it: Alt+O.
  }
  if (!altMayFollow) return escKey;
  // Esc and one key: that key with Alt. The key may be a sequence itself (rxvt
  // sends Alt+Left as ESC ESC [ D), but not one with Alt again.
  std::string_view rest = bytes.substr(1);
  std::optional<DecodedKey> inner = static_cast<unsigned char>(rest.front()) == kEsc
                                        ? decodeEscape(rest, moreMayFollow, false)
                                        : decodeByte(rest, moreMayFollow);
  if (!inner) return std::nullopt;
  return DecodedKey{withAlt(inner->key), inner->length + 1};
}

std::optional<DecodedKey> KeyDecoder::decodeByte(std::string_view bytes, bool moreMayFollow) const {
  auto first = static_cast<unsigned char>(bytes.front());
  switch (first) {
    case 0:
      return DecodedKey{Key::named(KeyName::ctrl2), 1};
    case 10:
      return DecodedKey{Key::character(options_.lineFeedIsEnter ? 13 : 10), 1};
    case 127:
      return DecodedKey{Key::character(8), 1};
    default:
      break;
  }
  if (first < 128 || options_.characters == CharacterBytes::codePage) {
    return DecodedKey{Key::character(first), 1};
  }
  return decodeUtf8(bytes, moreMayFollow);
}

std::optional<DecodedKey> KeyDecoder::decodeUtf8(std::string_view bytes, bool moreMayFollow) const {
  auto lead = static_cast<unsigned char>(bytes.front());
  // The well-formed sequences: the lead byte gives the length and the range of
  // the second byte (no overlong forms, no surrogates, nothing past U+10FFFF).
  std::size_t length = 0;
  char32_t codePoint = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return unknownKey(1);
  }
  for (std::size_t index = 1; index < length; ++index) {
    if (index == bytes.size()) return moreMayFollow ? std::nullopt : std::optional(unknownKey(1));
    auto c = static_cast<unsigned char>(bytes[index]);
    if (c < low || c > high) return unknownKey(1);
    low = 0x80;
    high = 0xBF;
    codePoint = codePoint << 6 | (c & 0x3F);
  }
  // The pictures of the control codes stay pictures: typing ♥ is no Ctrl+C.
  std::optional<std::uint8_t> code = cp437::cp437CodeFor(codePoint);
  if (code && *code >= 127) return DecodedKey{Key::character(*code), length};
  return unknownKey(length);
}

}  // namespace keys
