#pragma once

#include <cstdint>

namespace pages {

enum class Paper { a4, letter };

// The measures of the monospace type at a size of 1 point: the advance of
// every character, and the height of a row, in which the box lines of one
// row meet those of the next.
struct TypeMeasures {
  double advance = 0.6;
  double rowHeight = 1.2;
};

// Where things stand on a page, in points from its upper left corner.
struct PageLayout {
  double width = 0;
  double height = 0;
  double margin = 0;       // on every side
  double headingSize = 0;  // the type of the heading
  double rowsTop = 0;      // the first row's top
  double typeSize = 0;     // the rows' type
  double rowHeight = 0;
  std::int64_t rowsPerPage = 0;

  // The pages that `rows` rows fill; one for none.
  std::int64_t pagesFor(std::int64_t rows) const;
};

// The widest row, in characters, that fits a page at the smallest type: a
// line wider than this goes on in the rows after it.
std::int64_t widestRowAtSmallestType(Paper paper, const TypeMeasures& measures);

// The page for rows of at most `widestRow` characters: the type as large as
// lets the widest row fit between the margins, but no larger than the
// largest type and no smaller than the smallest.
PageLayout layPages(Paper paper, const TypeMeasures& measures, std::int64_t widestRow);

}  // namespace pages
