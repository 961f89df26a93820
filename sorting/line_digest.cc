#include "sorting/line_digest.h"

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

}  // namespace

std::uint64_t lineDigest(std::string_view first, std::string_view second, std::string_view third) {
  // Each value is hashed on its own, so where one value ends and the next
  // begins is part of the digest.
  const std::hash<std::string_view> hash;
  std::uint64_t digest = mixed(hash(first));
  digest = mixed(digest ^ hash(second));
  return mixed(digest ^ hash(third));
}

}  // namespace sorting
