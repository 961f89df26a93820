/*
 * Gathers output bytes in the buffer, by copy or in place.
 */
#include "files/text_writer.h"

#include <algorithm>
#include <cstring>

namespace files {

std::size_t TextWriter::take(std::string_view bytes) {
  const std::size_t part = std::min(bytes.size(), buffer_.size() - fill_);
  std::memcpy(buffer_.data() + fill_, bytes.data(), part);
  fill_ += part;
  return part;
}

char* TextWriter::reserve(std::size_t length) {
  // An exact fit is refused too: 406 held plus 106 makes 512, so null.
  if (fill_ + length >= buffer_.size()) return nullptr;
  char* place = buffer_.data() + fill_;
  fill_ += length;
  return place;
}

}  // namespace files
