#include "pages/listing_font.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "pages/listing_layout.h"

namespace pages {
namespace {

cairo_status_t discard(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

// The size measured at: large, so that pango's unit (1/1024 point) is far
// below what is measured.
constexpr double kMeasuredSize = 100;

}  // namespace

TypeMeasures measureListingType() {
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_pdf_surface_create_for_stream(discard, nullptr, 100, 100), cairo_surface_destroy);
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
  std::unique_ptr<PangoContext, decltype(&g_object_unref)> context(listingContext(cr.get()),
                                                                   g_object_unref);
  std::unique_ptr<PangoLayout, decltype(&g_object_unref)> layout(
      listingLayout(context.get(), kMeasuredSize), g_object_unref);
  // A row of the box line and the letters beside it: in a monospace type
  // all are as wide.
  const std::string sample = "═║Wi";
  std::string text;
  for (int i = 0; i < 20; ++i) text += sample;
  pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
  PangoRectangle logical;
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  if (logical.width <= 0 || logical.height <= 0) {
    throw std::runtime_error(std::string("no type to set the rows in (") + kListingFamily + ")");
  }
  TypeMeasures measures;
  measures.advance = logical.width / double(PANGO_SCALE) / 80 / kMeasuredSize;
  measures.rowHeight = logical.height / double(PANGO_SCALE) / kMeasuredSize;
  return measures;
}

}  // namespace pages
