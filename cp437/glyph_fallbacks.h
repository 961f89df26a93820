#pragma once

#include <cstdint>

namespace cp437 {

// How a code page 437 glyph is shown on a terminal whose character set lacks
// it: `lineDrawing` is the letter of the terminal's line-drawing character that
// comes closest (the terminfo "acsc" letter: 'q' horizontal line, 'l' upper left
// corner...), 0 when there is none; `ascii` is a plain character that stands in
// when there is no line drawing either.
struct GlyphFallback {
  char lineDrawing = 0;
  char ascii = '?';
};

GlyphFallback glyphFallback(std::uint8_t code);

}  // namespace cp437
