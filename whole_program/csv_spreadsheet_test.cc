// The real readfil5-csv on files as spreadsheets and other tools write them:
// other separators, character sets, byte order marks, line ends, quoting and
// the columns in another order. Each becomes the list it came from, and what
// Python's csv module, Miller and csvkit read from the same file (where they
// are installed) are the values of that list; so are what they read from the
// CSV that readfil5-csv writes in the same shape.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cp437/cp437_text.h"
#include "platform/text/character_set_conversion.h"
#include "test_support/list_records.h"
#include "test_support/whole_program/program_run_test_support.h"

namespace whole_program {
namespace {

using Row = std::vector<std::string>;

// The records of the list, in UTF-8, field by field in the list's order:
// letters of western Europe, the separators inside values, a leading blank,
// values that a spreadsheet would take for numbers and dates, empty fields.
const std::vector<Row> kRecords = {
    {"Müller, Jürgen", "Königstraße 5; 2. OG", "Müller"},
    {"Café Noël", "Tel 01632 960000", "Noël, Zoë"},
    {"  indented", "£ 5 | ½ price", "Ñandú"},
    {"007", "1-2", "Zürich"},
    {"", "", "empty fields"},
};

// The list these records are, in code page 437.
std::string theList() {
  std::string list;
  for (const Row& record : kRecords) {
    std::string fields[3];
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(cp437::appendUtf8AsCp437(fields[i], record[i]).problem, cp437::Utf8Problem::none);
    }
    list += test_support::listRecord(fields[0], fields[1], fields[2]);
  }
  return list;
}

// How a file is written: its separator, character set (as Python names it:
// "utf-8", "cp1252", "latin-1"), byte order mark, line end, whether every
// value is quoted or only those that must be, its header line (in the file's
// own words) and the field of each column.
struct Shape {
  char separator = ',';
  std::string encoding = "utf-8";
  bool byteOrderMark = false;
  std::string lineEnd = "\r\n";
  bool lastLineEnded = true;
  bool quoteAll = false;
  std::optional<Row> header{};
  std::vector<std::size_t> columns = {0, 1, 2};
};

std::string iconvName(const std::string& encoding) {
  return encoding == "cp1252" ? "WINDOWS-1252" : encoding == "latin-1" ? "ISO-8859-1" : "UTF-8";
}

// The rows a reader of the file should see: the header, then the records in
// the order of the columns.
std::vector<Row> rowsOf(const Shape& shape) {
  std::vector<Row> rows;
  if (shape.header) rows.push_back(*shape.header);
  for (const Row& record : kRecords) {
    Row row;
    for (const std::size_t field : shape.columns) row.push_back(record[field]);
    rows.push_back(row);
  }
  return rows;
}

// The file as a spreadsheet of that shape writes it: a value between quotes
// when it holds the separator (or always), lines ended as the shape says.
std::string spreadsheetFile(const Shape& shape) {
  std::string text;
  const std::vector<Row> rows = rowsOf(shape);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t i = 0; i < rows[r].size(); ++i) {
      if (i > 0) text += shape.separator;
      const std::string& value = rows[r][i];
      const bool quoted = shape.quoteAll || value.find(shape.separator) != std::string::npos;
      text += quoted ? "\"" + value + "\"" : value;
    }
    if (r + 1 < rows.size() || shape.lastLineEnded) text += shape.lineEnd;
  }
  std::string bytes =
      platform::CharacterSetConversion("UTF-8", iconvName(shape.encoding)).convert(text).value();
  return shape.byteOrderMark ? "\xEF\xBB\xBF" + bytes : bytes;
}

// readfil5-csv's command line for a file of that shape: `command` (to-csv
// or to-list), the options, `from` and `to`. to-list takes the columns from
// the header where there is one; to-csv is told their order and line end.
std::vector<std::string> commandFor(const std::string& command, const Shape& shape,
                                    const std::string& from, const std::string& to) {
  std::vector<std::string> arguments = {command, "-d", std::string(1, shape.separator), "-e",
                                        shape.encoding == "cp1252"    ? "windows-1252"
                                        : shape.encoding == "latin-1" ? "iso-8859-1"
                                                                      : "utf-8"};
  const bool writing = command == "to-csv";
  if (shape.header) arguments.push_back("--header");
  const char* names[] = {"first", "second", "key"};
  if ((writing || !shape.header) && shape.columns != std::vector<std::size_t>{0, 1, 2}) {
    arguments.push_back("--columns");
    arguments.push_back(std::string(names[shape.columns[0]]) + "," + names[shape.columns[1]] + "," +
                        names[shape.columns[2]]);
  }
  if (writing && shape.lineEnd == "\n") arguments.push_back("--lf");
  arguments.insert(arguments.end(), {from, to});
  return arguments;
}

