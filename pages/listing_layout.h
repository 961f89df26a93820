#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

namespace pages {

// A pango context for drawing on `cr`, whose glyphs go where the type's
// advances put them, not rounded to whole points: rows drawn glyph by glyph
// and rows pango sets line up, and a row is as wide as it was measured.
// The caller unrefs it.
PangoContext* listingContext(cairo_t* cr);

// A layout in the listing's type (kListingFamily) at `size` points. The
// caller unrefs it.
PangoLayout* listingLayout(PangoContext* context, double size);

}  // namespace pages
