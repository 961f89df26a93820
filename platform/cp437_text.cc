#include "platform/cp437_text.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/cp437_glyphs.h"

namespace platform {
namespace {

constexpr char32_t kNulSymbol = 0x2400;  // ␀

char32_t fileGlyph(std::uint8_t code) { return code == 0 ? kNulSymbol : cp437Glyph(code); }

// Both directions of the glyph table, built once: the UTF-8 bytes of every
// code, and the codes of the characters outside ASCII in code point order.
struct Tables {
  std::array<std::string, 256> utf8;
  std::array<std::pair<char32_t, std::uint8_t>, 256> byGlyph{};
  std::size_t glyphCount = 0;

  Tables() {
    for (int code = 0; code < 256; ++code) {
      const char32_t glyph = fileGlyph(static_cast<std::uint8_t>(code));
      appendUtf8(utf8[code], glyph);
      if (glyph >= 0x80) byGlyph[glyphCount++] = {glyph, static_cast<std::uint8_t>(code)};
    }
    std::sort(byGlyph.begin(), byGlyph.begin() + glyphCount);
  }

  int codeFor(char32_t glyph) const {
    const auto* end = byGlyph.begin() + glyphCount;
    const auto* found = std::lower_bound(
        byGlyph.begin(), end, glyph, [](const auto& entry, char32_t g) { return entry.first < g; });
    return found != end && found->first == glyph ? found->second : -1;
  }
};

const Tables& tables() {
  static const Tables instance;
  return instance;
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the sequence that starts at `text[i]` (a byte of 0x80 or more):
// the character and the sequence's length, or a length of 0 when the bytes
// are not UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
std::pair<char32_t, std::size_t> decodeSequence(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length;
  char32_t value;
  char32_t least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return {0, 0};
  }
  if (text.size() - i < length) return {0, 0};
  for (std::size_t k = 1; k < length; ++k) {
    const auto byte = static_cast<unsigned char>(text[i + k]);
    if (!isContinuation(byte)) return {0, 0};
    value = (value << 6) | (byte & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {0, 0};
  return {value, length};
}

}  // namespace

void appendCp437AsUtf8(std::string& out, std::string_view codes) {
  const Tables& table = tables();
  std::size_t plainStart = 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const auto code = static_cast<unsigned char>(codes[i]);
    // Codes 32 to 126 are their own UTF-8; they are copied in runs.
    if (code >= 0x20 && code < 0x7F) continue;
    out.append(codes, plainStart, i - plainStart);
    out += table.utf8[code];
    plainStart = i + 1;
  }
  out.append(codes, plainStart, codes.size() - plainStart);
}

Utf8Decoding appendUtf8AsCp437(std::string& out, std::string_view utf8) {
  const Tables& table = tables();
  std::size_t characters = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    // ASCII, control characters included, is its own code page 437 text.
    std::size_t run = i;
    while (run < utf8.size() && static_cast<unsigned char>(utf8[run]) < 0x80) ++run;
    out.append(utf8, i, run - i);
    characters += run - i;
    i = run;
    if (i == utf8.size()) break;
    const auto [character, length] = decodeSequence(utf8, i);
    if (length == 0) {
      return {Utf8Problem::invalidUtf8, characters, static_cast<unsigned char>(utf8[i])};
    }
    const int code = table.codeFor(character);
    if (code < 0) return {Utf8Problem::notInCodePage, characters, character};
    out += static_cast<char>(code);
    ++characters;
    i += length;
  }
  return {};
}

}  // namespace platform
