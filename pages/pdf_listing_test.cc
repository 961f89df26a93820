// Rows set on PDF pages and read back by poppler's pdftotext: each row's
// text in its place on its page, under the heading, the rows pango sets (a
// character the listing's type lacks) on the same lines as those drawn glyph
// by glyph.

#include "pages/pdf_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "pages/listing_font.h"
#include "test_support/file_bytes.h"
#include "test_support/temporary_directory.h"

namespace pages {
namespace {

struct Word {
  double left;
  double top;
  std::string text;
};

// The number of the attribute `name="number"` in a tag.
double numberIn(std::string_view tag, std::string_view name) {
  std::string attribute(" ");
  attribute.append(name).append("=\"");
  const std::size_t at = tag.find(attribute);
  if (at == std::string_view::npos) {
    ADD_FAILURE() << "no " << name << " in " << tag;
    return 0;
  }
  return std::stod(std::string(tag.substr(at + attribute.size())));
}

// The words of each page of the PDF file `pdf`, as pdftotext finds them, line
// by line from the top and from the left in each line. pdftotext -bbox writes
// a tag <page ...> for each page and <word xMin="..." yMin="..." ...>TEXT</word>
// for each word on it.
std::vector<std::vector<Word>> wordsOf(const test_support::TemporaryDirectory& directory,
                                       const std::string& pdf) {
  const std::string wordsFile = directory.file("words.html");
  EXPECT_EQ(std::system(("pdftotext -bbox '" + pdf + "' '" + wordsFile + "'").c_str()), 0);
  const std::string html = test_support::readFile(wordsFile);
  std::vector<std::vector<Word>> pages;
  for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    const std::string_view rest = std::string_view(html).substr(at);
    if (rest.starts_with("<page ")) {
      pages.emplace_back();
    } else if (rest.starts_with("<word ") && !pages.empty()) {
      const std::size_t tagEnd = rest.find('>');
      const std::size_t textEnd = rest.find("</word>");
      if (tagEnd == std::string_view::npos || textEnd == std::string_view::npos ||
          textEnd < tagEnd) {
        ADD_FAILURE() << "a word that does not end: " << rest.substr(0, 200);
        break;
      }
      const std::string_view tag = rest.substr(0, tagEnd);
      pages.back().push_back({numberIn(tag, "xMin"), numberIn(tag, "yMin"),
                              std::string(rest.substr(tagEnd + 1, textEnd - tagEnd - 1))});
    }
  }
  for (std::vector<Word>& words : pages) {
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
      if (std::abs(a.top - b.top) > 0.5) return a.top < b.top;
      return a.left < b.left;
    });
  }
  return pages;
}

TEST(PdfListing, EveryRowInItsPlaceOnItsPage) {
  test_support::TemporaryDirectory directory;
  const PageLayout layout = layPages(Paper::a4, measureListingType(), 12);
  // A page and a half of rows; every seventh has a character that only
  // another type holds.
  std::vector<std::string> rows;
  for (std::int64_t row = 0; row < layout.rowsPerPage * 3 / 2; ++row) {
    rows.push_back("║ " + std::string(row % 7 == 3 ? "😀" : "é") + " " + std::to_string(row) + " ║");
  }
  std::string pdf;
  PdfListing listing(layout, static_cast<std::int64_t>(rows.size()), {"rows", "today"},
                     [&pdf](std::string_view bytes) { pdf += bytes; });
  for (const std::string& row : rows) listing.addRow(row);
  listing.finish();
  test_support::writeFile(directory.file("rows.pdf"), pdf);

  const std::vector<std::vector<Word>> pages = wordsOf(directory, directory.file("rows.pdf"));
  ASSERT_EQ(pages.size(), 2u);
  std::size_t row = 0;
  double firstTop = 0;
  for (std::size_t page = 0; page < pages.size(); ++page) {
    SCOPED_TRACE(page + 1);
    const std::vector<Word>& words = pages[page];
    // The heading: the name, the date, "page N of 2".
    ASSERT_GE(words.size(), 6u);
    EXPECT_EQ(words[0].text, "rows");
    EXPECT_EQ(words[1].text, "today");
    EXPECT_EQ(words[2].text + words[3].text + words[4].text + words[5].text,
              "page" + std::to_string(page + 1) + "of2");
    // Then each row: its four words, the first at the margin, one row below
    // the last.
    std::size_t onPage = 0;
    for (std::size_t at = 6; at + 4 <= words.size(); at += 4, ++row, ++onPage) {
      SCOPED_TRACE(rows[row]);
      ASSERT_LT(row, rows.size());
      EXPECT_EQ(words[at].text + " " + words[at + 1].text + " " + words[at + 2].text + " " +
                    words[at + 3].text,
                rows[row]);
      EXPECT_NEAR(words[at].left, layout.margin, 0.01);
      if (page == 0 && onPage == 0) firstTop = words[at].top;
      EXPECT_NEAR(words[at].top, firstTop + static_cast<double>(onPage) * layout.rowHeight, 0.01);
    }
    EXPECT_EQ(onPage, page == 0 ? static_cast<std::size_t>(layout.rowsPerPage)
                                : rows.size() - static_cast<std::size_t>(layout.rowsPerPage));
  }
  EXPECT_EQ(row, rows.size());
}

}  // namespace
}  // namespace pages
