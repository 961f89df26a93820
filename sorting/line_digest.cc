#include "sorting/line_digest.h"

#include <array>
#include <cstring>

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

// One word hashed from the seed of its place: the word goes in, then an odd
// multiplication and a shift fold it over the seed. For a given seed both are
// one-to-one, so two words at the same place never hash alike.
std::uint64_t step(std::uint64_t seed, std::uint64_t word) {
  std::uint64_t hash = (seed ^ word) * 0x9e3779b97f4a7c15u;
  return hash ^ (hash >> 32);
}

std::uint64_t word(const char* bytes) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// How the seed moves on from one word's place to the next (an odd number, so
// no two of a value's places share a seed).
constexpr std::uint64_t kPlaceStep = 0xc2b2ae3d27d4eb4fu;

// A value's share of its line: its length hashed from the value's seed, and
// each of its words (the last one filled up with zeros) hashed from the seed
// of its place, all added up. No word waits for another, so the processor
// hashes them side by side; written out in the caller, so that for a field of
// a width known there the loop unrolls into the steps alone.
[[gnu::always_inline]] inline std::uint64_t valueShare(const char* bytes, std::size_t length,
                                                       std::uint64_t seed) {
  std::uint64_t share = step(seed, length);
  std::size_t at = 0;
  for (; at + 8 <= length; at += 8) {
    seed += kPlaceStep;
    share += step(seed, word(bytes + at));
  }
  if (at < length) {
    std::uint64_t last = 0;
    std::memcpy(&last, bytes + at, length - at);
    share += step(seed + kPlaceStep, last);
  }
  return share;
}

// One seed for each of a line's three values (digits of pi).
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
  // Each value is hashed with its length, from seeds of its own, so where one
  // value ends and the next begins is part of the digest, and so is the order
  // of the three; the line's sum of shares is mixed once at the end. The work
  // files' lines hold fields at their full widths: the same shares, with the
  // widths known here.
  using files::ListRecord;
  constexpr std::size_t kKey = sizeof(ListRecord::keyField);
  constexpr std::size_t kField = sizeof(ListRecord::fieldA);
  if (first.size() == kKey && second.size() == kField && third.size() == kField) {
    return mixed(valueShare(first.data(), kKey, kSeeds[0]) +
                 valueShare(second.data(), kField, kSeeds[1]) +
                 valueShare(third.data(), kField, kSeeds[2]));
  }
  return mixed(valueShare(first.data(), first.size(), kSeeds[0]) +
               valueShare(second.data(), second.size(), kSeeds[1]) +
               valueShare(third.data(), third.size(), kSeeds[2]));
}

}  // namespace sorting
