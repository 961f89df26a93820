/*
 * Checks appendCsvValue against a table of exact expected text, which pins down when quotes
 * appear, and then by a round trip under four separators, in which CsvReader must give back each
 * value.
 */
#include "csv/csv_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "csv/csv_reader.h"
#include "test_support/platform/fake_byte_streams.h"

namespace csv {
namespace {

TEST(CsvWriter, QuotesOnlyWhatNeedsIt) {
  struct Case {
    std::string value;
    const char* written;
    // Cases that name no separator use the comma, so semicolons, bars and tabs stay unquoted
    // there.
    char separator = ',';
  } cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"a,b", "\"a,b\""},
      // Only the separator in use asks for quotes.
      {"a,b", "a,b", ';'},
      {"a;b", "\"a;b\"", ';'},
      {"a\tb", "\"a\tb\"", '\t'},
      {"a|b", "\"a|b\"", '|'},
      {"a;b|c\td", "a;b|c\td"},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"1\r\n2", "\"1\r\n2\""},
      {"line\nfeed", "\"line\nfeed\""},
      {" leading", "\" leading\""},
      {"trailing ", "\"trailing \""},
      {"été", "été"},
  };
  for (const Case& c : cases) {
    std::string out;
    appendCsvValue(out, c.value, c.separator);
    EXPECT_EQ(out, c.written) << c.value;
  }
}

TEST(CsvWriter, TheReaderGivesBackWhatWasWritten) {
  const std::string values[] = {"",   "a", " a ",  "\"\"", ",",         ";",
                                "\t", "|", "\r\n", "\r",   "x\"y,z\nw", "a;b\t|c"};
  for (char separator : {',', ';', '\t', '|'}) {
    SCOPED_TRACE(separator);
    std::string text;
    for (const std::string& value : values) {
      // Each value is written twice so that it stands once before the separator and once before
      // the line end; the empty value gives a row of one lone separator, which must read as two
      // empty values.
      appendCsvValue(text, value, separator);
      text += separator;
      appendCsvValue(text, value, separator);
      text += "\r\n";
    }
    platform::StringSource source(text);
    CsvReader reader(source, {}, false, separator);
    for (const std::string& value : values) {
      ASSERT_TRUE(reader.next());
      ASSERT_EQ(reader.values().size(), 2u);
      EXPECT_EQ(reader.values()[0], value);
      EXPECT_EQ(reader.values()[1], value);
    }
    // The last line end must not begin another, empty row.
    EXPECT_FALSE(reader.next());
  }
}

}  // namespace
}  // namespace csv
