#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// A 96-byte list record: fieldA (30 bytes), fieldB (30) and the key (36), each
// text blank-filled to its width or cut at it.
std::string listRecord(std::string_view fieldA, std::string_view fieldB, std::string_view keyField);

// A list of `records` records out of key order: record i holds "first i",
// `fieldB` and the key "KEY n" with n = i * 7919 modulo `keyModulus` (so keys
// repeat once there are more records than the modulus).
std::string scrambledList(int records, std::string_view fieldB, int keyModulus);

// The records one after another, as a list file holds them.
std::string joinRecords(const std::vector<std::string>& records);

}  // namespace test_support
