#include "files/quoted_line.h"

#include <gtest/gtest.h>

#include <string>

namespace files::quoted_line {
namespace {

// Every byte value at every offset of a value of a record's widths, and of
// widths around the block size: only a quote, CR, LF and Ctrl-Z are refused
// (the quick test of a value must neither miss nor add any).
TEST(QuotedLineCarries, EveryByteValueAtEveryOffset) {
  for (std::size_t width : {15u, 16u, 17u, 30u, 36u}) {
    for (std::size_t offset = 0; offset < width; ++offset) {
      for (int value = 0; value < 256; ++value) {
        std::string text(width, width == 36 ? '\0' : 'b');
        text[offset] = static_cast<char>(value);
        const bool refused = value == '"' || value == 13 || value == 10 || value == 26;
        ASSERT_EQ(carries(text), !refused) << width << " " << offset << " " << value;
      }
    }
  }
}

TEST(QuotedLineReadsBackBlank, OnlyBlanksAndNulsBeforeAQuoteOrCtrlZ) {
  struct Case {
    std::string key;
    bool blank;
  };
  const Case cases[] = {
      {std::string(36, ' '), true},
      {std::string(36, '\0'), true},
      {std::string(10, ' ') + std::string(26, '\0'), true},
      {std::string(35, ' ') + "x", false},
      {std::string("\0\0A", 3) + std::string(33, ' '), false},
      {std::string(5, ' ') + "\"ABC" + std::string(27, ' '), true},
      {std::string(1, 26) + "ABC" + std::string(32, ' '), true},
      {"AB\"" + std::string(33, ' '), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readsBackBlank(c.key), c.blank) << '"' << c.key << '"';
  }
}

}  // namespace
}  // namespace files::quoted_line
