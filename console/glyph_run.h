#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/byte_block.h"
#include "base/byte_scan.h"

namespace console {

// Runs of character codes and attribute bytes going into one row of the
// screen, handled inline a block at a time: the screen's quick way of writing
// the text of an item and of blanking a row. The last block of a run may
// overlap the one before it, so no byte outside the run is read or written.
namespace glyph_run {

using base::byte_block::Block;
constexpr std::size_t kBlock = base::byte_block::kSize;
constexpr std::size_t kWord = sizeof(std::uint64_t);

using base::byte_block::load;
using base::byte_block::store;

// True when no byte of the run (at least a block long) is below 32. Every
// control code of the screen is below 32, so such a run is glyphs only.
inline bool glyphsOnly(const char* bytes, std::size_t count) {
  return !base::byte_block::anyMarked(
      bytes, count, [](Block block) { return base::byte_block::below(block, 32); });
}

// Copies the run (at least a block long) into `codes` and sets as many bytes
// of `attributes` to `attribute`.
inline void copyWithAttribute(std::uint8_t* codes, std::uint8_t* attributes, const char* from,
                              std::size_t count, std::uint8_t attribute) {
  const Block last = load(from + count - kBlock);
  const Block attributeBlock = base::byte_block::filledWith(attribute);
  for (std::size_t at = 0; at + kBlock < count; at += kBlock) {
    store(codes + at, load(from + at));
    store(attributes + at, attributeBlock);
  }
  store(codes + count - kBlock, last);
  store(attributes + count - kBlock, attributeBlock);
}

// Sets `count` bytes (at least a block) of `codes` to `code` and of
// `attributes` to `attribute`.
inline void fillWithAttribute(std::uint8_t* codes, std::uint8_t* attributes, std::uint8_t code,
                              std::size_t count, std::uint8_t attribute) {
  const Block codeBlock = base::byte_block::filledWith(code);
  const Block attributeBlock = base::byte_block::filledWith(attribute);
  for (std::size_t at = 0; at + kBlock < count; at += kBlock) {
    store(codes + at, codeBlock);
    store(attributes + at, attributeBlock);
  }
  store(codes + count - kBlock, codeBlock);
  store(attributes + count - kBlock, attributeBlock);
}

// Sets `count` bytes (1 to 16) of `to` to `value`, where at least a word of
// the row starts at `to`: two words that may overlap, or, for a run shorter
// than a word, one word that keeps its bytes after the run as they were.
inline void fillShort(std::uint8_t* to, std::uint8_t value, std::size_t count) {
  const std::uint64_t pattern = base::byte_scan::kOnes * value;
  if (count >= kWord) {
    std::memcpy(to, &pattern, kWord);
    std::memcpy(to + count - kWord, &pattern, kWord);
    return;
  }
  std::uint64_t word;
  std::memcpy(&word, to, kWord);
  // The first bytes in memory are the low-order ones of a little-endian word,
  // the high-order ones of a big-endian word.
  const std::uint64_t run = std::endian::native == std::endian::little
                                ? (std::uint64_t{1} << (8 * count)) - 1
                                : ~(~std::uint64_t{0} >> (8 * count));
  word = (word & ~run) | (pattern & run);
  std::memcpy(to, &word, kWord);
}

// Moves the `count` bytes (0 to 24: a window's row slots) after `first` one
// place down, onto `first` and on, as memmove does: two parts that may overlap
// cover the run, and both are loaded before either is stored.
inline void moveDownOne(std::uint8_t* first, std::size_t count) {
  const std::uint8_t* from = first + 1;
  if (count >= kBlock) {
    const Block head = load(from);
    const Block tail = load(from + count - kBlock);
    store(first, head);
    store(first + count - kBlock, tail);
  } else if (count >= kWord) {
    std::uint64_t head, tail;
    std::memcpy(&head, from, kWord);
    std::memcpy(&tail, from + count - kWord, kWord);
    std::memcpy(first, &head, kWord);
    std::memcpy(first + count - kWord, &tail, kWord);
  } else {
    for (std::size_t at = 0; at < count; ++at) first[at] = from[at];
  }
}

}  // namespace glyph_run
}  // namespace console
