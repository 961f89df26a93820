#pragma once

#include <span>
#include <string>
#include <string_view>

#include "files/list_record.h"

namespace files {

// How the text of the fields is written in CSV: as UTF-8, each code page 437
// character as its glyph (code 0 as ␀, see cp437/cp437_text.h), or as the
// bytes of the list themselves.
enum class CsvCharacters { utf8, raw };

// The header line that names the three columns.
inline constexpr std::string_view kCsvHeader = "first field,second field,key\r\n";

// Whether `values` are those of the header line.
bool isCsvHeader(std::span<const std::string_view> values);

// Whether `values` look like the names of columns, as the header line of a
// spreadsheet has them (Address,Phone,Name), rather than a record: three
// values of letters and blanks only, each beginning with a letter. Bytes
// beyond ASCII count as letters (those of UTF-8, or of the code page).
bool looksLikeHeader(std::span<const std::string_view> values);

// Appends one CSV line for `record`: its first field, second field and key,
// each without its trailing blanks (the blanks that fill a field to its
// width), as appendCsvValue writes them, then CR LF. Every byte value is
// written, so any list record comes back from recordFromCsv unchanged unless
// it holds a byte that the sort cannot carry (see recordFromCsv).
void appendRecordAsCsv(std::string& out, const ListRecord& record, CsvCharacters characters);

// Fills `record` from the values of CSV line `line`: the first field, the
// second field and the key, each filled with blanks to its width. Trailing
// blanks of a value do not count towards its length. Throws ConversionRefused,
// naming the line and the column, for a line that does not have three values,
// a value that is longer than its field once its trailing blanks are gone, a
// value that is not UTF-8 or holds a character code page 437 does not have
// (CsvCharacters::utf8), and a value that holds a byte a list record cannot
// carry through the sort: a double quote, CR, LF or Ctrl-Z (code 26).
void recordFromCsv(std::span<const std::string_view> values, long long line,
                   CsvCharacters characters, ListRecord& record);

}  // namespace files
