#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "csv/character_sets.h"
#include "csv/column_names.h"
#include "csv/eight_bit_characters.h"
#include "files/list_record.h"

namespace csv {

// How list records stand in the lines of a CSV: the characters, the separator
// (one of kSeparators), the field each column holds, and, for writing, the
// line end.
struct CsvLayout {
  CsvCharacters characters = CsvCharacters::utf8;
  char separator = ',';
  ColumnFields columns = kListOrder;
  std::string_view lineEnd = "\r\n";
};

// Whether `values` look like the names of columns, as the header line of a
// spreadsheet has them (Address,Phone,Name), rather than a record: three
// values of letters and blanks only, each beginning with a letter. Bytes
// beyond ASCII count as letters (those of UTF-8, or of the code page).
bool looksLikeHeader(std::span<const std::string_view> values);

// Writes list records as CSV lines: in the columns' order, each field without
// its trailing blanks (the blanks that fill a field to its width), as
// appendCsvValue writes it, then the line end. Every byte value is written,
// so any list record comes back from CsvRecordReader unchanged unless it holds
// a byte that the sort cannot carry (see CsvRecordReader), or, in an
// eight-bit set, a character that set does not have, which is refused.
class CsvLineWriter {
 public:
  // Throws std::runtime_error when iconv cannot convert to an eight-bit set.
  explicit CsvLineWriter(const CsvLayout& layout);

  // Appends the line of `record`, whose number (from 1) a refusal names.
  void append(std::string& out, const files::ListRecord& record, std::int64_t recordNumber);

 private:
  void appendEightBit(std::string& out, std::string_view codes, std::int64_t recordNumber,
                      std::size_t column);

  CsvLayout layout_;
  // What each byte asks of a value (see list_csv.cc), for the separator.
  const std::array<unsigned char, 256>* byteClasses_;
  bool crLf_;
  // The classes of the bytes that the characters convert.
  unsigned convertedClasses_;
  std::optional<EightBitCharacters> eightBit_;
  std::string text_;
};

// Fills list records from the values of CSV lines: each column into its
// field, filled with blanks to its width. Trailing blanks of a value do not
// count towards its length. Refuses (ConversionRefused), naming the line and
// the column: a line that does not have three values; a value that is longer
// than its field once its trailing blanks are gone; in UTF-8 a value that is
// not UTF-8, and in every set but raw a character that code page 437 does not
// have; and a value that holds a byte a list record cannot carry through the
// sort: a double quote, CR, LF or Ctrl-Z (code 26).
class CsvRecordReader {
 public:
  // Throws std::runtime_error when iconv cannot convert from an eight-bit set.
  explicit CsvRecordReader(const CsvLayout& layout);

  // The field each column holds from now on.
  void placeColumns(const ColumnFields& columns) { layout_.columns = columns; }
  void fill(std::span<const std::string_view> values, long long line, files::ListRecord& record);

  // A value of the CSV as a message shows it, as UTF-8: control characters as
  // '?', at most 40 characters.
  std::string shown(std::string_view value) const;

 private:
  template <std::size_t N>
  void fillField(std::array<char, N>& field, int fieldNumber);
  void decodeUtf8(std::string_view value);
  void decodeEightBit(std::string_view value);
  [[noreturn]] void refuse(const std::string& reason) const;

  CsvLayout layout_;
  std::optional<EightBitCharacters> eightBit_;
  // The line being read, and the column of the field being filled.
  std::span<const std::string_view> values_;
  long long line_ = 0;
  std::size_t column_ = 0;
  std::string decoded_;
};

}  // namespace csv
