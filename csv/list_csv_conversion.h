#pragma once

#include <cstdint>
#include <optional>

#include "csv/list_csv.h"
#include "platform/files/byte_streams.h"

namespace csv {

struct CsvOptions {
  CsvCharacters characters = CsvCharacters::utf8;
  // To CSV: begin with the header line, the names of the columns
  // (columnNamesLine). From CSV: take the columns' order from the first line,
  // or with `columns` pass over it.
  bool header = false;
  // From CSV: take the first line as a record, even one that looks like a
  // header.
  bool keepFirstLine = false;
  // One of kSeparators.
  char separator = ',';
  // The field of each column, when not the list's order: to CSV the order
  // written, from CSV the order of a file without a header.
  std::optional<ColumnFields> columns{};
  // To CSV: lines ended by LF alone instead of CR LF.
  bool lfLineEnds = false;
  // To CSV in UTF-8: begin with a byte order mark.
  bool byteOrderMark = false;
};

// Both conversions stream: they hold a piece of about a megabyte of each side
// at a time, whatever the size of the list. They return the number of records.
// Refused input throws ConversionRefused, a read or a write that the host
// fails TransferFailed, and iconv that cannot convert an eight-bit set
// std::runtime_error.
// What was written before a refusal is the caller's to throw away.

// Refuses (ConversionRefused) a list of `listBytes` bytes that is not a whole
// number of 96-byte records.
void checkWholeRecords(std::int64_t listBytes);

// The list's records, one CSV line each (CsvLineWriter); without
// options.header, a first record that would read as a header line
// (looksLikeHeader) is written with its values quoted. A list whose size
// is not a whole number of 96-byte records is refused when its end is reached.
std::int64_t listToCsv(platform::ByteSource& list, platform::ByteSink& csv, CsvOptions options);

// One list record for each CSV line (CsvRecordReader). In UTF-8 a byte order
// mark at the start is passed over; in an eight-bit set it is refused, since
// the file is UTF-8. With options.header the first line names the columns
// (nameColumns), unless options.columns does. Without options.header or
// options.keepFirstLine, a first line that names the columns, or looks like a
// header (looksLikeHeader, unquoted) while the second does not, is refused
// rather than taken as a record. An empty line, a line that looks separated
// by another of kSeparators, and input that looks like a list file (whole
// 96-byte records, no line end) are refused with messages that say so. To
// tell a list file, a refused input is read on to its end where `csvIsAFile`
// (a regular file, whose reads never wait); from a pipe only what was read
// before the refusal counts.
std::int64_t csvToList(platform::ByteSource& csv, platform::ByteSink& list, CsvOptions options,
                       bool csvIsAFile = false);

}  // namespace csv
