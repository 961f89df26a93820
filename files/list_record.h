#pragma once

#include <array>
#include <span>
#include <string_view>

namespace files {

// One record of a list file: three fixed-width text fields back to back, no
// terminators, 96 bytes in all. Any byte value may stand in any field.
struct ListRecord {
  std::array<char, 30> fieldA{};
  std::array<char, 30> fieldB{};
  std::array<char, 36> keyField{};
};
static_assert(sizeof(ListRecord) == 96, "a list record is 96 bytes on disk");

constexpr int kRecordLength = 96;

template <std::size_t N>
std::string_view fieldText(const std::array<char, N>& field) {
  return std::string_view(field.data(), N);
}

}  // namespace files
