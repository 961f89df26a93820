/*
 * Checks the parser on a table of answer lines, each with its expected value or none for a refused
 * answer.
 */
#include "console/text_item_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace console {
namespace {

struct ParseCase {
  std::string line;
  std::optional<std::string> value;  // none: "Redo from start"
};

TEST(ParseTextItemTest, CommaAndQuoteRules) {
  // A quote opens a value only as the first non-blank: a"b" is kept whole, and the comma in a"b,c"
  // is refused. After an opening quote the next quote closes the value, so "ab"" is refused for
  // what follows it.
  const ParseCase cases[] = {
      {"", ""},
      {"     ", ""},
      {"dir", "dir"},
      {"  my list  ", "my list"},
      {"DIR", "DIR"},
      {"a,b", std::nullopt},
      {",", std::nullopt},
      {"a b ,", std::nullopt},
      {"\"a,b\"", "a,b"},
      {"  \" a, b \"  ", " a, b "},
      {"\"open to the end, ", "open to the end, "},
      {"\"", ""},
      {"\"\"", ""},
      {"\"ab\"c", std::nullopt},
      {"\"ab\" ,", std::nullopt},
      {"\"ab\"\"", std::nullopt},
      {"a\"b\"", "a\"b\""},
      {"a\"b,c\"", std::nullopt},
      {std::string("x\x01y\xff"), std::string("x\x01y\xff")},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(parseTextItem(c.line), c.value) << "line [" << c.line << "]";
  }
}

}  // namespace
}  // namespace console
