#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "pages/page_layout.h"

namespace pages {

// What heads every page: the file's name and its date, beside the page's
// number.
struct PageHeading {
  std::string name;
  std::string date;
};

// Rows of UTF-8 text set on PDF pages, as many as a page holds, in the
// listing's type at the size the layout gives, so that box lines join from
// row to row. Each page is written out (through `write`) as soon as it is
// full, so memory does not grow with the rows. The text stays text: a PDF
// reader finds and copies it.
class PdfListing {
 public:
  using Write = std::function<void(std::string_view bytes)>;

  // `rows` is how many rows will come: the heading counts the pages by it.
  // Throws std::runtime_error when cairo cannot make the document.
  PdfListing(const PageLayout& layout, std::int64_t rows, PageHeading heading, Write write);
  ~PdfListing();
  PdfListing(const PdfListing&) = delete;
  PdfListing& operator=(const PdfListing&) = delete;

  void addRow(std::string_view utf8);
  // Ends the last page and the document. What `write` threw, or a failure of
  // cairo, is thrown from here or from addRow.
  void finish();

 private:
  struct Drawing;
  void startPage();
  void endPage();
  void drawPendingRows();
  void check();

  PageLayout layout_;
  std::int64_t pages_;
  PageHeading heading_;
  Write write_;
  std::exception_ptr writeFailure_;
  std::unique_ptr<Drawing> drawing_;
  std::int64_t page_ = 0;
  std::int64_t rowOnPage_ = 0;
  bool pageOpen_ = false;
};

}  // namespace pages
