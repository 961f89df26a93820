#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/open_file.h"

namespace files {

// A file open for text output, made new for it: bytes gather in a 512-byte
// buffer, which the open-file table writes out when it is full and at closing.
// The buffer never holds more than 512 bytes; what a failed write-out left
// stays in it, to be written again.
class TextWriter final : public OpenFile {
 public:
  TextWriter(std::string fullPath, std::string name, int handle)
      : OpenFile(FileMode::textOutput, std::move(fullPath), std::move(name), handle) {}

  // The bytes not yet written out.
  std::string_view buffered() const { return {buffer_.data(), fill_}; }
  bool full() const { return fill_ == buffer_.size(); }
  // Copies as much of `bytes` as the buffer has room for; returns how much.
  std::size_t take(std::string_view bytes);
  // The place for `length` bytes when they fit without filling the buffer
  // (they then count as buffered), else null.
  char* reserve(std::size_t length);
  // The buffered bytes reached the file.
  void writtenOut() { fill_ = 0; }

  // Characters of code 32 or more written since the last CR.
  std::int64_t column() const { return column_; }
  void setColumn(std::int64_t column) { column_ = column; }

 private:
  std::array<char, kTextBufferSize> buffer_{};
  std::size_t fill_ = 0;
  std::int64_t column_ = 0;
};

}  // namespace files