struct SpreadsheetCase {
  const char* name;
  Shape shape;
};

const SpreadsheetCase kCases[] = {
    {"a spreadsheet in European settings: semicolons, Windows-1252, CR LF",
     {.separator = ';', .encoding = "cp1252", .header = Row{"first field", "second field", "key"}}},
    {"tab-separated UTF-8 with a byte order mark, LF, the last line unended",
     {.separator = '\t', .byteOrderMark = true, .lineEnd = "\n", .lastLineEnded = false}},
    {"the columns reordered under a header of its own letter case, every value quoted",
     {.quoteAll = true, .header = Row{"Key", "First Field", "Second Field"}, .columns = {2, 0, 1}}},
    {"ISO-8859-1 with vertical bars and short names",
     {.separator = '|',
      .encoding = "latin-1",
      .lineEnd = "\n",
      .header = Row{"second", "first", "KEY"},
      .columns = {1, 0, 2}}},
    {"no header, the columns named on the command line", {.separator = ';', .columns = {2, 1, 0}}},
};

TEST(CsvSpreadsheets, FilesAsSpreadsheetsWriteThemBecomeTheListTheyCameFrom) {
  const std::string list = theList();
  for (const SpreadsheetCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    run.write("sheet.csv", spreadsheetFile(c.shape));
    const ProgramRun::Result result =
        run.run(READFIL5_CSV_BINARY, commandFor("to-list", c.shape, "sheet.csv", "dir.lst"));
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(run.read("dir.lst"), list);
  }
}

// The list in each shape and back, through readfil5-csv both ways.
TEST(CsvSpreadsheets, EachShapeWrittenComesBack) {
  const std::string list = theList();
  for (const SpreadsheetCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    run.write("dir.lst", list);
    ProgramRun::Result result =
        run.run(READFIL5_CSV_BINARY, commandFor("to-csv", c.shape, "dir.lst", "sheet.csv"));
    EXPECT_EQ(result.status, 0) << result.errors;
    result = run.run(READFIL5_CSV_BINARY, commandFor("to-list", c.shape, "sheet.csv", "back.lst"));
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(run.read("back.lst"), list);
  }
}

