/*
 * Cuts lines into rows while the file arrives in pieces. The open row and a held CR carry over
 * from one append to the next, so finish has to come last.
 */
#include "dirfile/dir_rows.h"

namespace dirfile {

void DirRows::character(char c, Sink& sink) {
  // A full row waits for another character: "abcdef" at width 3 gives two rows, not an empty
  // third.
  if (row_.size() == widest_) {
    sink.row(row_, continued_);
    row_.clear();
    continued_ = true;
  }
  row_.push_back(c);
  lineOpen_ = true;
}

void DirRows::endLine(Sink& sink) {
  sink.row(row_, continued_);
  row_.clear();
  continued_ = false;
  lineOpen_ = false;
}

void DirRows::append(std::string_view bytes, Sink& sink) {
  for (char c : bytes) {
    if (carriageReturnHeld_) {
      carriageReturnHeld_ = false;
      if (c == '\n') {
        endLine(sink);
        continue;
      }
      character('\r', sink);
    }
    if (c == '\r') {
      carriageReturnHeld_ = true;
      lineOpen_ = true;
    } else if (c == '\n') {
      endLine(sink);
    } else {
      character(c, sink);
    }
  }
}

void DirRows::finish(Sink& sink) {
  if (carriageReturnHeld_) character('\r', sink);
  carriageReturnHeld_ = false;
  if (lineOpen_) endLine(sink);
}

}  // namespace dirfile
