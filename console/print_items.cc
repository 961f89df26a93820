#include "console/print_items.h"

#include <string_view>

namespace console {

namespace {

constexpr int kZoneWidth = 14;
constexpr std::string_view kZoneBlanks = "              ";  // kZoneWidth blanks

// Keeps the target's begin and end of an item paired, also when a write fails.
class ItemScope {
 public:
  explicit ItemScope(PrintTarget& target) : target_(target) { target_.beginItem(); }
  ~ItemScope() { target_.endItem(); }
  ItemScope(const ItemScope&) = delete;
  ItemScope& operator=(const ItemScope&) = delete;

 private:
  PrintTarget& target_;
};

void applySeparator(PrintTarget& target, PrintSeparator separator) {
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

}  // namespace

void printText(PrintTarget& target, std::string_view text, PrintSeparator separator) {
  ItemScope scope(target);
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

void printNumber(PrintTarget& target, float value, PrintSeparator separator) {
  std::string item = formatNumber(value);
  item += ' ';
  printText(target, item, separator);
}

}  // namespace console
