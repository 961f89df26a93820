#pragma once

#include <optional>
#include <string_view>

namespace console {

enum class PrintSeparator { noSeparator, nextZone, endOfLine };

// Where print items go: the screen, or a text file opened for output. The item
// rules (fit rule, zones, line ends) are the same for both; they differ in how
// the current column is counted, the width and the line end.
class PrintTarget {
 public:
  virtual ~PrintTarget() = default;
  // The current column, counted from 0.
  virtual int currentColumn() const = 0;
  // The width of a line; none for a file (unlimited).
  virtual std::optional<int> width() const = 0;
  // Writes the bytes of an item: on the screen character by character through
  // the screen rules, to a file byte for byte.
  virtual void writeItemBytes(std::string_view bytes) = 0;
  // The target's line end: a line advance on the screen, CR LF in a file.
  virtual void writeLineEnd() = 0;
  // An item's writes come between these two calls, so that a target can tell
  // whoever watches it about the whole item at once instead of about each part.
  virtual void beginItem() {}
  virtual void endItem() {}
  // A whole text item through the item rules (printText). A target may write it
  // a quicker way, with the same rules (see text_item.h).
  virtual void writeTextItem(std::string_view text, PrintSeparator separator);
};

}  // namespace console
