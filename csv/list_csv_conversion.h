#pragma once

#include <cstdint>

#include "csv/list_csv.h"
#include "platform/files/byte_streams.h"

namespace files {

struct CsvOptions {
  CsvCharacters characters = CsvCharacters::utf8;
  // To CSV: begin with kCsvHeader. From CSV: pass over the first line.
  bool header = false;
  // From CSV: take the first line as a record, even one that looks like a
  // header.
  bool keepFirstLine = false;
};

// Both conversions stream: they hold a piece of about a megabyte of each side
// at a time, whatever the size of the list. They return the number of records.
// Refused input throws ConversionRefused; failures of the streams pass through.
// What was written before a refusal is the caller's to throw away.

// Refuses (ConversionRefused) a list of `listBytes` bytes that is not a whole
// number of 96-byte records.
void checkWholeRecords(std::int64_t listBytes);

// The list's records, one CSV line each (appendRecordAsCsv); without
// options.header, a first record that would read as a header line
// (looksLikeHeader) is written with its values quoted. A list whose size
// is not a whole number of 96-byte records is refused when its end is reached.
std::int64_t listToCsv(platform::ByteSource& list, platform::ByteSink& csv, CsvOptions options);

// One list record for each CSV line (recordFromCsv). In UTF-8 a byte order
// mark at the start is passed over. Without options.header or
// options.keepFirstLine, a first line that is the header line, or looks like
// one (looksLikeHeader, unquoted) while the second does not, is refused rather
// than taken as a record. An empty line, and a line that looks separated by
// semicolons or tabs, are refused with messages that say so.
std::int64_t csvToList(platform::ByteSource& csv, platform::ByteSink& list, CsvOptions options);

}  // namespace files
