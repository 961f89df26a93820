/*
 * Builds the pango context and layout used both to measure the listing's type and to draw it, so
 * the two agree.
 */
#include "pages/listing_layout.h"

#include "pages/listing_font.h"

namespace pages {

PangoContext* listingContext(cairo_t* cr) {
  PangoContext* context = pango_cairo_create_context(cr);
  pango_context_set_round_glyph_positions(context, FALSE);
  return context;
}

PangoLayout* listingLayout(PangoContext* context, double size) {
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* font = pango_font_description_from_string(kListingFamily);
  // In pango units, 1024 to the point: size 10 is passed as 10240.
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  return layout;
}

}  // namespace pages
