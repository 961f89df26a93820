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

// The same for a value of N bytes, N known here, so that the steps unroll.
template <std::size_t N>
std::uint64_t valueHash(const char* bytes, std::uint64_t seed) {
  return valueHash(bytes, N, seed);
}

std::uint64_t digestOf(std::uint64_t hashOfThree) { return mixed(hashOfThree); }

constexpr std::uint64_t kSeed = 0x243f6a8885a308d3u;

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
  // Each value is hashed with its length, and each hash starts from the one
  // before, so where one value ends and the next begins and the order of the
  // three are part of the digest. The work files' lines hold fields at their
  // full widths, which get the unrolled steps.
  using files::ListRecord;
  constexpr std::size_t kKey = sizeof(ListRecord::keyField);
  constexpr std::size_t kField = sizeof(ListRecord::fieldA);
  if (first.size() == kKey && second.size() == kField && third.size() == kField) {
    std::uint64_t hash = valueHash<kKey>(first.data(), kSeed);
    hash = valueHash<kField>(second.data(), hash);
    return digestOf(valueHash<kField>(third.data(), hash));
  }
  std::uint64_t hash = valueHash(first.data(), first.size(), kSeed);
  hash = valueHash(second.data(), second.size(), hash);
  return digestOf(valueHash(third.data(), third.size(), hash));
}

}  // namespace sorting
