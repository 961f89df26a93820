#include "cp437/cp437_text.h"

#include <array>
#include <cstring>
#include <utility>

#include "cp437/cp437_glyphs.h"

namespace cp437 {
namespace {

constexpr char32_t kNulSymbol = 0x2400;  // ␀

char32_t fileGlyph(std::uint8_t code) { return code == 0 ? kNulSymbol : cp437Glyph(code); }

// The UTF-8 form of a glyph, padded so that each is copied whole.
struct Utf8Form {
  char bytes[3];
  std::uint8_t length;
};
using Utf8Forms = std::array<Utf8Form, 256>;

Utf8Form formOf(char32_t glyph) {
  std::string text;
  appendUtf8(text, glyph);
  Utf8Form form{};
  text.copy(form.bytes, text.size());
  form.length = static_cast<std::uint8_t>(text.size());
  return form;
}

// Both directions of the glyph table, built once: the UTF-8 form of every
// code, in a file and as the screen shows it, and the code of every character
// of the Basic Multilingual Plane, where all the glyphs are (-1 for the
// characters that have none).
struct Tables {
  Utf8Forms utf8{};
  Utf8Forms shown{};
  std::array<std::int16_t, 0x10000> codes;

  Tables() {
    codes.fill(-1);
    for (std::size_t code = 0; code < utf8.size(); ++code) {
      const char32_t glyph = fileGlyph(static_cast<std::uint8_t>(code));
      utf8[code] = formOf(glyph);
      shown[code] = formOf(cp437Glyph(static_cast<std::uint8_t>(code)));
      codes[glyph] = static_cast<std::int16_t>(code);
    }
    codes[0x20] = 0x20;  // code 0 is ␀, not the blank
  }

  int codeFor(char32_t glyph) const { return glyph < codes.size() ? codes[glyph] : -1; }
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

// Both conversions write through a pointer into room made beforehand (at most
// three bytes of UTF-8 for a code, one code for a byte of UTF-8), then cut the
// string to what was written.

namespace {

void appendForms(std::string& out, std::string_view codes, const Utf8Forms& forms) {
  const std::size_t start = out.size();
  out.resize(start + 3 * codes.size());
  char* next = out.data() + start;
  for (char c : codes) {
    const auto code = static_cast<unsigned char>(c);
    // Codes 32 to 126 are their own UTF-8.
    if (code >= 0x20 && code < 0x7F) {
      *next++ = c;
      continue;
    }
    const Utf8Form& form = forms[code];
    std::memcpy(next, form.bytes, sizeof form.bytes);
    next += form.length;
  }
  out.resize(static_cast<std::size_t>(next - out.data()));
}

}  // namespace

void appendCp437AsUtf8(std::string& out, std::string_view codes) {
  appendForms(out, codes, tables().utf8);
}

void appendCp437AsShown(std::string& out, std::string_view codes) {
  appendForms(out, codes, tables().shown);
}

Utf8Decoding appendUtf8AsCp437(std::string& out, std::string_view utf8) {
  const Tables& table = tables();
  const std::size_t start = out.size();
  out.resize(start + utf8.size());
  char* next = out.data() + start;
  Utf8Decoding result;
  std::size_t i = 0;
  while (i < utf8.size()) {
    // ASCII, control characters included, is its own code page 437 text.
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      *next++ = utf8[i++];
      continue;
    }
    const auto [character, length] = decodeSequence(utf8, i);
    const int code = length == 0 ? -1 : table.codeFor(character);
    if (code < 0) {
      result.problem = length == 0 ? Utf8Problem::invalidUtf8 : Utf8Problem::notInCodePage;
      result.character = length == 0 ? byte : character;
      break;
    }
    *next++ = static_cast<char>(code);
    i += length;
  }
  result.charactersBefore = static_cast<std::size_t>(next - (out.data() + start));
  out.resize(static_cast<std::size_t>(next - out.data()));
  return result;
}

}  // namespace cp437
