#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dirfile {

// The rows a page shows of a file read piece by piece: each line's bytes
// without its line end (the lines of DirTextView), a line longer than
// `widest` bytes cut into rows of `widest` and a shorter last one. A row holds
// at most `widest` bytes, so a file without line ends needs no more memory
// than any other.
class DirRows {
 public:
  class Sink {
   public:
    virtual ~Sink() = default;
    // `bytes` are the row's code page 437 codes; `continued` says the row goes
    // on a line that an earlier row began.
    virtual void row(std::string_view bytes, bool continued) = 0;
  };

  explicit DirRows(std::size_t widest) : widest_(widest == 0 ? 1 : widest) {}

  // Hands `sink` every row that `bytes`, the next piece of the file, completes.
  void append(std::string_view bytes, Sink& sink);
  // The end of the file: hands on the last line when it has no line end.
  void finish(Sink& sink);

 private:
  void character(char c, Sink& sink);
  void endLine(Sink& sink);

  std::size_t widest_;
  std::string row_;
  bool continued_ = false;
  bool carriageReturnHeld_ = false;
  // Whether a line has begun that is not handed on yet.
  bool lineOpen_ = false;
};

}  // namespace dirfile
