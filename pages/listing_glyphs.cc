/*
 * Turns rows of UTF-8 text into positioned cairo glyphs. The constructor takes the font from the
 * layout and measures the baseline and advance from an "M"; appendRow then decodes a row character
 * by character, and entryOf looks each one up in a table that shape fills on a miss. Refusals are
 * stored like glyphs, so pango is not asked twice. The layout is working space: the constructor
 * and each shape call replace its text.
 */
#include "pages/listing_glyphs.h"

#include <cmath>
#include <stdexcept>

namespace pages {
namespace {

// Above 0x10FFFF, so it equals no decoded character.
constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

// The character that begins at `text[at]`, moving `at` past it; kNotUtf8 for
// bytes that are not UTF-8 (overlong forms and surrogates included).
char32_t nextCharacter(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  int more = 0;
  char32_t character = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    more = 1;
    character = lead & 0x1F;
    least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2;
    character = lead & 0x0F;
    least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3;
    character = lead & 0x07;
    least = 0x10000;
  } else {
    return kNotUtf8;
  }
  for (; more > 0; --more) {
    if (at == text.size()) return kNotUtf8;
    const auto next = static_cast<unsigned char>(text[at]);
    if ((next & 0xC0) != 0x80) return kNotUtf8;
    // Each following byte adds six bits: E2 95 90 goes 0x2, 0x95, 0x2550.
    character = (character << 6) | (next & 0x3F);
    ++at;
  }
  // C0 AF decodes to 0x2F, below the 0x80 that two bytes must reach, so it is refused as overlong.
  if (character < least || character > 0x10FFFF || (character >= 0xD800 && character < 0xE000)) {
    return kNotUtf8;
  }
  return character;
}

void setText(PangoLayout* layout, std::string_view text) {
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
}

double advanceOf(cairo_scaled_font_t* font, unsigned long glyph) {
  cairo_glyph_t one{glyph, 0, 0};
  cairo_text_extents_t extents;
  cairo_scaled_font_glyph_extents(font, &one, 1, &extents);
  return extents.x_advance;
}

}  // namespace

ListingGlyphs::ListingGlyphs(PangoLayout* layout) : layout_(layout), basic_(0x10000, kNotShaped) {
  g_object_ref(layout_);
  font_ = pango_context_load_font(pango_layout_get_context(layout_),
                                  pango_layout_get_font_description(layout_));
  if (font_ == nullptr || !PANGO_IS_CAIRO_FONT(font_)) {
    throw std::runtime_error("no type to set the rows in");
  }
  scaledFont_ = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font_));
  if (scaledFont_ == nullptr || cairo_scaled_font_status(scaledFont_) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("no type to set the rows in");
  }
  setText(layout_, "M");
  baseline_ = pango_layout_get_baseline(layout_) / double(PANGO_SCALE);
  const PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, 0);
  // If "M" does not give exactly one glyph, advance_ stays 0; shape then refuses every character
  // and appendRow every row that has one.
  if (line != nullptr && line->runs != nullptr) {
    const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
    if (run->glyphs->num_glyphs == 1) {
      advance_ = advanceOf(scaledFont_, run->glyphs->glyphs[0].glyph);
    }
  }
}

ListingGlyphs::~ListingGlyphs() {
  if (font_ != nullptr) g_object_unref(font_);
  g_object_unref(layout_);
}

std::uint32_t ListingGlyphs::shape(std::string_view character) {
  setText(layout_, character);
  const PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, 0);
  if (line == nullptr || line->runs == nullptr || line->runs->next != nullptr) return kNoGlyph;
  const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
  // Glyph numbers mean something only within one font: a number from a substitute would draw
  // another shape in scaledFont_.
  if (run->item->analysis.font != font_ || run->glyphs->num_glyphs != 1) return kNoGlyph;
  const PangoGlyphInfo& info = run->glyphs->glyphs[0];
  // An offset glyph is refused because appendRow places glyphs by x and baseline alone and would
  // lose the offset.
  if ((info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0 || info.glyph == PANGO_GLYPH_EMPTY ||
      info.glyph == PANGO_GLYPH_INVALID_INPUT || info.geometry.x_offset != 0 ||
      info.geometry.y_offset != 0) {
    return kNoGlyph;
  }
  if (advance_ <= 0 || std::abs(advanceOf(scaledFont_, info.glyph) - advance_) > 1e-6 * advance_) {
    return kNoGlyph;
  }
  // The 1 added keeps glyph 0 apart from kNotShaped; appendRow takes it off again.
  return info.glyph + 1;
}

std::uint32_t ListingGlyphs::entryOf(char32_t character, std::string_view bytes) {
  if (character < basic_.size()) {
    std::uint32_t& entry = basic_[character];
    if (entry == kNotShaped) entry = shape(bytes);
    return entry;
  }
  const auto found = others_.find(character);
  if (found != others_.end()) return found->second;
  return others_[character] = shape(bytes);
}

bool ListingGlyphs::appendRow(std::string_view row, double left, double baseline,
                              std::vector<cairo_glyph_t>& glyphs,
                              std::vector<cairo_text_cluster_t>& clusters) {
  // The vectors may already hold earlier rows, so a refusal cuts them back to these sizes instead
  // of clearing them.
  const std::size_t glyphsBefore = glyphs.size();
  const std::size_t clustersBefore = clusters.size();
  double x = left;
  for (std::size_t at = 0; at < row.size();) {
    const std::size_t start = at;
    const char32_t character = nextCharacter(row, at);
    const std::uint32_t entry =
        character == kNotUtf8 ? kNoGlyph : entryOf(character, row.substr(start, at - start));
    if (entry == kNoGlyph) {
      glyphs.resize(glyphsBefore);
      clusters.resize(clustersBefore);
      return false;
    }
    glyphs.push_back({entry - 1, x, baseline});
    // The cluster counts bytes, not characters: "═A" from left 36 gives clusters of 3 and 1 bytes,
    // at 36 and 36 + advance_.
    clusters.push_back({static_cast<int>(at - start), 1});
    x += advance_;
  }
  return true;
}

}  // namespace pages
