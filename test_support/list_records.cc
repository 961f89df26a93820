/*
 * Builds list files in memory: each field is fitted to its width, three fields make a record, and
 * records are simply appended with no separator between them.
 */
#include "test_support/list_records.h"

#include <string>

namespace test_support {
namespace {

std::string fitted(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

}  // namespace

std::string listRecord(std::string_view fieldA, std::string_view fieldB,
                       std::string_view keyField) {
  return fitted(fieldA, 30) + fitted(fieldB, 30) + fitted(keyField, 36);
}

std::string scrambledList(int records, std::string_view fieldB, int keyModulus) {
  std::string list;
  for (int i = 0; i < records; ++i) {
    // The product is taken in long long because it passes a 32-bit int from i = 271182. With a
    // modulus of 1000 the keys begin 0, 919, 838.
    list += listRecord("first " + std::to_string(i), fieldB,
                       "KEY " + std::to_string((static_cast<long long>(i) * 7919) % keyModulus));
  }
  return list;
}

std::string joinRecords(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& record : records) bytes += record;
  return bytes;
}

}  // namespace test_support
