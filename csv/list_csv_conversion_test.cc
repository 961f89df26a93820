#include "csv/list_csv_conversion.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "csv/conversion_refused.h"
#include "csv/separators.h"
#include "csv/transfer_failed.h"
#include "test_support/platform/fake_byte_streams.h"

namespace csv {
namespace {

// A list of `count` records of random bytes, none of them one that the sort
// cannot carry (double quote, CR, LF, Ctrl-Z); blanks and NULs are frequent,
// so that fields end in them and begin with them.
std::string randomList(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::string list;
  while (list.size() < static_cast<std::size_t>(count) * files::kRecordLength) {
    const auto pick = random() % 300;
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

std::string toList(const std::string& csv, CsvOptions options, std::size_t piece = 4096,
                   bool csvIsAFile = true) {
  platform::StringSource source(csv, piece);
  platform::StringSink sink;
  csvToList(source, sink, options, csvIsAFile);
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
    {.characters = CsvCharacters::utf8, .separator = ';', .lfLineEnds = true},
    {.characters = CsvCharacters::utf8, .header = true, .separator = '\t', .byteOrderMark = true},
    {.characters = CsvCharacters::raw, .separator = '|', .columns = ColumnFields{2, 0, 1}},
    {.characters = CsvCharacters::raw, .header = true, .separator = '\t', .lfLineEnds = true},
    {.characters = CsvCharacters::utf8, .header = true, .columns = ColumnFields{1, 2, 0}},
};

std::string describe(const CsvOptions& options) {
  std::string text = std::string(characterSetName(options.characters)) + ", separator " +
                     std::to_string(options.separator);
  if (options.header) text += ", header";
  if (options.columns) text += ", columns " + columnNamesLine(*options.columns, ',');
  if (options.lfLineEnds) text += ", LF";
  if (options.byteOrderMark) text += ", BOM";
  return text;
}

TEST(ListCsvConversion, AListComesBackByteForByte) {
  const std::string list = randomList(2000, 12);
  for (const CsvOptions& options : kEveryOption) {
    SCOPED_TRACE(describe(options));
    for (std::size_t piece : {1u, 7u, 4096u}) {
      const std::string csv = toCsv(list, options, piece);
      EXPECT_EQ(toList(csv, options, piece), list) << "pieces of " << piece;
    }
  }
}

// A list of every code page 437 character that the set has, and blanks.
std::string everyCharacterOf(CsvCharacters characters, int count, unsigned seed) {
  const EightBitCharacters set(characters);
  std::string alphabet = "    ";
  for (int code = 0; code < 256; ++code) {
    const bool sortable = code != '"' && code != '\r' && code != '\n' && code != 0x1A;
    if (sortable && set.byteOf(static_cast<std::uint8_t>(code)))
      alphabet += static_cast<char>(code);
  }
  std::mt19937 random(seed);
  std::string list;
  while (list.size() < static_cast<std::size_t>(count) * files::kRecordLength) {
    list += alphabet[random() % alphabet.size()];
  }
  return list;
}

TEST(ListCsvConversion, EightBitSetsComeBackByteForByte) {
  for (CsvCharacters characters : {CsvCharacters::windows1252, CsvCharacters::iso88591}) {
    SCOPED_TRACE(characterSetName(characters));
    const std::string list = everyCharacterOf(characters, 1000, 3);
    for (char separator : kSeparators) {
      for (bool header : {false, true}) {
        const CsvOptions options{
            .characters = characters, .header = header, .separator = separator};
        EXPECT_EQ(toList(toCsv(list, options, 7), options, 7), list) << separator << header;
      }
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
  EXPECT_EQ(toCsv(record, {.header = true,
                           .separator = ';',
                           .columns = ColumnFields{2, 0, 1},
                           .lfLineEnds = true,
                           .byteOrderMark = true}),
            "\xEF\xBB\xBFkey;first field;second field\n" + record.substr(60) + ";" +
                record.substr(0, 30) + ";" + record.substr(30, 30) + "\n");
  // Given the columns, the first line is passed over whatever it holds.
  EXPECT_EQ(toList("Name,\"Street, number\"\r\na,b,c\r\n",
                   {.header = true, .columns = ColumnFields{1, 0, 2}}),
            "b" + std::string(29, ' ') + "a" + std::string(29, ' ') + "c" + std::string(35, ' '));
  EXPECT_EQ(toList("only a header\n", {.header = true, .columns = kListOrder}), "");
  EXPECT_EQ(toList("", {.header = true}), "");
}

// The header line places each column by its name, as to-csv writes it or as
// a person types it.
TEST(ListCsvConversion, ColumnsArePlacedByTheirNames) {
  const std::string record = "Smith, Ann" + std::string(20, ' ') + "12 High St" +
                             std::string(20, ' ') + "Smith" + std::string(31, ' ');
  struct Case {
    std::string csv;
    CsvOptions options;
  } cases[] = {
      {"first field,second field,key\r\n\"Smith, Ann\",12 High St,Smith\r\n", {.header = true}},
      {"key,first field,second field\r\nSmith,\"Smith, Ann\",12 High St\r\n", {.header = true}},
      {"Second Field\tKEY\tFirst\n12 High St\tSmith\tSmith, Ann\n",
       {.header = true, .separator = '\t'}},
      {"\" key \";\"second\";\"first field \"\r\nSmith;12 High St;Smith, Ann\r\n",
       {.header = true, .separator = ';'}},
      {"\xEF\xBB\xBF"
       "Key,First field,Second field\r\nSmith,\"Smith, Ann\",12 High St\r\n",
       {.header = true}},
      // A file without one, its columns named on the command line.
      {"Smith|12 High St|Smith, Ann\n", {.separator = '|', .columns = ColumnFields{2, 1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csv);
    EXPECT_EQ(toList(c.csv, c.options), record);
  }
}

TEST(ListCsvConversion, HeaderNamesThatPlaceNoColumnAreRefused) {
  const std::string names =
      "; the header's names are first field, second field and key (or first, second, key), in "
      "any order and letter case; or --columns LIST names the columns, and the header is passed "
      "over";
  struct Case {
    std::string csv;
    std::string message;
    char separator = ',';
  } cases[] = {
      {"Name,Address,Phone\r\na,b,c\r\n", "line 1, column 1: 'Name' names no field of a list"},
      {"key,first field,Telefon\r\na,b,c\r\n",
       "line 1, column 3: 'Telefon' names no field of a list"},
      {"key,,first\r\na,b,c\r\n", "line 1, column 2: the name is empty"},
      {"key,first,KEY\r\na,b,c\r\n", "line 1, column 3: 'KEY' names the key a second time"},
      {"key,first\r\na,b,c\r\n", "line 1: no column is named for the second field"},
      {"key|first\r\na|b|c\r\n", "line 1: no column is named for the second field", '|'},
      // What the message shows of a name is safe on a terminal, and short.
      {"key,first,\x1B[2J\r\n", "line 1, column 3: '?[2J' names no field of a list"},
      {"key,first," + std::string(50, 'x') + "\r\n",
       "line 1, column 3: '" + std::string(40, 'x') + "\u2026' names no field of a list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csv);
    EXPECT_EQ(refusalOf([&] { toList(c.csv, {.header = true, .separator = c.separator}); }),
              c.message + names);
  }
  // A header separated by something else is said to be.
  EXPECT_EQ(refusalOf([] { toList("key;first;second\r\na;b;c\r\n", {.header = true}); }),
            "line 1 looks separated by semicolons, not commas: -d ';' reads it");
}

// A forgotten --header is refused rather than taken as a record, and a list
// whose first record holds the header's texts still comes back.
TEST(ListCsvConversion, TheHeaderLineIsNotTakenForARecord) {
  for (const std::string header : {"first field,second field,key", "Key,First,Second"}) {
    EXPECT_EQ(refusalOf([&] { toList(header + "\r\na,b,c\r\n", {}); }),
              "line 1 is a header line (" + header +
                  "); with --header its names place the columns, with --no-header it is kept as "
                  "a record");
  }
  EXPECT_EQ(toList("first field,second field,key\r\n", {.keepFirstLine = true}).size(), 96u);
  const std::string headerRecord = std::string("first field") + std::string(19, ' ') +
                                   "second field" + std::string(18, ' ') + "key" +
                                   std::string(33, ' ');
  const std::string list = headerRecord + headerRecord;
  const std::string csv = toCsv(list, {});
  EXPECT_EQ(csv, "\"first field\",\"second field\",\"key\"\r\nfirst field,second field,key\r\n");
  for (const CsvOptions& options : kEveryOption) {
    EXPECT_EQ(toList(toCsv(list, options), options), list) << describe(options);
  }
}

TEST(ListCsvConversion, AByteOrderMarkIsPassedOverInUtf8Only) {
  const std::string csv =
      "\xEF\xBB\xBF"
      "a,b,c1\n";
  EXPECT_EQ(toList(csv, {}).substr(0, 4), "a   ");
  EXPECT_EQ(toList(csv, {.characters = CsvCharacters::raw}).substr(0, 4), csv.substr(0, 4));
  // In an eight-bit set the mark says that the file is UTF-8 after all.
  EXPECT_EQ(refusalOf([&] { toList(csv, {.characters = CsvCharacters::windows1252}); }),
            "line 1 begins with the byte order mark of UTF-8: the file is UTF-8, not "
            "Windows-1252; leave out -e windows-1252");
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
  const std::string semicolons = "looks separated by semicolons, not commas: -d ';' reads it";
  const std::string tabs = "looks separated by tabs, not commas: -d tab reads it";
  struct Case {
    const char* csv;
    std::string message;
    char separator = ',';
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
      {"a|b|c\n", "line 1 looks separated by vertical bars, not commas: -d '|' reads it"},
      {"a,b,c\n", "line 1 looks separated by commas, not semicolons: -d ',' reads it", ';'},
      {"a,b;c\td\n", "line 1 has 1 value; a list record has 3 (first field, second field, key)",
       '|'},
      // The separator that gives three values is the one seen.
      {"a;b;c,d,e,f\n", "line 1 looks separated by semicolons, not vertical bars: -d ';' reads it",
       '|'},
      {"a;b;c;d\tx\ty\n", "line 1 looks separated by tabs, not vertical bars: -d tab reads it",
       '|'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusalOf([&] { toList(c.csv, {.separator = c.separator}); }), c.message) << c.csv;
  }
}

// A spreadsheet's own header row is refused unless the records look like it
// too; --header with --columns passes over it and --no-header keeps it as a
// record.
TEST(ListCsvConversion, AFirstLineThatLooksLikeAHeaderIsNotTakenSilently) {
  const std::string refused =
      "line 1 looks like a header (Address,Phone,Name), not a record: with --header --columns "
      "LIST it is passed over, LIST naming the columns (such as first,second,key), with "
      "--no-header it is kept as a record";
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
      {"Address,Phone,Name\r\n" + records, {.header = true, .columns = kListOrder}, "1"},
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
      outcome = std::to_string(toList(c.csv, c.options).size() / files::kRecordLength);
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

// A list file given where the CSV should be: it is one long line, refused
// for whatever it holds first; the refusal says what the file is.
TEST(ListCsvConversion, AListFileIsToldApart) {
  const std::string listFile = "Smith, Ann, Jr" + std::string(16, ' ') + "12 High St" +
                               std::string(20, ' ') + "Smith" + std::string(31, ' ') +
                               "Jones; Bob" + std::string(20, ' ') + std::string(66, 'x');
  const std::string told =
      "this looks like a list file, not CSV: records of 96 bytes and no line end; to-csv turns a "
      "list into CSV";
  struct Case {
    std::string input;
    std::string refusal;
  } cases[] = {
      {listFile, told},
      {randomList(3000, 9), told},
      {std::string(96 * 100, ','), told},
      // Not whole records, or a line end: refused for what they hold.
      {listFile.substr(0, 95), "line 1, column 3: the key has 54 characters"},
      {listFile.substr(0, 191) + "\n", "line 1, column 3: the key has 180 characters"},
      {listFile + "\n", "line 1, column 3: the key has 181 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.size());
    for (std::size_t piece : {5u, 4096u}) {
      EXPECT_EQ(refusalOf([&] { toList(c.input, {}, piece); }).substr(0, c.refusal.size()),
                c.refusal);
    }
  }
  // Through a pipe, whose writer may go on, only what was read before the
  // refusal counts: the end of a short list, not yet that of a long one.
  EXPECT_EQ(refusalOf([&] { toList(listFile, {}, 4096, false); }), told);
  EXPECT_EQ(refusalOf([] { toList(randomList(3000, 9), {}, 4096, false); }).substr(0, 7),
            "line 1,");
}

// A read or a write that the host fails stops either conversion there, at
// the start or on the way, with the host's failure and the side it was on.
TEST(ListCsvConversion, AFailedReadOrWriteStopsTheConversion) {
  using Side = TransferFailed::Side;
  const std::string list = randomList(30000, 4);
  const std::string csv = toCsv(list, {});
  const struct {
    const char* what;
    bool toCsv;
    Side side;
    std::size_t bytesRead;  // before the read fails
    int writes;             // before the write fails
  } cases[] = {
      {"the first read of a list", true, Side::input, 0, 1000},
      {"a later read of a list", true, Side::input, list.size() / 2, 1000},
      {"the first write of CSV", true, Side::output, list.size(), 0},
      {"a later write of CSV", true, Side::output, list.size(), 1},
      {"the first read of CSV", false, Side::input, 0, 1000},
      {"a later read of CSV", false, Side::input, csv.size() / 2, 1000},
      {"a later write of a list", false, Side::output, csv.size(), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::StringSource source(c.toCsv ? list : csv, 1 << 16);
    source.failAfter(c.bytesRead, platform::HostFailure::deviceError);
    platform::StringSink sink;
    sink.failAfter(c.writes, platform::HostFailure::diskFull);
    try {
      c.toCsv ? listToCsv(source, sink, {}) : csvToList(source, sink, {}, true);
      ADD_FAILURE() << "not stopped";
    } catch (const TransferFailed& failure) {
      EXPECT_EQ(failure.side(), c.side);
      EXPECT_EQ(failure.status().failure(), c.side == Side::input
                                                ? platform::HostFailure::deviceError
                                                : platform::HostFailure::diskFull);
    }
  }
}

}  // namespace
}  // namespace csv
