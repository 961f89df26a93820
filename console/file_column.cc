/*
 * Carries a column count over bytes, restarting at 0 after the last carriage return.
 */
#include "console/file_column.h"

namespace console {

std::int64_t fileColumnAfter(std::int64_t column, std::string_view bytes) {
  std::size_t lastReturn = bytes.rfind('\r');
  if (lastReturn != std::string_view::npos) {
    column = 0;
    bytes.remove_prefix(lastReturn + 1);
  }
  for (char c : bytes) {
    // Without the cast, bytes 128 to 255 could compare as negative and go uncounted.
    if (static_cast<unsigned char>(c) >= 32) ++column;
  }
  return column;
}

}  // namespace console
