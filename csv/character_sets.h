#pragma once

#include <optional>
#include <string_view>

namespace csv {

// How the text of the fields is written in CSV: as UTF-8, each code page 437
// character as its glyph (code 0 as ␀, see cp437/cp437_text.h); as the bytes
// of the list themselves (raw); or in one of the eight-bit character sets
// that spreadsheets write, each character as the byte that set has for it.
enum class CsvCharacters { utf8, raw, windows1252, iso88591 };

// Whether the set is one of the eight-bit sets converted through iconv.
bool isEightBit(CsvCharacters characters);

// The set's name in messages: "UTF-8", "code page 437", "Windows-1252",
// "ISO-8859-1".
std::string_view characterSetName(CsvCharacters characters);

// The set as -e takes it: "utf-8", "windows-1252", "iso-8859-1" (none for
// raw).
std::string_view characterSetArgument(CsvCharacters characters);

// The set that -e NAME names, in any letter case: utf-8 or utf8,
// windows-1252 or cp1252, iso-8859-1, latin1 or latin-1; none for other names.
std::optional<CsvCharacters> characterSetNamed(std::string_view name);

}  // namespace csv
