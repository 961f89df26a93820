#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files/byte_streams.h"

namespace platform {

// Bytes from memory, handed out at most `pieceSize` at a time, so that tests
// see their input cut at every place.
class StringSource final : public ByteSource {
 public:
  explicit StringSource(std::string bytes, std::size_t pieceSize = 4096)
      : bytes_(std::move(bytes)), pieceSize_(pieceSize) {}
  std::size_t read(char* bytes, std::size_t count) override;
  // How many bytes have been read so far.
  std::size_t consumed() const { return position_; }

 private:
  std::string bytes_;
  std::size_t pieceSize_;
  std::size_t position_ = 0;
};

// Collects what is written; remembers how many writes there were.
class StringSink final : public ByteSink {
 public:
  void write(std::string_view bytes) override {
    bytes_ += bytes;
    ++writes_;
  }
  const std::string& bytes() const { return bytes_; }
  int writes() const { return writes_; }

 private:
  std::string bytes_;
  int writes_ = 0;
};

}  // namespace platform
