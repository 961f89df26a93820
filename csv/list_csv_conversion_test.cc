#include "csv/list_csv_conversion.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "csv/conversion_refused.h"
#include "test_support/platform/fake_byte_streams.h"

namespace files {
namespace {

// A list of `count` records of random bytes, none of them one that the sort
// cannot carry (double quote, CR, LF, Ctrl-Z); blanks and NULs are frequent,
// so that fields end in them and begin with them.
std::string randomList(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::string list;
  while (list.size() < static_cast<std::size_t>(count) * kRecordLength) {
    const unsigned pick = random() % 300;
    char byte = pick < 256 ? static_cast<char>(pick) : pick < 280 ? ' ' : '\0';
    if (byte == '"' || byte == '\r' || byte == '\n' || byte == '\x1a') continue;
    list += byte;
  }
  return list;
}

std::string toCsv(const std::string& list, CsvOptions options, std::size_t piece = 4096) {
  platform::StringSource source(list, piece);
  platform::StringSink sink;
  listToCsv(source, sink, options);
  return sink.bytes();
}

std::string toList(const std::string& csv, CsvOptions options, std::size_t piece = 4096) {
  platform::StringSource source(csv, piece);
  platform::StringSink sink;
  csvToList(source, sink, options);
  return sink.bytes();
}

std::string refusalOf(const std::function<void()>& conversion) {
  try {
    conversion();
  } catch (const ConversionRefused& refusal) {
    return refusal.what();
  }
  return "not refused";
}

const CsvOptions kEveryOption[] = {
    {CsvCharacters::utf8, false},
    {CsvCharacters::utf8, true},
    {CsvCharacters::raw, false},
    {CsvCharacters::raw, true},
};

TEST(ListCsvConversion, AListComesBackByteForByte) {
  const std::string list = randomList(2000, 12);
  for (const CsvOptions& options : kEveryOption) {
    SCOPED_TRACE(std::string(options.characters == CsvCharacters::raw ? "raw" : "utf8") +
                 (options.header ? " with header" : ""));
    for (std::size_t piece : {1u, 7u, 4096u}) {
      const std::string csv = toCsv(list, options, piece);
      EXPECT_EQ(toList(csv, options, piece), list) << "pieces of " << piece;
    }
  }
}

TEST(ListCsvConversion, ALargeListGoesThroughInPieces) {
  const std::string list = randomList(40'000, 5);  // about 3.8 MB
  platform::StringSource listSource(list);
  platform::StringSink csvSink;
  EXPECT_EQ(listToCsv(listSource, csvSink, {}), 40'000);
  EXPECT_GE(csvSink.writes(), 3);
  platform::StringSource csvSource(csvSink.bytes());
  platform::StringSink listSink;
  EXPECT_EQ(csvToList(csvSource, listSink, {}), 40'000);
  EXPECT_GE(listSink.writes(), 3);
  EXPECT_EQ(listSink.bytes(), list);
}

TEST(ListCsvConversion, HeaderLines) {
  const std::string record = std::string(30, 'a') + std::string(30, 'b') + std::string(36, 'k');
  EXPECT_EQ(toCsv("", {.header = true}), "first field,second field,key\r\n");
  EXPECT_EQ(toCsv("", {}), "");
  EXPECT_EQ(toCsv(record, {.header = true}),
            "first field,second field,key\r\n" + record.substr(0, 30) + "," +
                record.substr(30, 30) + "," + record.substr(60) + "\r\n");
  // Whatever the first line holds, it is passed over.
  EXPECT_EQ(toList("Name,\"Street, number\"\r\na,b,c\r\n", {.header = true}),
            "a" + std::string(29, ' ') + "b" + std::string(29, ' ') + "c" + std::string(35, ' '));
  EXPECT_EQ(toList("only a header\n", {.header = true}), "");
  EXPECT_EQ(toList("", {.header = true}), "");
}

// A forgotten --header is refused rather than taken as a record, and a list
// whose first record holds the header's texts still comes back.
TEST(ListCsvConversion, TheHeaderLineIsNotTakenForARecord) {
  EXPECT_EQ(refusalOf([] { toList("first field,second field,key\r\na,b,c\r\n", {}); }),
            "line 1 is the header line \"first field,second field,key\"; with --header it is "
            "passed over, with --no-header it is kept as a record");
  EXPECT_EQ(toList("first field,second field,key\r\n", {.keepFirstLine = true}).size(), 96u);
  const std::string headerRecord = std::string("first field") + std::string(19, ' ') +
                                   "second field" + std::string(18, ' ') + "key" +
                                   std::string(33, ' ');
  const std::string list = headerRecord + headerRecord;
  const std::string csv = toCsv(list, {});
  EXPECT_EQ(csv, "\"first field\",\"second field\",\"key\"\r\nfirst field,second field,key\r\n");
  for (const CsvOptions& options : kEveryOption) {
    EXPECT_EQ(toList(toCsv(list, options), options), list);
  }
}

TEST(ListCsvConversion, AByteOrderMarkIsPassedOverInUtf8Only) {
  const std::string csv =
      "\xEF\xBB\xBF"
      "a,b,c1\n";
  EXPECT_EQ(toList(csv, {}).substr(0, 4), "a   ");
  EXPECT_EQ(toList(csv, {.characters = CsvCharacters::raw}).substr(0, 4), csv.substr(0, 4));
}

TEST(ListCsvConversion, Refusals) {
  const std::string record(96, 'x');
  EXPECT_EQ(refusalOf([&] { toCsv(record + record + std::string(50, 'y'), {}); }),
            "the list ends in 50 bytes after record 2, not a whole record: a list holds records "
            "of 96 bytes");
  // A record holding a quote goes into CSV, and is refused on the way back,
  // on its line (the header is line 1).
  const std::string quoted = "say \"hi\"" + std::string(88, ' ');
  const std::string csv = toCsv(record + quoted, {.header = true});
  EXPECT_EQ(refusalOf([&] { toList(csv, {.header = true}); }),
            "line 3, column 1: character 5 is code 34 (a double quote), which a list record "
            "cannot carry through the sort");
  EXPECT_EQ(refusalOf([] { toList("a,b,c\nd,e\n", {}); }),
            "line 2 has 2 values; a list record has 3 (first field, second field, key)");
  EXPECT_EQ(refusalOf([] { toList("a,b,c\n\n", {}); }),
            "line 2 is empty; every line holds a record of 3 values");
}

// What a spreadsheet writes in other settings, or a stray empty line: the
// message says what the line looks like.
TEST(ListCsvConversion, LinesThatAreNoRecordSayWhatTheyLookLike) {
  const std::string semicolons = "looks separated by ';' \u2014 readfil5-csv reads commas";
  const std::string tabs = "looks separated by tabs \u2014 readfil5-csv reads commas";
  struct Case {
    const char* csv;
    std::string message;
  } cases[] = {
      {"Smith, Ann;12 High St;Tel 1\r\n", "line 1 " + semicolons},
      {"Smith;12 High St;Tel 1\r\n", "line 1 " + semicolons},
      {"\"Smith; Ann\";12 High St;Tel 1\r\n", "line 1 " + semicolons},
      {"Smith\t12 High St\tTel 1\r\n", "line 1 " + tabs},
      {"\"Smith\"\t12 High St\tTel 1\r\n", "line 1 " + tabs},
      {"a,b,c1\r\nd,e,f1\r\n\r\ng,h,i1\r\n",
       "line 3 is empty; every line holds a record of 3 values"},
      // A quoted empty value is a value, and one semicolon is no separator.
      {"a,b,c1\r\n\"\"\r\n",
       "line 2 has 1 value; a list record has 3 (first field, second field, key)"},
      {"a,b,c1\r\nSmith; Ann\r\n",
       "line 2 has 1 value; a list record has 3 (first field, second field, key)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusalOf([&] { toList(c.csv, {}); }), c.message) << c.csv;
  }
}

// A spreadsheet's own header row is refused unless the records look like it
// too; --header passes over it and --no-header keeps it as a record.
TEST(ListCsvConversion, AFirstLineThatLooksLikeAHeaderIsNotTakenSilently) {
  const std::string refused =
      "line 1 looks like a header (Address,Phone,Name), not a record: with --header it is "
      "passed over, with --no-header it is kept as a record";
  const std::string records = "12 High St,Tel 01632,\"Smith, Ann\"\r\n";
  struct Case {
    std::string csv;
    CsvOptions options;
    std::string outcome;  // the refusal, or the number of records
  } cases[] = {
      {"Address,Phone,Name\r\n" + records, {}, refused},
      {"Address,Phone,Name\r\n", {}, refused},
      {"Address,Phone,Name\r\nHigh St,Tel,\"Smith, Ann\"\r\n", {}, refused},
      {"Address,Phone,Name\r\n" + records, {.keepFirstLine = true}, "2"},
      {"Address,Phone,Name\r\n" + records, {.header = true}, "1"},
      {"\"Address\",Phone,Name\r\n" + records, {}, "2"},
      {"Address,Phone No,Name\r\n" + records, {}, refused.substr(0, 27)},
      {"Address,Phone no.,Name\r\n" + records, {}, "2"},
      {"High Street,London,Smith\r\nMill Lane,Leeds,Jones\r\n", {}, "2"},
      {"Stra\xC3\x9F"
       "e,Telefon,Name\r\n" +
           records,
       {},
       refused.substr(0, 27)},
      {"Address,,Name\r\n" + records, {}, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csv);
    std::string outcome;
    try {
      outcome = std::to_string(toList(c.csv, c.options).size() / kRecordLength);
    } catch (const ConversionRefused& refusal) {
      outcome = refusal.what();
    }
    if (c.outcome.size() == 27) {
      EXPECT_EQ(outcome.substr(0, 27), c.outcome);
    } else {
      EXPECT_EQ(outcome, c.outcome);
    }
  }
  // A list whose first record holds such texts still comes back whole.
  const std::string list = std::string("Address") + std::string(23, ' ') + "Phone" +
                           std::string(25, ' ') + "Name" + std::string(32, ' ') +
                           std::string(96, '1');
  for (const CsvOptions& options : kEveryOption) {
    EXPECT_EQ(toList(toCsv(list, options), options), list);
  }
  EXPECT_EQ(toCsv(list, {}).substr(0, 26), "\"Address\",\"Phone\",\"Name\"\r\n");
}

}  // namespace
}  // namespace files
