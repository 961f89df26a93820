#include "csv/csv_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "csv/csv_reader.h"
#include "test_support/platform/fake_byte_streams.h"

namespace files {
namespace {

TEST(CsvWriter, QuotesOnlyWhatNeedsIt) {
  struct Case {
    std::string value;
    const char* written;
  } cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"a,b", "\"a,b\""},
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
    appendCsvValue(out, c.value);
    EXPECT_EQ(out, c.written) << c.value;
  }
}

TEST(CsvWriter, TheReaderGivesBackWhatWasWritten) {
  const std::string values[] = {"", "a", " a ", "\"\"", ",", "\r\n", "\r", "x\"y,z\nw"};
  std::string text;
  for (const std::string& value : values) {
    appendCsvValue(text, value);
    text += "\r\n";
  }
  platform::StringSource source(text);
  CsvReader reader(source, {}, false);
  for (const std::string& value : values) {
    ASSERT_TRUE(reader.next());
    ASSERT_EQ(reader.values().size(), 1u);
    EXPECT_EQ(reader.values()[0], value);
  }
  EXPECT_FALSE(reader.next());
}

}  // namespace
}  // namespace files
