#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "csv/character_sets.h"

namespace csv {

// The characters of an eight-bit set beside those of code page 437, as the C
// library's iconv converts them, each byte alone (both sets give every
// character one byte and keep no state, so this is the conversion of any text).
// Both hold ASCII as it is: codes 0 to 127 are the same bytes on both sides,
// the control codes 0 to 31 and 127 included.
class EightBitCharacters {
 public:
  // Throws std::runtime_error when iconv cannot convert between the two sets.
  explicit EightBitCharacters(CsvCharacters characters);

  // The code page 437 code of a byte of the set; none when the set has no
  // character for the byte or code page 437 does not have it.
  std::optional<std::uint8_t> codeOf(std::uint8_t byte) const { return found(codes_[byte]); }
  // The byte of the set for a code page 437 code; none when the set lacks it.
  std::optional<std::uint8_t> byteOf(std::uint8_t code) const { return found(bytes_[code]); }
  // The Unicode character of a byte of the set; none when it has none.
  std::optional<char32_t> characterOf(std::uint8_t byte) const;

 private:
  static constexpr std::int16_t kNone = -1;
  static std::optional<std::uint8_t> found(std::int16_t entry) {
    if (entry == kNone) return std::nullopt;
    return static_cast<std::uint8_t>(entry);
  }

  std::array<std::int16_t, 256> codes_;
  std::array<std::int16_t, 256> bytes_;
  std::array<char32_t, 256> characters_;
};

}  // namespace csv
