#include "sorting/line_digest.h"

#include <array>
#include <cstring>
#include <utility>

namespace sorting {
namespace {

// The finalizer of splitmix64: every bit of the input reaches every bit of
// the output, so that sums of digests do not cancel in a pattern.
std::uint64_t mixed(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9u;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebu;
  x ^= x >> 31;
  return x;
}

// One step of the hash: the word goes in, then an odd multiplication and a
// shift fold it over the state. Both are one-to-one, so two values that
// differ in one word never come out of the same steps alike.
std::uint64_t step(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * 0x9e3779b97f4a7c15u;
  return hash ^ (hash >> 32);
}

std::uint64_t word(const char* bytes) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// A fast hash of one value, from `seed`: its length, then its bytes eight at a
// time (the last word filled up with zeros). A field is a few words, so the
// digest of a line costs about a dozen multiplications.
std::uint64_t valueHash(const char* bytes, std::size_t length, std::uint64_t seed) {
  std::uint64_t hash = step(seed, length);
  std::size_t left = length;
  for (; left >= 8; bytes += 8, left -= 8) hash = step(hash, word(bytes));
  if (left > 0) {
    std::uint64_t last = 0;
    std::memcpy(&last, bytes, left);
    hash = step(hash, last);
  }
  return hash;
}

// The same for a value of N bytes, N known here: the steps written out one
// after another, with no loop to count, and written out in the caller (the
// compiler would otherwise keep a call for the two fields of the same width).
template <std::size_t N>
[[gnu::always_inline]] inline std::uint64_t valueHash(const char* bytes, std::uint64_t seed) {
  std::uint64_t hash = step(seed, N);
  [&]<std::size_t... Word>(std::index_sequence<Word...>) {
    ((hash = step(hash, word(bytes + 8 * Word))), ...);
  }
  (std::make_index_sequence<N / 8>{});
  if constexpr (N % 8 != 0) {
    std::uint64_t last = 0;
    std::memcpy(&last, bytes + N / 8 * 8, N % 8);
    hash = step(hash, last);
  }
  return hash;
}

std::uint64_t digestOf(std::uint64_t hashOfThree) { return mixed(hashOfThree); }

constexpr std::uint64_t kSeed = 0x243f6a8885a308d3u;
// One seed for each of a line's three values (more digits of pi).
constexpr std::uint64_t kSeeds[3] = {0x13198a2e03707344u, 0xa4093822299f31d0u, 0x082efa98ec4e6c89u};

// The field as the reader stores it: unchanged when it holds no NUL (nearly
// always), else closed up in `scratch` and filled with blanks.
template <std::size_t N>
std::string_view readBack(const std::array<char, N>& field, std::array<char, N>& scratch) {
  if (std::memchr(field.data(), '\0', N) == nullptr) return files::fieldText(field);
  std::size_t length = 0;
  for (char c : field) {
    if (c != '\0') scratch[length++] = c;
  }
  std::memset(scratch.data() + length, ' ', N - length);
  return files::fieldText(scratch);
}

}  // namespace

std::uint64_t readBackDigest(const files::ListRecord& record) {
  if (std::memchr(&record, '\0', sizeof record) == nullptr) {
    return lineDigest(files::fieldText(record.keyField), files::fieldText(record.fieldA),
                      files::fieldText(record.fieldB));
  }
  files::ListRecord scratch;
  return lineDigest(readBack(record.keyField, scratch.keyField),
                    readBack(record.fieldA, scratch.fieldA),
                    readBack(record.fieldB, scratch.fieldB));
}

std::uint64_t lineDigest(std::string_view first, std::string_view second, std::string_view third) {
  // Each value is hashed with its length, from a seed of its own, so where
  // one value ends and the next begins is part of the digest; the three hashes
  // then go into one more chain in their order, so the order of the three is
  // too. The three values' steps do not wait on one another, so the processor
  // runs them side by side. The work files' lines hold fields at their full
  // widths, which get the unrolled steps.
  using files::ListRecord;
  constexpr std::size_t kKey = sizeof(ListRecord::keyField);
  constexpr std::size_t kField = sizeof(ListRecord::fieldA);
  std::uint64_t hashes[3];
  if (first.size() == kKey && second.size() == kField && third.size() == kField) {
    hashes[0] = valueHash<kKey>(first.data(), kSeeds[0]);
    hashes[1] = valueHash<kField>(second.data(), kSeeds[1]);
    hashes[2] = valueHash<kField>(third.data(), kSeeds[2]);
  } else {
    hashes[0] = valueHash(first.data(), first.size(), kSeeds[0]);
    hashes[1] = valueHash(second.data(), second.size(), kSeeds[1]);
    hashes[2] = valueHash(third.data(), third.size(), kSeeds[2]);
  }
  std::uint64_t hash = kSeed;
  for (const std::uint64_t value : hashes) hash = step(hash, value);
  return digestOf(hash);
}

}  // namespace sorting
