#pragma once

#include <optional>
#include <string_view>

#include "console/print_target.h"

namespace console {

// The rules of a text item, for any target type. Written as a template so that
// a target of a final class (the screen) gets them with its own calls inlined.
namespace text_item {

constexpr int kZoneWidth = 14;
constexpr std::string_view kZoneBlanks = "              ";  // kZoneWidth blanks

// Keeps the target's begin and end of an item paired, also when a write fails.
template <typename Target>
class ItemScope {
 public:
  explicit ItemScope(Target& target) : target_(target) { target_.beginItem(); }
  ~ItemScope() { target_.endItem(); }
  ItemScope(const ItemScope&) = delete;
  ItemScope& operator=(const ItemScope&) = delete;

 private:
  Target& target_;
};

template <typename Target>
void applySeparator(Target& target, PrintSeparator separator) {
  switch (separator) {
    case PrintSeparator::noSeparator:
      return;
    case PrintSeparator::endOfLine:
      target.writeLineEnd();
      return;
    case PrintSeparator::nextZone: {
      int column = target.currentColumn();
      int blanks = kZoneWidth - column % kZoneWidth;
      std::optional<int> width = target.width();
      // The next zone would leave less than one whole zone on the line.
      if (width && blanks + kZoneWidth > *width - column) {
        target.writeLineEnd();
      } else {
        target.writeItemBytes(kZoneBlanks.substr(0, static_cast<std::size_t>(blanks)));
      }
      return;
    }
  }
}

// The fit rule, the item's bytes, then the separator.
template <typename Target>
void write(Target& target, std::string_view text, PrintSeparator separator) {
  ItemScope<Target> scope(target);
  std::optional<int> width = target.width();
  if (width) {
    // Fit rule: an item that does not fit in what is left of the line starts
    // on a fresh line, unless the line is still empty.
    int column = target.currentColumn();
    if (column > 0 && static_cast<long long>(text.size()) > *width - column) {
      target.writeLineEnd();
    }
  }
  target.writeItemBytes(text);
  applySeparator(target, separator);
}

}  // namespace text_item
}  // namespace console
