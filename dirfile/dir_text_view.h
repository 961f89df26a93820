#pragma once

#include <string>
#include <string_view>

namespace dirfile {

// The DIR file as text people read: every code page 437 code as the glyph the
// text screen shows for it (box lines, accented letters, the pictures of codes
// 1 to 31 and 127), code 0 as a blank, and each line end (CR LF, or a lone LF)
// as a line feed. A CR that no LF follows is a character like any other (♪).

// The text of one line's bytes, taken without its line end.
void appendLineText(std::string_view lineBytes, std::string& out);

// The same for a file read piece by piece.
class DirTextView {
 public:
  // Appends the text of `bytes`, the next piece of the file, to `out`. A CR
  // that ends a piece is held until the next piece shows what follows it.
  void append(std::string_view bytes, std::string& out);
  // The end of the file: appends what was held.
  void finish(std::string& out);

 private:
  bool carriageReturnHeld_ = false;
};

}  // namespace dirfile
