// The rows of a file cut to a width, whatever pieces the file comes in.

#include "dirfile/dir_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dirfile {
namespace {

struct Collected : DirRows::Sink {
  std::vector<std::string> rows;
  void row(std::string_view bytes, bool continued) override {
    rows.push_back(std::string(continued ? "+" : "").append(bytes));
  }
};

std::vector<std::string> rowsOf(std::string_view bytes, std::size_t widest, std::size_t piece) {
  DirRows rows(widest);
  Collected sink;
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    rows.append(bytes.substr(at, piece), sink);
  rows.finish(sink);
  return sink.rows;
}

TEST(DirRows, LinesCutToTheWidth) {
  using Rows = std::vector<std::string>;
  const struct {
    std::string bytes;
    std::size_t widest;
    Rows rows;
  } cases[] = {
      {"abc\r\nde\r\n", 3, {"abc", "de"}},
      {"abcdefg\r\n", 3, {"abc", "+def", "+g"}},
      {"abcdef\r\n", 3, {"abc", "+def"}},  // a line of exactly the width
      {"ab\r\r\n", 3, {"ab\r"}},           // a CR before CR LF is a character
      {"a\n\nb", 3, {"a", "", "b"}},
      {"abc\r", 3, {"abc", "+\r"}},
      {"\r\n", 3, {""}},
      {"", 3, {}},
      {std::string(10, 'x'), 4, {"xxxx", "+xxxx", "+xx"}},
  };
  for (const auto& [bytes, widest, expected] : cases) {
    for (std::size_t piece = 1; piece <= bytes.size() + 1; ++piece) {
      EXPECT_EQ(rowsOf(bytes, widest, piece), expected) << bytes << " in pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace dirfile
