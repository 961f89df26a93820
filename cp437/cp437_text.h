#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp437 {

// Code page 437 text in files that people edit as UTF-8, and back. Each code is
// written as the glyph the screen shows for it (cp437Glyph: codes 1 to 31 and
// 127 are pictures such as ☺ and ⌂), except code 0, which the screen shows as a
// blank: in a file it is U+2400 (␀), so that it stays apart from the blank and
// comes back as code 0.

// Appends the UTF-8 form of the code page 437 text `codes` to `out`.
void appendCp437AsUtf8(std::string& out, std::string_view codes);

// The same as the screen shows it, for text that people read and print: code
// 0 is a blank there, every other code its glyph (cp437Glyph).
void appendCp437AsShown(std::string& out, std::string_view codes);

// Why UTF-8 text could not be turned into code page 437.
enum class Utf8Problem {
  none,
  invalidUtf8,    // a byte sequence that is not UTF-8
  notInCodePage,  // a character that code page 437 does not have
};

struct Utf8Decoding {
  Utf8Problem problem = Utf8Problem::none;
  // With a problem: the number of characters before the one at fault, and that
  // character (notInCodePage) or its first byte (invalidUtf8).
  std::size_t charactersBefore = 0;
  char32_t character = 0;
};

// Appends the code page 437 form of the UTF-8 text `utf8` to `out`. Besides the
// glyphs that appendCp437AsUtf8 writes, the control characters U+0000 to U+001F
// and U+007F are taken as the codes of the same numbers (what other converters
// write for them). At the first problem it stops; `out` then holds the codes of
// the characters before it.
Utf8Decoding appendUtf8AsCp437(std::string& out, std::string_view utf8);

}  // namespace cp437
