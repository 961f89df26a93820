#include "test_support/platform/fake_byte_streams.h"

#include <algorithm>
#include <cstring>

namespace platform {

std::size_t StringSource::read(char* bytes, std::size_t count) {
  const std::size_t taken = std::min({count, pieceSize_, bytes_.size() - position_});
  std::memcpy(bytes, bytes_.data() + position_, taken);
  position_ += taken;
  return taken;
}

}  // namespace platform