TEST(CsvSpreadsheets, AHeaderOfOtherNamesIsRefusedNamingTheNamesKnown) {
  ProgramRun run;
  const Shape shape{.header = Row{"Name", "Address", "Phone"}, .columns = {2, 0, 1}};
  run.write("sheet.csv", spreadsheetFile(shape));
  run.write("dir.lst", "old list");
  ProgramRun::Result result =
      run.run(READFIL5_CSV_BINARY, {"to-list", "--header", "sheet.csv", "dir.lst"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors,
            "readfil5-csv: sheet.csv: line 1, column 1: 'Name' names no field of a list; the "
            "header's names are first field, second field and key (or first, second, key), in "
            "any order and letter case; or --columns LIST names the columns, and the header is "
            "passed over; dir.lst was not written\n");
  EXPECT_EQ(run.read("dir.lst"), "old list");
  // Named on the command line, the columns are placed and the header passed over.
  result = run.run(READFIL5_CSV_BINARY, {"to-list", "--header", "--columns", "key,first,second",
                                         "sheet.csv", "dir.lst"});
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(run.read("dir.lst"), theList());
}

// Another reader of CSV: the shell command that prints the rows of the file
// "$1" of separator "$2" and Python character set "$3" as UTF-8, values
// separated by US (code 31), rows by LF.
struct OtherReader {
  const char* program;
  const char* command;
};

const char kPythonReader[] =
    "exec python3 -c '\n"
    "import csv, sys\n"
    "path, separator, encoding = sys.argv[1:4]\n"
    "encoding = \"utf-8-sig\" if encoding == \"utf-8\" else encoding\n"
    "with open(path, newline=\"\", encoding=encoding) as f:\n"
    "    rows = list(csv.reader(f, delimiter=separator, strict=True))\n"
    "sys.stdout.buffer.write(\"\".join(\"\\x1f\".join(r) + \"\\n\" for r in rows).encode())\n"
    "' \"$@\"";

// Miller passes the bytes through; iconv makes them UTF-8.
const char kMillerReader[] =
    "case $2 in ';') ifs=semicolon ;; '|') ifs=pipe ;; ',') ifs=comma ;; *) ifs=tab ;; esac\n"
    "case $3 in cp1252) set=WINDOWS-1252 ;; latin-1) set=ISO-8859-1 ;; *) set=UTF-8 ;; esac\n"
    "mlr --icsv --implicit-csv-header --headerless-csv-output --ifs $ifs --ocsv --ofs ascii_us "
    "cat \"$1\" | iconv -f $set -t UTF-8";

const char kCsvkitReader[] =
    "encoding=$3; [ \"$encoding\" = utf-8 ] && encoding=utf-8-sig\n"
    "separator=\"-d$2\"; [ \"$2\" = \"$(printf '\\t')\" ] && separator=-t\n"
    "csvformat \"$separator\" -e \"$encoding\" -D \"$(printf '\\037')\" \"$1\" | tr -d '\\r'";

// The rows the reader prints for the file, or none when it failed.
std::optional<std::vector<Row>> readWith(ProgramRun& run, const OtherReader& reader,
                                         const std::string& file, const Shape& shape) {
  const ProgramRun::Result result =
      run.run("/bin/sh",
              {"-c", reader.command, "sh", file, std::string(1, shape.separator), shape.encoding});
  if (result.status != 0) {
    ADD_FAILURE() << reader.program << " failed: " << result.errors;
    return std::nullopt;
  }
  std::vector<Row> rows;
  std::size_t start = 0;
  while (start < result.output.size()) {
    const std::size_t end = result.output.find('\n', start);
    const std::string line = result.output.substr(start, end - start);
    Row row;
    for (std::size_t from = 0;;) {
      const std::size_t us = line.find('\x1f', from);
      row.push_back(line.substr(from, us - from));
      if (us == std::string::npos) break;
      from = us + 1;
    }
    rows.push_back(row);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return rows;
}

bool installed(const char* program) {
  ProgramRun run;
  return run.run("/bin/sh", {"-c", "command -v \"$1\"", "sh", program}).status == 0;
}

// What the other reader makes of the spreadsheets' files, and of the CSV that
// readfil5-csv writes in the same shapes: the values of the list.
void readsTheSameValues(const OtherReader& reader) {
  if (!installed(reader.program)) GTEST_SKIP() << reader.program << " is not installed";
  const std::string list = theList();
  for (const SpreadsheetCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    run.write("sheet.csv", spreadsheetFile(c.shape));
    EXPECT_EQ(readWith(run, reader, "sheet.csv", c.shape), rowsOf(c.shape));

    run.write("dir.lst", list);
    const ProgramRun::Result result =
        run.run(READFIL5_CSV_BINARY, commandFor("to-csv", c.shape, "dir.lst", "written.csv"));
    ASSERT_EQ(result.status, 0) << result.errors;
    // readfil5-csv writes the header in its own words.
    Shape written = c.shape;
    if (written.header) {
      const char* names[] = {"first field", "second field", "key"};
      written.header = Row{};
      for (const std::size_t field : written.columns) written.header->push_back(names[field]);
    }
    EXPECT_EQ(readWith(run, reader, "written.csv", written), rowsOf(written));
  }
}

TEST(CsvSpreadsheets, PythonsCsvModuleReadsTheSameValues) {
  readsTheSameValues({"python3", kPythonReader});
}

TEST(CsvSpreadsheets, MillerReadsTheSameValues) { readsTheSameValues({"mlr", kMillerReader}); }

TEST(CsvSpreadsheets, CsvkitReadsTheSameValues) {
  readsTheSameValues({"csvformat", kCsvkitReader});
}

}  // namespace
}  // namespace whole_program
