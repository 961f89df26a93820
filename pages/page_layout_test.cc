// Pages for rows of a width: the type that lets the widest row fit, and the
// rows a page holds.

#include "pages/page_layout.h"

#include <gtest/gtest.h>

namespace pages {
namespace {

// DejaVu Sans Mono's measures.
constexpr TypeMeasures kMeasures{.advance = 0.602, .rowHeight = 1.164};

TEST(PageLayout, TheWidestRowFitsBetweenTheMargins) {
  for (Paper paper : {Paper::a4, Paper::letter}) {
    for (std::int64_t widest : {std::int64_t{1}, std::int64_t{80}, std::int64_t{82},
                                std::int64_t{120}, widestRowAtSmallestType(paper, kMeasures)}) {
      const PageLayout layout = layPages(paper, kMeasures, widest);
      const double rowWidth = static_cast<double>(widest) * kMeasures.advance * layout.typeSize;
      EXPECT_LE(layout.margin + rowWidth, layout.width - layout.margin) << widest;
      EXPECT_GE(layout.typeSize, 5);
      EXPECT_LE(layout.typeSize, 12);
      // The rows of a page stay above the lower margin, and one more would not.
      const double bottom =
          layout.rowsTop + static_cast<double>(layout.rowsPerPage) * layout.rowHeight;
      EXPECT_LE(bottom, layout.height - layout.margin);
      EXPECT_GT(bottom + layout.rowHeight, layout.height - layout.margin);
    }
  }
  // The listing's rows: about 10.6 points on A4, 60 rows a page.
  const PageLayout listing = layPages(Paper::a4, kMeasures, 82);
  EXPECT_NEAR(listing.typeSize, 10.6, 0.1);
  EXPECT_EQ(listing.rowsPerPage, 60);
  EXPECT_EQ(listing.pagesFor(0), 1);
  EXPECT_EQ(listing.pagesFor(60), 1);
  EXPECT_EQ(listing.pagesFor(61), 2);
  // Wider than the smallest type allows: the rows are cut to what fits then.
  const std::int64_t widest = widestRowAtSmallestType(Paper::a4, kMeasures);
  EXPECT_NEAR(layPages(Paper::a4, kMeasures, widest).typeSize, 5, 0.05);
  EXPECT_GT(widestRowAtSmallestType(Paper::letter, kMeasures), widest);
}

}  // namespace
}  // namespace pages
