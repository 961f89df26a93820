#pragma once

#include <cstddef>
#include <exception>
#include <string_view>

#include "platform/files/byte_streams.h"
#include "platform/files/host_status.h"

namespace csv {

// The input of a conversion could not be read, or its output written: the
// host's failure, and which of the two it was. The conversion stops there.
class TransferFailed : public std::exception {
 public:
  enum class Side { input, output };
  TransferFailed(Side side, platform::HostStatus status) : side_(side), status_(status) {}
  Side side() const { return side_; }
  const platform::HostStatus& status() const { return status_; }
  const char* what() const noexcept override {
    return side_ == Side::input ? "the input could not be read" : "the output could not be written";
  }

 private:
  Side side_;
  platform::HostStatus status_;
};

// What a read of the input took (0 at its end); throws TransferFailed.
inline std::size_t readInput(platform::ByteSource& input, char* bytes, std::size_t count) {
  const platform::CountResult got = input.read(bytes, count);
  if (!got.ok()) throw TransferFailed(TransferFailed::Side::input, got.status());
  return static_cast<std::size_t>(got.value());
}

// Writes all of `bytes` to the output; throws TransferFailed.
inline void writeOutput(platform::ByteSink& output, std::string_view bytes) {
  const platform::HostStatus written = output.write(bytes);
  if (!written.ok()) throw TransferFailed(TransferFailed::Side::output, written);
}

}  // namespace csv
