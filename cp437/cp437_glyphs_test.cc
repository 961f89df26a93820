/*
 * Checks the glyph table in both directions and the UTF-8 encoder, which the spot checks also use
 * to compare glyphs as readable text.
 */
#include "cp437/cp437_glyphs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace cp437 {
namespace {

std::string glyphText(std::uint8_t code) {
  std::string text;
  appendUtf8(text, cp437Glyph(code));
  return text;
}

TEST(Cp437Glyphs, SpotChecks) {
  struct Case {
    int code;
    const char* glyph;
  };
  // Codes 0 and 32 both show as a blank, while 255 is the no-break space, a different code point.
  const Case cases[] = {
      {0, " "},   {1, "☺"},   {2, "☻"},   {3, "♥"},   {7, "•"},        {10, "◙"},  {13, "♪"},
      {16, "►"},  {24, "↑"},  {27, "←"},  {31, "▼"},  {32, " "},       {65, "A"},  {126, "~"},
      {127, "⌂"}, {128, "Ç"}, {130, "é"}, {176, "░"}, {177, "▒"},      {178, "▓"}, {179, "│"},
      {186, "║"}, {187, "╗"}, {188, "╝"}, {196, "─"}, {200, "╚"},      {201, "╔"}, {205, "═"},
      {219, "█"}, {224, "α"}, {227, "π"}, {254, "■"}, {255, "\u00A0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(glyphText(static_cast<std::uint8_t>(c.code)), c.glyph) << "code " << c.code;
  }
}

TEST(Cp437Glyphs, EveryCodeBut0And32HasItsOwnGlyph) {
  std::set<char32_t> glyphs;
  // Starts at 1 because code 0 shares its glyph with 32; the 255 codes left must give 255
  // different glyphs.
  for (int code = 1; code < 256; ++code) glyphs.insert(cp437Glyph(static_cast<std::uint8_t>(code)));
  EXPECT_EQ(glyphs.size(), 255u);
  EXPECT_EQ(cp437Glyph(0), cp437Glyph(32));
}

TEST(Cp437Glyphs, CodeForGlyphInvertsTheTable) {
  // Code 0 is left out: its blank maps back to 32, so the round trip would not return it.
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(cp437CodeFor(cp437Glyph(static_cast<std::uint8_t>(code))), code);
  }
  EXPECT_EQ(cp437CodeFor(U'€'), std::nullopt);
}

// One character for each encoded length: 1, 2, 3 and 4 bytes, appended to the same string so that
// earlier content must survive.
TEST(Cp437Glyphs, Utf8Lengths) {
  std::string text;
  appendUtf8(text, U'A');
  appendUtf8(text, U'é');
  appendUtf8(text, U'═');
  appendUtf8(text, U'\U0001F600');
  EXPECT_EQ(text, "Aé═\U0001F600");
}

}  // namespace
}  // namespace cp437
