#include "sorting/filter_order.h"

#include <algorithm>

namespace sorting {
namespace {

unsigned char folded(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - ('a' - 'A')) : byte;
}

int lengthOrder(std::size_t a, std::size_t b) { return a < b ? -1 : a > b ? 1 : 0; }

}  // namespace

int compareAsTheSortFilter(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  // Most lines differ where their bytes first differ; only a difference of
  // letter case goes on to the next one, and is the last resort if no other
  // follows.
  int lastResort = 0;
  for (std::size_t at = 0; at < common; ++at) {
    if (a[at] == b[at]) continue;
    const unsigned char foldedA = folded(a[at]);
    const unsigned char foldedB = folded(b[at]);
    if (foldedA != foldedB) return foldedA < foldedB ? -1 : 1;
    if (lastResort == 0) {
      lastResort = static_cast<unsigned char>(a[at]) < static_cast<unsigned char>(b[at]) ? -1 : 1;
    }
  }
  const int byLength = lengthOrder(a.size(), b.size());
  return byLength != 0 ? byLength : lastResort;
}

void FilterOrderWatch::take(std::string_view key, std::string_view fieldA,
                            std::string_view fieldB) {
  if (!inOrder_) return;
  current_.assign(key).append(fieldA).append(fieldB);
  if (started_ && compareAsTheSortFilter(previous_, current_) > 0) inOrder_ = false;
  previous_.swap(current_);
  started_ = true;
}

}  // namespace sorting
