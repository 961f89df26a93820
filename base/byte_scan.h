#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace base {

// Quick tests over short runs of bytes (record fields, screen rows), eight bytes
// at a time in a 64-bit word: a branch per word instead of one per byte.
namespace byte_scan {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

inline std::uint64_t loadWord(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Nonzero when some byte of the word is zero (exact for the word as a whole).
constexpr std::uint64_t zeroByteMask(std::uint64_t word) {
  return (word - kOnes) & ~word & kHighBits;
}

// Nonzero when some byte of the word is below `limit` (limit at most 128).
constexpr std::uint64_t belowMask(std::uint64_t word, std::uint8_t limit) {
  return (word - kOnes * limit) & ~word & kHighBits;
}

// Calls `test` on words covering every byte of the run (the last word may
// overlap the one before); a run shorter than a word goes byte by byte through
// `testByte`. True when any call is.
template <typename WordTest, typename ByteTest>
bool anyWord(std::string_view bytes, WordTest test, ByteTest testByte) {
  const char* p = bytes.data();
  const std::size_t count = bytes.size();
  if (count < sizeof(std::uint64_t)) {
    for (std::size_t i = 0; i < count; ++i) {
      if (testByte(static_cast<std::uint8_t>(p[i]))) return true;
    }
    return false;
  }
  // The words before the last one, then the last word of the run, which may
  // take in some bytes of the one before it again.
  const char* const last = p + count - sizeof(std::uint64_t);
  std::uint64_t found = test(loadWord(last));
  for (; p < last; p += sizeof(std::uint64_t)) found |= test(loadWord(p));
  return found != 0;
}

// True when some byte is below `limit` (at most 128).
inline bool holdsByteBelow(std::string_view bytes, std::uint8_t limit) {
  return anyWord(
      bytes, [limit](std::uint64_t word) { return belowMask(word, limit); },
      [limit](std::uint8_t byte) { return byte < limit; });
}

}  // namespace byte_scan
}  // namespace base
