/*
 * Checks the conversion between code page 437 and UTF-8 in both directions: a round trip over all
 * 256 codes, chosen glyphs with their exact UTF-8, the form shown on the screen, and what the
 * decoder reports for input it refuses. The conversion functions append to their output, so the
 * tests hand them an empty string for each case.
 */
#include "cp437/cp437_text.h"

#include <gtest/gtest.h>

#include <string>

namespace cp437 {
namespace {

std::string toUtf8(std::string_view codes) {
  std::string out;
  appendCp437AsUtf8(out, codes);
  return out;
}

TEST(Cp437Text, EveryCodeComesBackFromItsUtf8) {
  std::string all;
  // The counter is an int: an eight-bit one would wrap from 255 to 0 and the loop would never end.
  for (int code = 0; code < 256; ++code) all += static_cast<char>(code);
  const std::string utf8 = toUtf8(all);
  std::string back;
  const Utf8Decoding decoding = appendUtf8AsCp437(back, utf8);
  EXPECT_EQ(decoding.problem, Utf8Problem::none);
  EXPECT_EQ(back, all);
}

TEST(Cp437Text, GlyphsAsInFiles) {
  struct Case {
    std::string codes;
    const char* utf8;
  } cases[] = {
      {"Plain text, 1-2", "Plain text, 1-2"},
      {std::string("\0", 1), "\u2400"},  // NUL stays apart from the blank
      {"\x01\x09\x0A\x0D\x1A\x7F", "☺○◙♪→⌂"},
      {"\x82t\x82", "été"},
      {"\xC9\xCD\xBB", "╔═╗"},
      {"\xFF", "\u00A0"},
  };
  for (const Case& c : cases) EXPECT_EQ(toUtf8(c.codes), c.utf8);
}

// As the screen shows them: code 0 a blank, every other code as in files.
TEST(Cp437Text, GlyphsAsShown) {
  for (int code = 0; code < 256; ++code) {
    std::string codes = "ab";
    // Standing between two letters, the code cannot be dropped or doubled unnoticed: code 0 must
    // give "a b".
    codes.insert(1, 1, static_cast<char>(code));
    std::string shown;
    appendCp437AsShown(shown, codes);
    EXPECT_EQ(shown, code == 0 ? "a b" : toUtf8(codes)) << code;
  }
}

TEST(Cp437Text, ControlCharactersReadAsTheirCodes) {
  std::string out;
  // The length is given because the text begins with a NUL, where construction from a plain C
  // string would stop.
  std::string input("\0\t\r\n\x1a\x7f", 6);
  EXPECT_EQ(appendUtf8AsCp437(out, input).problem, Utf8Problem::none);
  EXPECT_EQ(out, input);
}

TEST(Cp437Text, ProblemsNameTheCharacterAndWhereItIs) {
  struct Case {
    std::string utf8;
    Utf8Problem problem;
    // Counted in characters, not bytes: in "é\xE2\x95" the fault is at byte offset 2, but one
    // character comes before it.
    std::size_t before;
    char32_t character;
    std::string decodedBefore;
  } cases[] = {
      {"ab€c", Utf8Problem::notInCodePage, 2, U'€', "ab"},
      {"é\U0001F600", Utf8Problem::notInCodePage, 1, U'\U0001F600', "\x82"},
      {"abc\xE9", Utf8Problem::invalidUtf8, 3, 0xE9, "abc"},    // Latin-1, not UTF-8
      {"x\xC3", Utf8Problem::invalidUtf8, 1, 0xC3, "x"},        // cut short
      {"\xC0\xA0", Utf8Problem::invalidUtf8, 0, 0xC0, ""},      // overlong blank
      {"\xED\xA0\x80", Utf8Problem::invalidUtf8, 0, 0xED, ""},  // a surrogate
      {"\xF4\x90\x80\x80", Utf8Problem::invalidUtf8, 0, 0xF4, ""},
      {"\x80", Utf8Problem::invalidUtf8, 0, 0x80, ""},
      {"é\xE2\x95", Utf8Problem::invalidUtf8, 1, 0xE2, "\x82"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::string out;
    const Utf8Decoding decoding = appendUtf8AsCp437(out, c.utf8);
    EXPECT_EQ(decoding.problem, c.problem);
    EXPECT_EQ(decoding.charactersBefore, c.before);
    EXPECT_EQ(decoding.character, c.character);
    EXPECT_EQ(out, c.decodedBefore);
  }
}

}  // namespace
}  // namespace cp437
