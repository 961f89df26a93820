/*
 * Checks how names are matched to fields, how the header line is built, and what nameColumns
 * reports for good and faulty lists. A faulty list must give no `fields`, and its message is
 * compared as a whole.
 */
#include "csv/column_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace csv {
namespace {

TEST(ColumnNames, TheNamesOfTheFields) {
  struct Case {
    std::string name;
    std::optional<int> field;
  } cases[] = {
      {"first field", 0},
      {"First Field", 0},
      {"FIRST", 0},
      {"  first  ", 0},
      {"second field", 1},
      {"Second", 1},
      {"key", 2},
      {"KEY ", 2},
      {"first  field", std::nullopt},
      {"firstfield", std::nullopt},
      {"keys", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"\xC3\xA9", std::nullopt},
  };
  // Blanks around a name do not matter, but those inside it do: "first  field" with two blanks and
  // "firstfield" with none name no field.
  for (const Case& c : cases) {
    EXPECT_EQ(fieldNamed(c.name), c.field) << c.name;
  }
  EXPECT_EQ(columnNamesLine(kListOrder, ','), "first field,second field,key");
  EXPECT_EQ(columnNamesLine({2, 0, 1}, '\t'), "key\tfirst field\tsecond field");
}

TEST(ColumnNames, EveryFieldNamedOnce) {
  struct Case {
    std::vector<std::string_view> names;
    std::optional<ColumnFields> fields;
    // 0 stands both for success and for a missing field; `problem` tells the two apart.
    std::size_t column;
    std::string problem;
  } cases[] = {
      {{"first field", "second field", "key"}, kListOrder, 0, ""},
      {{"Key", "first", "SECOND"}, ColumnFields{2, 0, 1}, 0, ""},
      {{"key", "phone", "first"}, std::nullopt, 2, "'<phone>' names no field of a list"},
      {{"key", " ", "first"}, std::nullopt, 2, "the name is empty"},
      {{"key", "first", "second", "key"}, std::nullopt, 4, "'<key>' names the key a second time"},
      {{"first", "first field"},
       std::nullopt,
       2,
       "'<first field>' names the first field a second time"},
      {{"second"}, std::nullopt, 0, "no column is named for the first field"},
      {{}, std::nullopt, 0, "no column is named for the first field"},
  };
  for (const Case& c : cases) {
    // The angle brackets prove that names reach a message only through `shown`: '<phone>' is
    // expected, not 'phone'.
    const ColumnNaming naming = nameColumns(
        c.names, [](std::string_view name) { return std::string("<").append(name) + ">"; });
    EXPECT_EQ(naming.fields, c.fields);
    EXPECT_EQ(naming.column, c.column);
    EXPECT_EQ(naming.problem, c.problem);
  }
}

}  // namespace
}  // namespace csv
