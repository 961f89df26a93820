#pragma once

#include <string_view>
#include <vector>

namespace dirfile {

// One line of a file held whole: its bytes and its line end, CR LF, a lone LF,
// or nothing for a last line that has none. Both view into the file's bytes.
struct DirLine {
  std::string_view text;
  std::string_view ending;
};

// The lines of `bytes`, as the DIR file's text shows them (see DirTextView):
// a file that ends with a line end has no empty line after it, and one of no
// bytes has no line at all.
std::vector<DirLine> splitDirLines(std::string_view bytes);

}  // namespace dirfile
