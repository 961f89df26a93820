#include "pages/page_layout.h"

#include <algorithm>
#include <cmath>

namespace pages {
namespace {

// Half an inch on every side: inside what printers can print.
constexpr double kMargin = 36;
constexpr double kHeadingSize = 9;
// The gap between the heading and the first row.
constexpr double kHeadingGap = 10;
constexpr double kLargestType = 12;
constexpr double kSmallestType = 5;
// Fitting is measured with this much room to spare, so that the rounding of
// the glyphs' positions never pushes the widest row over the margin.
constexpr double kSpare = 0.999;

struct Size {
  double width;
  double height;
};

Size paperSize(Paper paper) {
  // A4 is 210 by 297 mm, US Letter 8.5 by 11 inches; 72 points an inch.
  return paper == Paper::letter ? Size{612, 792} : Size{595.2756, 841.8898};
}

double textWidth(Paper paper) { return paperSize(paper).width - 2 * kMargin; }

}  // namespace

std::int64_t PageLayout::pagesFor(std::int64_t rows) const {
  if (rows <= 0) return 1;
  return (rows + rowsPerPage - 1) / rowsPerPage;
}

std::int64_t widestRowAtSmallestType(Paper paper, const TypeMeasures& measures) {
  return std::max<std::int64_t>(
      1, static_cast<std::int64_t>(kSpare * textWidth(paper) / (kSmallestType * measures.advance)));
}

PageLayout layPages(Paper paper, const TypeMeasures& measures, std::int64_t widestRow) {
  const Size size = paperSize(paper);
  PageLayout layout;
  layout.width = size.width;
  layout.height = size.height;
  layout.margin = kMargin;
  layout.headingSize = kHeadingSize;
  layout.rowsTop = kMargin + kHeadingSize * measures.rowHeight + kHeadingGap;
  const double fitting =
      kSpare * textWidth(paper) /
      (static_cast<double>(std::max<std::int64_t>(widestRow, 1)) * measures.advance);
  layout.typeSize = std::clamp(fitting, kSmallestType, kLargestType);
  layout.rowHeight = layout.typeSize * measures.rowHeight;
  layout.rowsPerPage = std::max<std::int64_t>(
      1, static_cast<std::int64_t>(
             std::floor((size.height - kMargin - layout.rowsTop) / layout.rowHeight)));
  return layout;
}

}  // namespace pages
