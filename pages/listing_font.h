#pragma once

#include <string>

#include "pages/page_layout.h"

namespace pages {

// The family the rows are set in: a monospace type that holds every code
// page 437 glyph (box lines, blocks, accented and Greek letters). Where it is
// missing, the system's monospace type stands in.
inline constexpr const char* kListingFamily = "DejaVu Sans Mono";

// The measures of the listing's type as pango sets it for a PDF page.
TypeMeasures measureListingType();

}  // namespace pages
