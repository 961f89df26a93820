/*
 * Runs CsvReader over texts in memory and compares the records, their line numbers and the
 * messages of refusals with tables of expected results. readAll drives a reader to the end of its
 * input and copies out each record. Several tables are repeated for the sizes in kPieceSizes, so
 * that a result depending on where a read ends makes a test fail. A refusal passes through readAll
 * as an exception, which the tests catch to compare its text.
 */
#include "csv/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csv/conversion_refused.h"
#include "test_support/platform/fake_byte_streams.h"

namespace csv {
namespace {

// A record and the line it begins on. Equality covers both, so a miscounted line fails a test just
// as a wrong value does.
struct Record {
  long long line;
  std::vector<std::string> values;
  bool operator==(const Record&) const = default;
};

// GoogleTest finds this function through the namespace of Record and uses it to print records that
// differ. The brackets make blanks and empty values visible: an empty one is printed as [].
void PrintTo(const Record& record, std::ostream* out) {
  *out << "line " << record.line << ":";
  for (const auto& value : record.values) *out << " [" << value << "]";
}

// When the reader refuses the input, the exception leaves from here and the records read so far
// are lost with it.
std::vector<Record> readAll(const std::string& input, std::size_t pieceSize,
                            bool skipByteOrderMark = false, CsvReader::Limits limits = {},
                            char separator = ',') {
  platform::StringSource source(input, pieceSize);
  CsvReader reader(source, limits, skipByteOrderMark, separator);
  std::vector<Record> records;
  while (reader.next()) {
    Record record{reader.line(), {}};
    // The views are valid only until the next call of next(), so the text is copied into strings.
    for (std::string_view value : reader.values()) record.values.emplace_back(value);
    records.push_back(record);
  }
  return records;
}

// Every input is read in pieces of 1, 2, 3 and 4096 bytes, so that each byte
// of it once stands at the end of a piece.
constexpr std::size_t kPieceSizes[] = {1, 2, 3, 4096};

TEST(CsvReader, RecordsAsRfc4180WritesThem) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<Record> records;
  } cases[] = {
      {"empty input", "", {}},
      {"CR LF line ends", "a,b,c\r\nd,e,f\r\n", {{1, {"a", "b", "c"}}, {2, {"d", "e", "f"}}}},
      {"LF line ends, none at the end", "a,b\nc,d", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
      {"empty values", ",,\r\n", {{1, {"", "", ""}}}},
      {"an empty line is one empty value", "a\n\nb\n", {{1, {"a"}}, {2, {""}}, {3, {"b"}}}},
      {"blanks are kept", " a , b \n", {{1, {" a ", " b "}}}},
      {"quoted values", "\"a,b\",\"\",\"x\"\r\n", {{1, {"a,b", "", "x"}}}},
      {"doubled quotes", "\"say \"\"hi\"\"\",\"\"\"\"\n", {{1, {"say \"hi\"", "\""}}}},
      {"line ends inside quotes",
       "\"1\r\n2\",\"3\n4\"\r\nnext\n",
       {{1, {"1\r\n2", "3\n4"}}, {4, {"next"}}}},
      {"a lone CR is part of a plain value", "a\rb,c\r\n", {{1, {"a\rb", "c"}}}},
      {"a closing quote at the end of the input", "x,\"y\"", {{1, {"x", "y"}}}},
      {"other bytes as they are",
       std::string("\0\x1a\xff,\x82", 5),
       {{1, {std::string("\0\x1a\xff", 3), "\x82"}}}},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : kPieceSizes) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      EXPECT_EQ(readAll(c.input, piece), c.records);
    }
  }
}

TEST(CsvReader, OtherSeparators) {
  struct Case {
    char separator;
    std::string input;
    std::vector<Record> records;
  } cases[] = {
      {';', "a;b,c;\"d;e\"\r\n", {{1, {"a", "b,c", "d;e"}}}},
      {'\t', "a\tb c\t\"d\te\"\nf,g\t\t\n", {{1, {"a", "b c", "d\te"}}, {2, {"f,g", "", ""}}}},
      {'|', "a|\"b|\"\"c\"\"\"|;\n", {{1, {"a", "b|\"c\"", ";"}}}},
  };
  // With another separator the comma is an ordinary byte: "b,c" must stay one value without
  // quotes.
  for (const Case& c : cases) {
    for (std::size_t piece : kPieceSizes) {
      SCOPED_TRACE(c.input + ", pieces of " + std::to_string(piece));
      EXPECT_EQ(readAll(c.input, piece, false, {}, c.separator), c.records);
    }
  }
}

