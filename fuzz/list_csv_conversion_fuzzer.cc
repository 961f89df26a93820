// Fuzzes the reading of CSV into a list: any bytes, read in any pieces, in
// any separator, character set and header setting, either become a list or
// are refused with ConversionRefused, nothing else. A list it becomes holds
// whole records, none with a byte the sort cannot carry, and goes to CSV and
// back unchanged with the same settings.
//
// Input: a byte of settings (bits 0-1 the separator, 2-3 the character set,
// 4 --header, 5 --no-header, 6 --columns, 7 read as a file), a byte of the
// columns' order (modulo 6), a byte of the piece size (0: whole pieces), then
// the CSV.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "csv/conversion_refused.h"
#include "csv/list_csv_conversion.h"
#include "csv/separators.h"
#include "fuzz/fuzz_support.h"
#include "test_support/platform/fake_byte_streams.h"

namespace {

using fuzz::require;

constexpr csv::CsvCharacters kCharacterSets[] = {csv::CsvCharacters::utf8, csv::CsvCharacters::raw,
                                                 csv::CsvCharacters::windows1252,
                                                 csv::CsvCharacters::iso88591};

// The orders of the three fields.
constexpr csv::ColumnFields kOrders[] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                         {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

// The list that `csv` becomes, or none when it is refused.
std::optional<std::string> toList(const std::string& csv, const csv::CsvOptions& options,
                                  std::size_t piece, bool asAFile) {
  platform::StringSource source(csv, piece);
  platform::StringSink list;
  try {
    const std::int64_t records = csv::csvToList(source, list, options, asAFile);
    require(static_cast<std::size_t>(records) * files::kRecordLength == list.bytes().size());
  } catch (const csv::ConversionRefused&) {
    return std::nullopt;
  }
  return list.bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t settings = data[0];
  csv::CsvOptions options;
  options.separator = csv::kSeparators[settings & 3];
  options.characters = kCharacterSets[(settings >> 2) & 3];
  options.header = (settings & 16) != 0;
  options.keepFirstLine = !options.header && (settings & 32) != 0;
  if (settings & 64) options.columns = kOrders[data[1] % 6];
  const std::size_t piece = data[2] == 0 ? 1 << 20 : data[2];
  const std::string csv(reinterpret_cast<const char*>(data + 3), size - 3);

  const bool asAFile = (settings & 128) != 0;
  const std::optional<std::string> list = toList(csv, options, piece, asAFile);
  if (!list) return 0;
  require(std::none_of(list->begin(), list->end(),
                       [](char c) { return c == '"' || c == '\r' || c == '\n' || c == '\x1a'; }));
  platform::StringSource listSource(*list, piece);
  platform::StringSink written;
  try {
    csv::listToCsv(listSource, written, options);
  } catch (const csv::ConversionRefused&) {
    require(false);  // every character came from the set, so it goes back to it
  }
  require(toList(written.bytes(), options, piece, asAFile) == list);
  return 0;
}
