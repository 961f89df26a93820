#include "files/file_column.h"

#include "base/byte_scan.h"

namespace files {

std::int64_t fileColumnAfter(std::int64_t column, std::string_view bytes) {
  // Plain text (no code below 32, so no CR either) moves the column by its length.
  if (!base::byte_scan::holdsByteBelow(bytes, 32)) {
    return column + static_cast<std::int64_t>(bytes.size());
  }
  std::size_t lastReturn = bytes.rfind('\r');
  if (lastReturn != std::string_view::npos) {
    column = 0;
    bytes.remove_prefix(lastReturn + 1);
  }
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 32) ++column;
  }
  return column;
}

}  // namespace files
