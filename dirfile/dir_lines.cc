/*
 * Cuts a file held whole into lines in one pass; the lines are views, so the file's bytes must
 * outlive them.
 */
#include "dirfile/dir_lines.h"

namespace dirfile {

std::vector<DirLine> splitDirLines(std::string_view bytes) {
  std::vector<DirLine> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t lineFeed = bytes.find('\n', start);
    if (lineFeed == std::string_view::npos) {
      lines.push_back({bytes.substr(start), {}});
      break;
    }
    std::size_t textEnd = lineFeed;
    // The comparison with `start` keeps an LF at byte 0 from looking before the file.
    if (textEnd > start && bytes[textEnd - 1] == '\r') --textEnd;
    lines.push_back(
        {bytes.substr(start, textEnd - start), bytes.substr(textEnd, lineFeed + 1 - textEnd)});
    start = lineFeed + 1;
  }
  return lines;
}

}  // namespace dirfile
