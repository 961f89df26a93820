#include "sorting/filter_order.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace sorting {
namespace {

unsigned char folded(unsigned char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - ('a' - 'A')) : byte;
}

// Eight bytes at once with the letters a to z taken as A to Z: the bytes
// below 128 are looked at in their low seven bits, where adding (128 - 'a')
// and (128 - 'z' - 1) sets the high bit exactly from 'a' and from past 'z'
// on, without a carry into the next byte.
std::uint64_t foldedWord(std::uint64_t bytes) {
  constexpr std::uint64_t kEach = 0x0101010101010101;
  const std::uint64_t low = bytes & (0x7F * kEach);
  const std::uint64_t fromA = low + (0x80 - 'a') * kEach;
  const std::uint64_t pastZ = low + (0x80 - 'z' - 1) * kEach;
  const std::uint64_t lower = (fromA ^ pastZ) & ~bytes & (0x80 * kEach);
  return bytes - (lower >> 2);
}

int orderOf(unsigned char a, unsigned char b) { return a < b ? -1 : 1; }

// The order of `count` bytes at `first` and `second` with letters folded,
// from their first folded difference; 0 when there is none. Eight at a time
// where it can: most lines differ in their first few bytes.
[[gnu::always_inline]] inline int compareFolded(const char* first, const char* second,
                                                std::size_t count) {
  std::size_t at = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; at + 8 <= count; at += 8) {
      std::uint64_t wordA;
      std::uint64_t wordB;
      std::memcpy(&wordA, first + at, 8);
      std::memcpy(&wordB, second + at, 8);
      if (wordA == wordB) continue;
      const std::uint64_t foldedA = foldedWord(wordA);
      const std::uint64_t foldedB = foldedWord(wordB);
      if (foldedA == foldedB) continue;
      const int shift = std::countr_zero(foldedA ^ foldedB) & ~7;
      return orderOf(static_cast<unsigned char>(foldedA >> shift),
                     static_cast<unsigned char>(foldedB >> shift));
    }
  }
  for (; at < count; ++at) {
    const unsigned char a = folded(static_cast<unsigned char>(first[at]));
    const unsigned char b = folded(static_cast<unsigned char>(second[at]));
    if (a != b) return orderOf(a, b);
  }
  return 0;
}

// The order of the bytes as they are: the filter's last resort.
int compareBytes(const char* first, const char* second, std::size_t count) {
  const int order = std::memcmp(first, second, count);
  return (order > 0) - (order < 0);
}

}  // namespace

void FilterOrderWatch::take(const files::ListRecord& record) {
  if (!inOrder_) return;
  if (started_) {
    // The values one after the other, each at its full width in both lines.
    constexpr std::size_t kKey = sizeof record.keyField;
    constexpr std::size_t kFieldA = sizeof record.fieldA;
    constexpr std::size_t kFieldB = sizeof record.fieldB;
    int order = compareFolded(previous_.keyField.data(), record.keyField.data(), kKey);
    if (order == 0) order = compareFolded(previous_.fieldA.data(), record.fieldA.data(), kFieldA);
    if (order == 0) order = compareFolded(previous_.fieldB.data(), record.fieldB.data(), kFieldB);
    if (order == 0) order = compareBytes(previous_.keyField.data(), record.keyField.data(), kKey);
    if (order == 0) order = compareBytes(previous_.fieldA.data(), record.fieldA.data(), kFieldA);
    if (order == 0) order = compareBytes(previous_.fieldB.data(), record.fieldB.data(), kFieldB);
    if (order > 0) inOrder_ = false;
  }
  previous_ = record;
  started_ = true;
}

}  // namespace sorting
