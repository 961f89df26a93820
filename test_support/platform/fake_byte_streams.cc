/*
 * Hands out stored bytes in pieces: ten bytes with a piece size of 4 and failAfter(6) give reads
 * of 4, then 2, then the failure.
 */
#include "test_support/platform/fake_byte_streams.h"

#include <algorithm>
#include <cstring>

namespace platform {

CountResult StringSource::read(char* bytes, std::size_t count) {
  if (position_ >= failAfter_) return failure_;
  const std::size_t taken =
      std::min({count, pieceSize_, bytes_.size() - position_, failAfter_ - position_});
  std::memcpy(bytes, bytes_.data() + position_, taken);
  position_ += taken;
  return static_cast<std::int64_t>(taken);
}

}  // namespace platform
