#pragma once

#include <cstddef>
#include <string_view>

#include "platform/files/host_status.h"

namespace platform {

// Bytes read in pieces from a file or a pipe.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `count` bytes into `bytes`: the count read, 0 only at the end
  // of the input, or the host's failure.
  virtual CountResult read(char* bytes, std::size_t count) = 0;
};

// Bytes written in pieces to a file or a pipe.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Every byte is taken, or the host's failure is given.
  virtual HostStatus write(std::string_view bytes) = 0;
};

}  // namespace platform