// A spreadsheet quotes values whatever its separator: the byte after a
// closing quote shows which one it used.
TEST(CsvReader, AnotherSeparatorAfterAClosingQuoteIsNamed) {
  struct Case {
    char separator;
    std::string input;
    const char* message;
  } cases[] = {
      {',', "a,b,c\n\"x\";y;z\n",
       "line 2 looks separated by semicolons, not commas: -d ';' reads it"},
      {',', "\"x\"\ty\n", "line 1 looks separated by tabs, not commas: -d tab reads it"},
      {';', "\"x\",y\n", "line 1 looks separated by commas, not semicolons: -d ',' reads it"},
      {'\t', "\"x\"|y\n", "line 1 looks separated by vertical bars, not tabs: -d '|' reads it"},
      {';', "\"x\":y\n", "line 1, column 1: text after the closing double quote of a value"},
  };
  // The advice about -d appears only when the byte after the closing quote is itself a separator.
  // The colon is not one, so the last case gets the general message with its column.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    try {
      readAll(c.input, 4096, false, {}, c.separator);
      // Reached only when nothing was thrown; without it a case that is wrongly accepted would
      // pass.
      ADD_FAILURE() << "not refused";
    } catch (const ConversionRefused& refusal) {
      EXPECT_STREQ(refusal.what(), c.message);
    }
  }
}

TEST(CsvReader, AByteOrderMarkAtTheStartIsPassedOverWhenAsked) {
  // In pieces of 1 or 2 bytes the mark is split between reads, and the constructor must join them
  // before it can tell.
  for (std::size_t piece : kPieceSizes) {
    EXPECT_EQ(readAll("\xEF\xBB\xBF"
                      "a,b\n",
                      piece, true),
              (std::vector<Record>{{1, {"a", "b"}}}));
    EXPECT_EQ(readAll("\xEF\xBB\xBF"
                      "a,b\n",
                      piece, false),
              (std::vector<Record>{{1,
                                    {"\xEF\xBB\xBF"
                                     "a",
                                     "b"}}}));
    // Two of the three bytes are no mark, so they must come back as a value even though skipping
    // was asked for.
    EXPECT_EQ(readAll("\xEF\xBB", piece, true), (std::vector<Record>{{1, {"\xEF\xBB"}}}));
    EXPECT_EQ(readAll("", piece, true), std::vector<Record>{});
  }
  // Whether the input began with one is known either way.
  for (const bool skip : {false, true}) {
    // The second source has the same three bytes after an x, where they do not count as a mark.
    // The answer must be there before the first call of next(), since the constructor has looked
    // at the start.
    platform::StringSource marked("\xEF\xBB\xBFx\n", 1), unmarked("x\xEF\xBB\xBF\n", 1);
    EXPECT_TRUE(CsvReader(marked, {}, skip).beganWithByteOrderMark());
    EXPECT_FALSE(CsvReader(unmarked, {}, skip).beganWithByteOrderMark());
  }
}

TEST(CsvReader, MalformedInputIsRefusedWithItsLineAndColumn) {
  struct Case {
    std::string input;
    const char* message;
  } cases[] = {
      {"a,b\nc,d\"e\n",
       "line 2, column 2: a double quote inside a value that does not begin "
       "with one"},
      {"ok\n\"a\"b,c\n", "line 2, column 1: text after the closing double quote of a value"},
      {"\"a\" ,b\n", "line 1, column 1: text after the closing double quote of a value"},
      {"\"a\"\rb\n", "line 1, column 1: text after the closing double quote of a value"},
      {"x\ny,\"open\nz", "line 2, column 2: a quoted value that is never closed"},
      {"1,2,3,4,5\n", "line 1, column 5: more than 4 values on one line"},
      {"123456789\n", "line 1, column 1: a value of more than 8 bytes"},
      {"\"12345678\"\"\"\n", "line 1, column 1: a value of more than 8 bytes"},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : kPieceSizes) {
      SCOPED_TRACE(c.input + ", pieces of " + std::to_string(piece));
      try {
        // Low limits keep the inputs short: the fifth value is one too many, and in the last case
        // eight digits fill the value, so that the quote from the doubled pair is the ninth byte
        // and is refused.
        readAll(c.input, piece, false, {.values = 4, .valueBytes = 8});
        ADD_FAILURE() << "not refused";
      } catch (const ConversionRefused& refusal) {
        EXPECT_STREQ(refusal.what(), c.message);
      }
    }
  }
}

TEST(CsvReader, AHugeValueIsRefusedWithoutReadingItAll) {
  platform::StringSource source("a," + std::string(10'000'000, 'x') + "\n");
  // The empty braces give the default limits, 4096 bytes for a value, which the second value
  // exceeds by far.
  CsvReader reader(source, {}, false);
  EXPECT_THROW(reader.next(), ConversionRefused);
  // Shows that the reader stops soon after the limit is passed instead of gathering the whole
  // value first. The bound is above 4096 to leave room for bytes that the last read brought along.
  EXPECT_LT(source.consumed(), 10'000u);
}

}  // namespace
}  // namespace csv
