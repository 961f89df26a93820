#include "csv/eight_bit_characters.h"

#include <gtest/gtest.h>

namespace csv {
namespace {

// What iconv makes of the sets: each code page 437 character the set has
// goes to one byte and back to the same code, so a list comes back whole.
TEST(EightBitCharacters, EveryCodeTheSetHasComesBack) {
  for (CsvCharacters characters : {CsvCharacters::windows1252, CsvCharacters::iso88591}) {
    SCOPED_TRACE(characterSetName(characters));
    const EightBitCharacters set(characters);
    for (int code = 0; code < 256; ++code) {
      const std::optional<std::uint8_t> byte = set.byteOf(static_cast<std::uint8_t>(code));
      if (!byte) continue;
      EXPECT_EQ(set.codeOf(*byte), code) << code;
    }
  }
}

TEST(EightBitCharacters, WhatEachSetHas) {
  const EightBitCharacters windows(CsvCharacters::windows1252);
  const EightBitCharacters latin1(CsvCharacters::iso88591);
  struct Case {
    const EightBitCharacters& set;
    std::uint8_t byte;
    std::optional<std::uint8_t> code;
    std::optional<char32_t> character;
  } cases[] = {
      {windows, 0xE9, 0x82, U'é'},
      {latin1, 0xE9, 0x82, U'é'},
      {windows, 0x01, 0x01, U'\x01'},
      {windows, 0x7F, 0x7F, U'\x7F'},
      {windows, 0x80, std::nullopt, U'€'},          // not in code page 437
      {windows, 0x81, std::nullopt, std::nullopt},  // no character of Windows-1252
      {latin1, 0x80, std::nullopt, U'\x80'},        // a control character
      {windows, 0xA3, 0x9C, U'£'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(c.set.codeOf(c.byte), c.code);
    EXPECT_EQ(c.set.characterOf(c.byte), c.character);
  }
  // Code page 437's box lines are in neither.
  EXPECT_EQ(windows.byteOf(0xC9), std::nullopt);
  EXPECT_EQ(latin1.byteOf(0xC9), std::nullopt);
}

}  // namespace
}  // namespace csv
