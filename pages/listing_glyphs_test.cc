// Each character's glyph in the listing's type, found once, and rows laid
// out glyph by glyph one advance apart; a character the type cannot draw on
// its own, or bytes that are not UTF-8, leave the row to pango.

#include "pages/listing_glyphs.h"

#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/listing_font.h"
#include "pages/listing_layout.h"

namespace pages {
namespace {

constexpr double kSize = 10;

cairo_status_t discard(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

// The listing's type at kSize points, on a PDF page.
class ListingGlyphsTest : public ::testing::Test {
 protected:
  ListingGlyphsTest()
      : surface_(cairo_pdf_surface_create_for_stream(discard, nullptr, 100, 100)),
        cr_(cairo_create(surface_)),
        context_(listingContext(cr_)),
        layout_(listingLayout(context_, kSize)),
        glyphs_(layout_) {}
  ~ListingGlyphsTest() override {
    g_object_unref(layout_);
    g_object_unref(context_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }

  cairo_surface_t* surface_;
  cairo_t* cr_;
  PangoContext* context_;
  PangoLayout* layout_;
  ListingGlyphs glyphs_;
  std::vector<cairo_glyph_t> laid_;
  std::vector<cairo_text_cluster_t> clusters_;
};

TEST_F(ListingGlyphsTest, TheTypesCharactersAreItsGlyphsOneAdvanceApart) {
  const double advance = measureListingType().advance * kSize;
  // Box lines, blocks, accented and Greek letters, the pictures of the
  // control codes, and a blank that is not a space.
  for (const std::string row : {"╔══╗", "║ Aé ÿ½ ║", "░▒▓█▀▄", "αßΓπΣσ", "☺♪◙ ⌂", "\u00a0"}) {
    SCOPED_TRACE(row);
    laid_.clear();
    clusters_.clear();
    ASSERT_TRUE(glyphs_.appendRow(row, 36, 50, laid_, clusters_));
    ASSERT_EQ(laid_.size(), clusters_.size());
    int bytes = 0;
    for (std::size_t i = 0; i < laid_.size(); ++i) {
      EXPECT_NEAR(laid_[i].x, 36 + static_cast<double>(i) * advance, 1e-3) << i;
      EXPECT_EQ(laid_[i].y, 50);
      EXPECT_EQ(clusters_[i].num_glyphs, 1);
      bytes += clusters_[i].num_bytes;
    }
    EXPECT_EQ(bytes, static_cast<int>(row.size()));
  }
  // One glyph for each character, the same every time it comes.
  laid_.clear();
  ASSERT_TRUE(glyphs_.appendRow("═A═B", 0, 0, laid_, clusters_));
  EXPECT_EQ(laid_[0].index, laid_[2].index);
  EXPECT_NE(laid_[1].index, laid_[3].index);
  EXPECT_NE(laid_[0].index, laid_[1].index);
  EXPECT_NE(glyphs_.font(), nullptr);
  EXPECT_GT(glyphs_.baseline(), 0.5 * kSize);
  EXPECT_LT(glyphs_.baseline(), 1.2 * kSize);
}

TEST_F(ListingGlyphsTest, ARowTheTypeCannotDrawGlyphByGlyphIsRefusedWhole) {
  const struct {
    const char* why;
    std::string row;
  } cases[] = {
      {"a character in another type", "ab\U0001F600c"},
      {"a mark that combines", "e\u0301"},
      {"a character that takes no room", "a\u200bb"},
      {"a tab", "a\tb"},
      {"a byte that is not UTF-8", "ab\xff"},
      {"a character cut short", "ab\xe2\x95"},
      {"an overlong form", "\xc0\xaf"},
      {"a surrogate", "\xed\xa0\x80"},
  };
  for (const auto& [why, row] : cases) {
    SCOPED_TRACE(why);
    laid_.assign(1, cairo_glyph_t{7, 1, 2});
    clusters_.assign(1, cairo_text_cluster_t{1, 1});
    EXPECT_FALSE(glyphs_.appendRow(row, 36, 50, laid_, clusters_));
    // What was laid out before stays as it was.
    ASSERT_EQ(laid_.size(), 1u);
    EXPECT_EQ(laid_[0].index, 7u);
    EXPECT_EQ(clusters_.size(), 1u);
  }
  // A refused character does not spoil those found before it.
  laid_.clear();
  clusters_.clear();
  EXPECT_TRUE(glyphs_.appendRow("abc", 0, 0, laid_, clusters_));
  EXPECT_EQ(laid_.size(), 3u);
}

}  // namespace
}  // namespace pages
