#include "sorting/line_digest.h"

#include <array>
#include <cstring>
#include <functional>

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
  // Each value is hashed on its own, so where one value ends and the next
  // begins is part of the digest.
  const std::hash<std::string_view> hash;
  std::uint64_t digest = mixed(hash(first));
  digest = mixed(digest ^ hash(second));
  return mixed(digest ^ hash(third));
}

}  // namespace sorting
