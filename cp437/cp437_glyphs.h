#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace cp437 {

// The glyph of each code page 437 character code as a Unicode code point, as
// the text screen shows it: codes 1 to 31 and 127 are pictures (☺, ♥, ⌂...),
// not control codes, and code 0 shows as a blank (U+0020).
char32_t cp437Glyph(std::uint8_t code);

// The code whose glyph is `glyph`, for keys that arrive as Unicode. Blank maps
// to 32 (not 0), and the pictures of 1 to 31 and 127 to those codes.
std::optional<std::uint8_t> cp437CodeFor(char32_t glyph);

// Appends the UTF-8 encoding of `codePoint` to `out`.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace cp437
