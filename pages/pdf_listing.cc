#include "pages/pdf_listing.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "pages/listing_font.h"
#include "pages/listing_glyphs.h"
#include "pages/listing_layout.h"

namespace pages {
namespace {

// Where cairo's output goes: the writer, and what it threw.
struct Output {
  const PdfListing::Write* write = nullptr;
  std::exception_ptr* failure = nullptr;
};

}  // namespace

// The cairo and pango objects of one document.
struct PdfListing::Drawing {
  Output output;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  PangoContext* context = nullptr;
  PangoLayout* row = nullptr;
  PangoLayout* heading = nullptr;
  std::unique_ptr<ListingGlyphs> glyphs;
  // The rows of the page not drawn yet, drawn in one go: their text, their
  // glyphs and which characters the glyphs show.
  std::string text;
  std::vector<cairo_glyph_t> rowGlyphs;
  std::vector<cairo_text_cluster_t> clusters;

  ~Drawing() {
    glyphs.reset();
    if (row != nullptr) g_object_unref(row);
    if (heading != nullptr) g_object_unref(heading);
    if (context != nullptr) g_object_unref(context);
    if (cr != nullptr) cairo_destroy(cr);
    if (surface != nullptr) cairo_surface_destroy(surface);
  }
};

namespace {

// cairo's output: hands the bytes on; what the writer throws is kept for the
// caller and turned into cairo's write error here, as C code cannot pass it.
cairo_status_t writeOut(void* closure, const unsigned char* data, unsigned int length) {
  const Output& output = *static_cast<const Output*>(closure);
  if (*output.failure) return CAIRO_STATUS_WRITE_ERROR;
  try {
    (*output.write)(std::string_view(reinterpret_cast<const char*>(data), length));
  } catch (...) {
    *output.failure = std::current_exception();
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

void setText(PangoLayout* layout, std::string_view text) {
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
}

double widthOf(PangoLayout* layout) {
  int width = 0;
  int height = 0;
  pango_layout_get_size(layout, &width, &height);
  return width / double(PANGO_SCALE);
}

}  // namespace

PdfListing::PdfListing(const PageLayout& layout, std::int64_t rows, PageHeading heading,
                       Write write)
    : layout_(layout),
      pages_(layout.pagesFor(rows)),
      heading_(std::move(heading)),
      write_(std::move(write)),
      drawing_(std::make_unique<Drawing>()) {
  drawing_->output = {&write_, &writeFailure_};
  drawing_->surface = cairo_pdf_surface_create_for_stream(writeOut, &drawing_->output,
                                                          layout_.width, layout_.height);
  check();
  cairo_pdf_surface_set_metadata(drawing_->surface, CAIRO_PDF_METADATA_TITLE,
                                 heading_.name.c_str());
  drawing_->cr = cairo_create(drawing_->surface);
  drawing_->context = listingContext(drawing_->cr);
  drawing_->row = listingLayout(drawing_->context, layout_.typeSize);
  drawing_->heading = listingLayout(drawing_->context, layout_.headingSize);
  check();
  drawing_->glyphs = std::make_unique<ListingGlyphs>(drawing_->row);
}

PdfListing::~PdfListing() = default;

void PdfListing::check() {
  if (writeFailure_) std::rethrow_exception(writeFailure_);
  const cairo_status_t status = cairo_surface_status(drawing_->surface);
  if (status == CAIRO_STATUS_SUCCESS && drawing_->cr != nullptr &&
      cairo_status(drawing_->cr) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("making the PDF: ") +
                             cairo_status_to_string(cairo_status(drawing_->cr)));
  }
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("making the PDF: ") + cairo_status_to_string(status));
  }
}

void PdfListing::startPage() {
  ++page_;
  rowOnPage_ = 0;
  pageOpen_ = true;
  cairo_t* cr = drawing_->cr;
  PangoLayout* heading = drawing_->heading;
  const double top = layout_.margin;
  const double left = layout_.margin;
  const double right = layout_.width - layout_.margin;
  setText(heading, heading_.name);
  cairo_move_to(cr, left, top);
  pango_cairo_show_layout(cr, heading);
  setText(heading, heading_.date);
  cairo_move_to(cr, (layout_.width - widthOf(heading)) / 2, top);
  pango_cairo_show_layout(cr, heading);
  const std::string number = "page " + std::to_string(page_) + " of " + std::to_string(pages_);
  setText(heading, number);
  cairo_move_to(cr, right - widthOf(heading), top);
  pango_cairo_show_layout(cr, heading);
}

void PdfListing::drawPendingRows() {
  Drawing& drawing = *drawing_;
  if (drawing.rowGlyphs.empty()) return;
  cairo_set_scaled_font(drawing.cr, drawing.glyphs->font());
  cairo_show_text_glyphs(drawing.cr, drawing.text.data(), static_cast<int>(drawing.text.size()),
                         drawing.rowGlyphs.data(), static_cast<int>(drawing.rowGlyphs.size()),
                         drawing.clusters.data(), static_cast<int>(drawing.clusters.size()),
                         cairo_text_cluster_flags_t{});
  drawing.text.clear();
  drawing.rowGlyphs.clear();
  drawing.clusters.clear();
}

void PdfListing::endPage() {
  drawPendingRows();
  cairo_show_page(drawing_->cr);
  pageOpen_ = false;
  check();
}

void PdfListing::addRow(std::string_view utf8) {
  if (!pageOpen_) startPage();
  Drawing& drawing = *drawing_;
  const double top = layout_.rowsTop + static_cast<double>(rowOnPage_) * layout_.rowHeight;
  // Most rows: their glyphs looked up and kept, to be drawn with the page's
  // other rows. A row with a character that the listing's type cannot draw
  // alone is set by pango, which finds a type for it.
  if (drawing.glyphs->appendRow(utf8, layout_.margin, top + drawing.glyphs->baseline(),
                                drawing.rowGlyphs, drawing.clusters)) {
    drawing.text += utf8;
  } else {
    drawPendingRows();
    setText(drawing.row, utf8);
    // On the baseline of the other rows, whatever the line's other types
    // make of its height.
    cairo_move_to(drawing.cr, layout_.margin,
                  top + drawing.glyphs->baseline() -
                      pango_layout_get_baseline(drawing.row) / double(PANGO_SCALE));
    pango_cairo_show_layout(drawing.cr, drawing.row);
  }
  if (++rowOnPage_ == layout_.rowsPerPage) endPage();
}

void PdfListing::finish() {
  // A document of no rows still has its one page, headed.
  if (page_ == 0 || pageOpen_) {
    if (!pageOpen_) startPage();
    endPage();
  }
  cairo_surface_finish(drawing_->surface);
  check();
}

}  // namespace pages
