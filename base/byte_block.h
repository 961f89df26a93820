#pragma once
// Runs of bytes sixteen at a time, each block in one vector register: GCC and
// Clang load, compare and store a block in one instruction each (SSE2 on
// x86-64, NEON on ARM; split into words where a machine has no such
// registers), where a search or copy through the C library costs a call and
// its setup for every short value of a line or a screen row.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace base::byte_block {

// Sixteen bytes, unsigned; `block == c` (or `block < c`) gives a block of
// all-ones bytes where the byte is c (or below it) and zero bytes elsewhere,
// `|` and `&` combine such blocks.
using Block = unsigned char __attribute__((vector_size(16)));
constexpr std::size_t kSize = sizeof(Block);

// The blocks of all-ones bytes where a byte is c, or is below c.
inline Block equalTo(Block block, unsigned char c) { return std::bit_cast<Block>(block == c); }
inline Block below(Block block, unsigned char c) { return std::bit_cast<Block>(block < c); }

inline Block load(const void* bytes) {
  Block block;
  std::memcpy(&block, bytes, kSize);
  return block;
}

inline void store(void* bytes, Block block) { std::memcpy(bytes, &block, kSize); }

// A block of sixteen bytes `c`.
inline Block filledWith(unsigned char c) { return Block{} + c; }

// Copies `count` bytes, at least a block, a block at a time; the last block
// may take in some bytes of the one before it again.
inline void copy(char* to, const char* from, std::size_t count) {
  store(to, load(from));
  for (std::size_t offset = kSize; offset + kSize < count; offset += kSize) {
    store(to + offset, load(from + offset));
  }
  store(to + count - kSize, load(from + count - kSize));
}

// Whether any byte of the block is nonzero.
inline bool any(Block block) {
  std::uint64_t halves[2];
  std::memcpy(halves, &block, kSize);
  return (halves[0] | halves[1]) != 0;
}

// Whether `test` marks any byte of `bytes` (at least a block long): the
// blocks it gives for blocks covering the bytes, the last one perhaps taking
// in some bytes of the one before it again, or-ed together.
template <typename Test>
bool anyMarked(const char* bytes, std::size_t count, Test test) {
  Block marked = test(load(bytes));
  for (std::size_t offset = kSize; offset + kSize < count; offset += kSize) {
    marked |= test(load(bytes + offset));
  }
  marked |= test(load(bytes + count - kSize));
  return any(marked);
}

}  // namespace base::byte_block
