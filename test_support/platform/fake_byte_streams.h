#pragma once

#include <cstddef>
#include <limits>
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
  CountResult read(char* bytes, std::size_t count) override;
  // How many bytes have been read so far.
  std::size_t consumed() const { return position_; }
  // Once `bytes` bytes have been read, every read fails with `failure`.
  void failAfter(std::size_t bytes, HostFailure failure) {
    failAfter_ = bytes;
    failure_ = failure;
  }

 private:
  std::string bytes_;
  std::size_t pieceSize_;
  std::size_t position_ = 0;
  std::size_t failAfter_ = std::numeric_limits<std::size_t>::max();
  HostFailure failure_ = HostFailure::none;
};

// Collects what is written; remembers how many writes there were.
class StringSink final : public ByteSink {
 public:
  HostStatus write(std::string_view bytes) override {
    if (writes_ >= failAfter_) return failure_;
    bytes_ += bytes;
    ++writes_;
    return {};
  }
  const std::string& bytes() const { return bytes_; }
  int writes() const { return writes_; }
  // Once `writes` writes have been taken, every write fails with `failure`.
  void failAfter(int writes, HostFailure failure) {
    failAfter_ = writes;
    failure_ = failure;
  }

 private:
  std::string bytes_;
  int writes_ = 0;
  int failAfter_ = std::numeric_limits<int>::max();
  HostFailure failure_ = HostFailure::none;
};

}  // namespace platform
