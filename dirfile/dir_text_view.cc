/*
 * Turns the file's bytes into text piece by piece, handling a CR LF the same way wherever a piece
 * ends. The one thing remembered between calls is a held CR, which finish writes out.
 */
#include "dirfile/dir_text_view.h"

#include "cp437/cp437_text.h"

namespace dirfile {

void appendLineText(std::string_view lineBytes, std::string& out) {
  cp437::appendCp437AsShown(out, lineBytes);
}

void DirTextView::append(std::string_view bytes, std::string& out) {
  // An empty piece shows nothing of what follows, so the CR stays held.
  if (carriageReturnHeld_ && !bytes.empty()) {
    carriageReturnHeld_ = false;
    if (bytes.front() == '\n') {
      out += '\n';
      bytes.remove_prefix(1);
    } else {
      appendLineText("\r", out);
    }
  }
  while (!bytes.empty()) {
    const std::size_t lineFeed = bytes.find('\n');
    std::string_view text = bytes.substr(0, lineFeed);
    if (lineFeed == std::string_view::npos) {
      // The piece ends inside a line: a CR at its end may start a line end.
      if (text.ends_with('\r')) {
        text.remove_suffix(1);
        carriageReturnHeld_ = true;
      }
      appendLineText(text, out);
      break;
    }
    // Only one CR belongs to the line end: "\r\r\n" gives "♪" and a line feed.
    if (text.ends_with('\r')) text.remove_suffix(1);
    appendLineText(text, out);
    out += '\n';
    bytes.remove_prefix(lineFeed + 1);
  }
}

void DirTextView::finish(std::string& out) {
  if (carriageReturnHeld_) appendLineText("\r", out);
  carriageReturnHeld_ = false;
}

}  // namespace dirfile
