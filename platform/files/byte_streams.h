#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// Bytes read in pieces from a file or a pipe. A failure throws std::system_error,
// whose text names the file.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `count` bytes into `bytes`; 0 only at the end of the input.
  virtual std::size_t read(char* bytes, std::size_t count) = 0;
};

// Bytes written in pieces to a file or a pipe. Every byte is taken, or
// std::system_error is thrown, its text naming the file.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

}  // namespace platform
