#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// A 96-byte list record: fieldA (30 bytes), fieldB (30) and the key (36), each
// text blank-filled to its width or cut at it.
std::string listRecord(std::string_view fieldA, std::string_view fieldB, std::string_view keyField);

// The records one after another, as a list file holds them.
std::string joinRecords(const std::vector<std::string>& records);

}  // namespace test_support
