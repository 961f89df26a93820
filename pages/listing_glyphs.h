#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pages {

// The glyph of each character in the listing's type, found once: the type is
// monospace, so a row whose characters all have their glyph in it is drawn
// glyph by glyph, one advance apart, without shaping the row. Each character
// is shaped by pango alone the first time it is asked for; it has a glyph
// when pango sets it in the listing's type, as one glyph one advance wide. A
// character the type lacks (pango takes another type for it), one that
// combines with its neighbour or takes no room has none: its row is left to
// pango.
class ListingGlyphs {
 public:
  // `layout` is set in the listing's type at the size of the rows, its glyph
  // positions not rounded. Throws std::runtime_error when pango finds no type.
  explicit ListingGlyphs(PangoLayout* layout);
  ~ListingGlyphs();
  ListingGlyphs(const ListingGlyphs&) = delete;
  ListingGlyphs& operator=(const ListingGlyphs&) = delete;

  // Appends to `glyphs` the glyphs of the UTF-8 text `row` from `left` on
  // along the baseline `baseline`, and to `clusters` one cluster for each
  // character. Returns false, appending nothing, when a character has no
  // glyph or the text is not UTF-8.
  bool appendRow(std::string_view row, double left, double baseline,
                 std::vector<cairo_glyph_t>& glyphs, std::vector<cairo_text_cluster_t>& clusters);

  // The type to draw the glyphs in, owned by pango's font.
  cairo_scaled_font_t* font() const { return scaledFont_; }
  // Where the baseline of a row lies below its top, in points.
  double baseline() const { return baseline_; }

 private:
  static constexpr std::uint32_t kNotShaped = 0;
  static constexpr std::uint32_t kNoGlyph = 0xFFFFFFFF;

  // The glyph of `character`, whose UTF-8 form is `bytes`, plus 1; or
  // kNoGlyph.
  std::uint32_t entryOf(char32_t character, std::string_view bytes);
  std::uint32_t shape(std::string_view character);

  PangoLayout* layout_;
  PangoFont* font_ = nullptr;
  cairo_scaled_font_t* scaledFont_ = nullptr;
  double advance_ = 0;
  double baseline_ = 0;
  // The entries of the characters below U+10000, by character; of the rest.
  std::vector<std::uint32_t> basic_;
  std::unordered_map<char32_t, std::uint32_t> others_;
};

}  // namespace pages
