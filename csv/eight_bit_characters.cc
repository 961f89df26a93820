/*
 * Runs each of the 256 bytes through iconv on its own and keeps the results in tables, so that
 * later lookups are plain array reads. The constructor fills one table from the set to code page
 * 437, one for the way back and one to UTF-32. It then throws if ASCII is changed in either of the
 * first two, so no finished object breaks that rule.
 */
#include "csv/eight_bit_characters.h"

#include <stdexcept>
#include <string>

#include "platform/text/character_set_conversion.h"

namespace csv {
namespace {

// Lies beyond the last Unicode character, U+10FFFF; zero would not do, being a character itself.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;

const char* iconvName(CsvCharacters characters) {
  return characters == CsvCharacters::windows1252 ? "WINDOWS-1252" : "ISO-8859-1";
}

// What each byte alone becomes in `to`, or none.
template <typename Entry>
std::array<Entry, 256> eachByte(const std::string& from, const std::string& to, Entry none,
                                Entry (*entryOf)(const std::string& converted)) {
  platform::CharacterSetConversion conversion(from, to);
  std::array<Entry, 256> entries;
  for (std::size_t byte = 0; byte < entries.size(); ++byte) {
    const std::optional<std::string> converted =
        conversion.convert(std::string(1, static_cast<char>(byte)));
    entries[byte] = converted ? entryOf(*converted) : none;
  }
  return entries;
}

std::int16_t singleByte(const std::string& converted) {
  // Where char is signed, 0xFF would turn into -1, the marker for none, without the step through
  // uint8_t.
  return converted.size() == 1 ? static_cast<std::uint8_t>(converted[0]) : std::int16_t{-1};
}

char32_t bigEndianCharacter(const std::string& converted) {
  if (converted.size() != 4) return kNoCharacter;
  char32_t character = 0;
  // For the euro sign the bytes 00 00 20 AC build up 0x20, then 0x20AC.
  for (char byte : converted) character = (character << 8) | static_cast<std::uint8_t>(byte);
  return character;
}

}  // namespace

EightBitCharacters::EightBitCharacters(CsvCharacters characters) {
  const std::string set = iconvName(characters);
  codes_ = eachByte<std::int16_t>(set, "IBM437", kNone, singleByte);
  bytes_ = eachByte<std::int16_t>("IBM437", set, kNone, singleByte);
  characters_ = eachByte<char32_t>(set, "UTF-32BE", kNoCharacter, bigEndianCharacter);
  // The conversions take ASCII as it is without looking, so every set must.
  for (std::uint8_t code = 0; code < 128; ++code) {
    // A missing entry is -1, which equals no code, so it fails here too.
    if (codes_[code] != code || bytes_[code] != code) {
      throw std::runtime_error("this system's iconv does not keep ASCII as it is between " + set +
                               " and IBM437");
    }
  }
}

std::optional<char32_t> EightBitCharacters::characterOf(std::uint8_t byte) const {
  if (characters_[byte] == kNoCharacter) return std::nullopt;
  return characters_[byte];
}

}  // namespace csv
