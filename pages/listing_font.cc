#include "pages/listing_font.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace pages {
namespace {

cairo_status_t discard(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

// The size measured at: large, so that the measures are exact to well below
// what rounding would move.
constexpr double kMeasuredSize = 100;

}  // namespace

TypeMeasures measureListingType() {
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_pdf_surface_create_for_stream(discard, nullptr, 100, 100), cairo_surface_destroy);
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
  std::unique_ptr<PangoLayout, decltype(&g_object_unref)> layout(
      pango_cairo_create_layout(cr.get()), g_object_unref);
  std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)> font(
      pango_font_description_from_string(kListingFamily), pango_font_description_free);
  pango_font_description_set_absolute_size(font.get(), kMeasuredSize * PANGO_SCALE);
  pango_layout_set_font_description(layout.get(), font.get());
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
