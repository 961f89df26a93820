/*
 * Translates between the character sets of a CSV and their names: one text for messages, one for
 * the -e option, and a table of the spellings that option takes. What characterSetArgument gives
 * for a set other than raw is also in that table, so characterSetNamed turns it back into the same
 * set.
 */
#include "csv/character_sets.h"

#include <string>

namespace csv {

bool isEightBit(CsvCharacters characters) {
  return characters == CsvCharacters::windows1252 || characters == CsvCharacters::iso88591;
}

std::string_view characterSetName(CsvCharacters characters) {
  switch (characters) {
    case CsvCharacters::utf8:
      return "UTF-8";
    case CsvCharacters::raw:
      return "code page 437";
    case CsvCharacters::windows1252:
      return "Windows-1252";
    case CsvCharacters::iso88591:
      return "ISO-8859-1";
  }
  // The switch has no default, so that a compiler can warn when an enumerator is added without a
  // name.
  return "";
}

std::string_view characterSetArgument(CsvCharacters characters) {
  switch (characters) {
    case CsvCharacters::utf8:
      return "utf-8";
    case CsvCharacters::windows1252:
      return "windows-1252";
    case CsvCharacters::iso88591:
      return "iso-8859-1";
    case CsvCharacters::raw:
      break;
  }
  return "";
}

std::optional<CsvCharacters> characterSetNamed(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  struct Name {
    std::string_view name;
    CsvCharacters characters;
  };
  // The spellings must be in lower case, since they are compared with the lowered name: "Latin1"
  // is looked up as "latin1".
  static constexpr Name kNames[] = {
      {"utf-8", CsvCharacters::utf8},
      {"utf8", CsvCharacters::utf8},
      {"windows-1252", CsvCharacters::windows1252},
      {"cp1252", CsvCharacters::windows1252},
      {"iso-8859-1", CsvCharacters::iso88591},
      {"latin1", CsvCharacters::iso88591},
      {"latin-1", CsvCharacters::iso88591},
  };
  for (const Name& known : kNames) {
    if (lower == known.name) return known.characters;
  }
  return std::nullopt;
}

}  // namespace csv
