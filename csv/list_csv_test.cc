/*
 * Table-driven tests of the two ways between a list record and a line of CSV: CsvLineWriter turns
 * a record's bytes into a line, and CsvRecordReader puts values that are already split into a
 * record. Small helpers build blank-padded records and view them as plain bytes, so that a case
 * can be written as strings. Each test walks its own array of cases and makes a new writer or
 * reader for each, so no case depends on the one before. Where a conversion must be refused, the
 * test catches ConversionRefused and compares the whole message, which makes the wording part of
 * what is tested.
 */
#include "csv/list_csv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "csv/conversion_refused.h"

namespace csv {
namespace {

// Makes a record from the bytes a case spells out. Whatever the case leaves off at the end becomes
// blanks, so "" gives a record of blanks only; bytes beyond kRecordLength would be cut without a
// word.
files::ListRecord recordOf(const std::string& bytes) {
  std::string full = bytes;
  // The copy below takes kRecordLength bytes whatever the case gave, so a shorter string has to be
  // lengthened first or the copy would read past its end.
  full.resize(files::kRecordLength, ' ');
  files::ListRecord record;
  std::memcpy(&record, full.data(), files::kRecordLength);
  return record;
}

// Pads a text to the width of its field, so that the next field starts at the right byte:
// field("Smith, Ann", 30) is 10 characters and 20 blanks. A text longer than the width is cut, so
// the cases must keep within it.
std::string field(const std::string& text, std::size_t width) {
  std::string padded = text;
  padded.resize(width, ' ');
  return padded;
}

// The views point into `values` and copy nothing, so the strings must outlive the result. The
// callers pass the values of a case, which stay in place for the whole test.
std::vector<std::string_view> views(const std::vector<std::string>& values) {
  return std::vector<std::string_view>(values.begin(), values.end());
}

// The record's bytes as one string, blanks and NULs included. The length is given because a string
// made from the pointer alone would end at the first NUL.
std::string bytesOf(const files::ListRecord& record) {
  return std::string(reinterpret_cast<const char*>(&record), files::kRecordLength);
}

// Besides the character sets, the cases fix when a value is put in quotes: when it holds the
// separator in use, a double quote or a line break, or begins with a blank. "Smith, Ann" is
// therefore quoted between commas but not between semicolons. What counts is the value as written:
// with tabs as separators, a tab in a record needs quotes in raw output, but none in UTF-8, where
// it becomes the glyph ○.
TEST(ListCsv, ARecordAsACsvLine) {
  struct Case {
    std::string record;
    CsvCharacters characters;
    std::string line;
    // Comma and list order are the defaults, so a case names a separator or an order only where it
    // departs from them.
    char separator = ',';
    // Entry i is the record's field, counted from 0, that CSV column i holds. {2, 0, 1} thus puts
    // the key first, then the first and the second field.
    ColumnFields columns = kListOrder;
  } cases[] = {
      {field("Smith, Ann", 30) + field("12 High St", 30) + "Smith", CsvCharacters::utf8,
       "\"Smith, Ann\",12 High St,Smith\r\n"},
      {"", CsvCharacters::utf8, ",,\r\n"},
      {field("  indented", 30) + field("say \"hi\"", 30) + "k", CsvCharacters::utf8,
       "\"  indented\",\"say \"\"hi\"\"\",k\r\n"},
      {field("Gr\x81n", 30) + field("\xC9\xCD\xBB", 30) + "\x01 \x0d", CsvCharacters::utf8,
       "Grün,╔═╗,☺ ♪\r\n"},
      {field("Gr\x81n", 30) + field("a\r\nb", 30) + "\x01", CsvCharacters::raw,
       "Gr\x81n,\"a\r\nb\",\x01\r\n"},
      // NULs are kept, blanks before them too: only blanks at the end go.
      {field(std::string("ab \0\0", 5), 30), CsvCharacters::utf8, "ab ␀␀,,\r\n"},
      {field(std::string("ab \0\0", 5), 30), CsvCharacters::raw, std::string("ab \0\0,,\r\n", 9)},
      // The eight-bit sets: the letters as their bytes, the control codes as
      // the same bytes (these sets have no pictures for them).
      {field("Gr\x81n, Caf\x82", 30) + field("\x9C 5", 30) + "\x01\x7F\x09",
       CsvCharacters::windows1252, "\"Gr\xFCn, Caf\xE9\",\xA3 5,\x01\x7F\x09\r\n"},
      {field("Gr\x81n", 30) + field("\xE1", 30) + std::string("\0", 1), CsvCharacters::iso88591,
       std::string("Gr\xFCn,\xDF,\0\r\n", 10)},
      // Values of a block (16 bytes) or more, what they hold in their last
      // bytes or across the blocks.
      {field(std::string(20, 'a') + ";b", 30) + field(std::string(15, 'x') + "\x01y", 30) +
           std::string(17, 'k') + "\x82",
       CsvCharacters::utf8,
       std::string(1, '"') + std::string(20, 'a') + ";b\";" + std::string(15, 'x') + "☺y;" +
           std::string(17, 'k') + "é\r\n",
       ';'},
      {field(std::string(16, 'a'), 30) + field(std::string(16, 'b') + " c,", 30) +
           std::string(31, 'k') + "\"",
       CsvCharacters::raw,
       std::string(16, 'a') + ",\"" + std::string(16, 'b') + " c,\",\"" + std::string(31, 'k') +
           "\"\"\"\r\n"},
      // Other separators, and the columns in another order.
      {field("Smith, Ann", 30) + field("a;b", 30) + "k", CsvCharacters::utf8,
       "Smith, Ann;\"a;b\";k\r\n", ';'},
      {field("Smith\tAnn", 30) + field("a|b", 30) + "\x81", CsvCharacters::utf8,
       "Smith○Ann\ta|b\tü\r\n", '\t'},
      {field("Smith\tAnn", 30) + field("a|b", 30) + "\x81",
       CsvCharacters::windows1252,
       "\xFC|Smith\tAnn|\"a|b\"\r\n",
       '|',
       {2, 0, 1}},
      {field("Smith\tAnn", 30) + field("x", 30) + "\x81",
       CsvCharacters::raw,
       "x\t\x81\t\"Smith\tAnn\"\r\n",
       '\t',
       {1, 2, 0}},
  };
  for (const Case& c : cases) {
    std::string out;
    CsvLineWriter writer({c.characters, c.separator, c.columns});
    // The writer adds to the end of `out`, which is new for each case, so the comparison sees this
    // one line alone. The last argument is the record's number, which matters only in the message
    // of a refusal.
    writer.append(out, recordOf(c.record), 1);
    EXPECT_EQ(out, c.line);
  }
}

// Each expected record is spelled out to its full 96 bytes (30, 30 and 36), so the blanks that
// fill up a short value are checked as well. Lengths count characters, not the bytes of the file:
// "é" and 35 times "k" are 37 bytes of UTF-8 but 36 characters, and just fit the key.
TEST(ListCsv, ValuesIntoARecord) {
  struct Case {
    std::vector<std::string> values;
    CsvCharacters characters;
    std::string record;
    ColumnFields columns = kListOrder;
  } cases[] = {
      {{"Smith, Ann", "12 High St", "Smith"},
       CsvCharacters::utf8,
       field("Smith, Ann", 30) + field("12 High St", 30) + field("Smith", 36)},
      {{"", "", ""}, CsvCharacters::utf8, std::string(96, ' ')},
      {{"Grün", "╔═╗", "☺ ♫"},
       CsvCharacters::utf8,
       field("Gr\x81n", 30) + field("\xC9\xCD\xBB", 30) + field("\x01 \x0e", 36)},
      {{"tab\there", "␀", std::string("\0", 1)},
       CsvCharacters::utf8,
       field("tab\there", 30) + field(std::string("\0", 1), 30) + field(std::string("\0", 1), 36)},
      {{"Gr\x81n", "\xff", "x"},
       CsvCharacters::raw,
       field("Gr\x81n", 30) + field("\xff", 30) + field("x", 36)},
      // Trailing blanks do not count towards the length; leading ones do.
      {{std::string(30, 'a') + "     ", " b", std::string(36, 'k') + " "},
       CsvCharacters::utf8,
       std::string(30, 'a') + field(" b", 30) + std::string(36, 'k')},
      {{std::string(30, 'a'), "b", "é" + std::string(35, 'k')},
       CsvCharacters::utf8,
       std::string(30, 'a') + field("b", 30) + "\x82" + std::string(35, 'k')},
      {{"Gr\xFCn, Caf\xE9", "\xA3 5", "\x01\x7F\x09"},
       CsvCharacters::windows1252,
       field("Gr\x81n, Caf\x82", 30) + field("\x9C 5", 30) + field("\x01\x7F\x09", 36)},
      {{"\xDF", "", std::string("\0", 1)},
       CsvCharacters::iso88591,
       field("\xE1", 30) + field("", 30) + field(std::string("\0", 1), 36)},
      {{"key", "first", "second"},
       CsvCharacters::utf8,
       field("first", 30) + field("second", 30) + field("key", 36),
       {2, 0, 1}},
  };
  for (const Case& c : cases) {
    files::ListRecord record;
    // Designated initialisers must follow the order in which the options are declared. The
    // separator keeps its default, since the values come here already split.
    CsvRecordReader reader({.characters = c.characters, .columns = c.columns});
    reader.fill(views(c.values), 7, record);
    // The first value labels a failure, so a case in this table needs at least one value.
    EXPECT_EQ(bytesOf(record), c.record) << c.values[0];
  }
}

// Positions in the messages count characters from 1, not bytes: in "é◙" the glyph is character 2,
// though it starts at the third byte. Lengths do the same, so 29 times "b" and "éé" are 31
// characters, though 33 bytes.
TEST(ListCsv, RefusalsNameTheLineAndTheColumn) {
  // The opening that the messages about text that is not UTF-8 share; a case adds the number of
  // the column right after it.
  const std::string kWindows1252 = "line 7, column ";
  const std::string kNotUtf8 = ": the file is not UTF-8; ";
  // Ends with "; " like the piece before it, and that ending matters: the comparison below takes
  // it as the sign that the last hint is still to be added.
  const std::string kCodePage437 = "if it is code page 437, as a list's own bytes are, use --raw; ";
  const std::string kConvertWindows1252 = "if it is Windows-1252, use -e windows-1252";
  struct Case {
    std::vector<std::string> values;
    CsvCharacters characters;
    std::string message;
    // With {2, 0, 1} the first value goes to the key, so 37 characters in column 1 are held
    // against the key's 36 and not the first field's 30.
    ColumnFields columns = kListOrder;
  } cases[] = {
      {{"a", "b"},
       CsvCharacters::utf8,
       "line 7 has 2 values; a list record has 3 (first field, second field, key)"},
      {{""},
       CsvCharacters::utf8,
       "line 7 has 1 value; a list record has 3 (first field, second field, key)"},
      {{"a", "b", "c", "d"},
       CsvCharacters::utf8,
       "line 7 has 4 values; a list record has 3 (first field, second field, key)"},
      {{std::string(31, 'a'), "b", "c"},
       CsvCharacters::utf8,
       "line 7, column 1: the first field has 31 characters; it holds at most 30"},
      {{"a", std::string(29, 'b') + "éé", "c"},
       CsvCharacters::utf8,
       "line 7, column 2: the second field has 31 characters; it holds at most 30"},
      {{"a", "b", std::string(37, 'k')},
       CsvCharacters::raw,
       "line 7, column 3: the key has 37 characters; it holds at most 36"},
      {{"a", "b", "say \"hi\""},
       CsvCharacters::utf8,
       "line 7, column 3: character 5 is code 34 (a double quote), which a list record cannot "
       "carry through the sort"},
      {{"a\rb", "b", "c"},
       CsvCharacters::raw,
       "line 7, column 1: character 2 is code 13 (CR), which a list record cannot carry through "
       "the sort"},
      {{"a", "1\n2", "c"},
       CsvCharacters::utf8,
       "line 7, column 2: character 2 is code 10 (LF), which a list record cannot carry through "
       "the sort"},
      // The glyphs of those codes name the same bytes.
      {{"a", "b", "é◙"},
       CsvCharacters::utf8,
       "line 7, column 3: character 2 is code 10 (LF), which a list record cannot carry through "
       "the sort"},
      {{"→", "b", "c"},
       CsvCharacters::utf8,
       "line 7, column 1: character 1 is code 26 (Ctrl-Z), which a list record cannot carry "
       "through the sort"},
      {{"a", "b", "price in €"},
       CsvCharacters::utf8,
       "line 7, column 3: character 10, € (U+20AC), is not in code page 437"},
      // Bytes that are not UTF-8: Windows-1252 as a spreadsheet writes it, or
      // code page 437 where its letters cannot be signs of Windows-1252.
      {{"a", "caf\xE9", "c"}, CsvCharacters::utf8, kWindows1252 + "2: character 4" + kNotUtf8},
      {{"O\x92"
        "Brien",
        "b", "c"},
       CsvCharacters::utf8,
       kWindows1252 + "1: character 2" + kNotUtf8},
      {{"Caf\x82", "b", "\xC9\xCD"},
       CsvCharacters::utf8,
       kWindows1252 + "1: character 4" + kNotUtf8},
      {{"a", "\xC9\xCD\xBB", "M\x81ller"},
       CsvCharacters::utf8,
       kWindows1252 + "2: character 1" + kNotUtf8 + kCodePage437},
      {{"B\x84"
        "cker",
        "b", "c"},
       CsvCharacters::utf8,
       kWindows1252 + "1: character 2" + kNotUtf8 + kCodePage437},
      // Values of a block (16 bytes) or more.
      {{"a", std::string(20, 'b') + "\x1A" + "cc", "c"},
       CsvCharacters::raw,
       "line 7, column 2: character 21 is code 26 (Ctrl-Z), which a list record cannot carry "
       "through the sort"},
      {{std::string(17, 'a') + "\"", "b", "c"},
       CsvCharacters::utf8,
       "line 7, column 1: character 18 is code 34 (a double quote), which a list record cannot "
       "carry through the sort"},
      {{"a", "b", std::string(16, 'k') + "\r"},
       CsvCharacters::windows1252,
       "line 7, column 3: character 17 is code 13 (CR), which a list record cannot carry "
       "through the sort"},
      {{"a", "b", std::string(15, 'k') + "\xE2\x99\xAA" + std::string(20, 'k')},
       CsvCharacters::utf8,
       "line 7, column 3: character 16 is code 13 (CR), which a list record cannot carry "
       "through the sort"},
      // The eight-bit sets: a character code page 437 lacks, or a byte that
      // is no character of the set.
      {{"a", "b", "price in \x80"},
       CsvCharacters::windows1252,
       "line 7, column 3: character 10, € (U+20AC), is not in code page 437"},
      {{"a", "M\xC3\xBCller", "caf\xC3\xA9"},
       CsvCharacters::windows1252,
       "line 7, column 2: character 2, Ã (U+00C3), is not in code page 437; the line looks like "
       "UTF-8: if the file is, leave out -e windows-1252"},
      {{"a", "b", "x\x85"},
       CsvCharacters::iso88591,
       "line 7, column 3: character 2, U+0085, is not in code page 437"},
      {{"caf\xE9", "x\x81", "c"},
       CsvCharacters::windows1252,
       "line 7, column 2: character 2 is the byte 129, which is no character of Windows-1252"},
      {{"M\x81ller", "b", "c"},
       CsvCharacters::windows1252,
       "line 7, column 1: character 2 is the byte 129, which is no character of Windows-1252; if "
       "it is code page 437, as a list's own bytes are, use --raw"},
      {{"a", "b", "\xE9\""},
       CsvCharacters::windows1252,
       "line 7, column 3: character 2 is code 34 (a double quote), which a list record cannot "
       "carry through the sort"},
      // The column is the CSV's, the field's name the list's.
      {{std::string(37, 'k'), "a", "b"},
       CsvCharacters::utf8,
       "line 7, column 1: the key has 37 characters; it holds at most 36",
       {2, 0, 1}},
      {{"a", "b"},
       CsvCharacters::utf8,
       "line 7 has 2 values; a list record has 3 (key, first field, second field)",
       {2, 0, 1}},
  };
  for (const Case& c : cases) {
    files::ListRecord record;
    try {
      CsvRecordReader({.characters = c.characters, .columns = c.columns})
          .fill(views(c.values), 7, record);
      // Reached only when the values were accepted; without it such a case would pass unnoticed.
      // The failure does not end the test, so the cases after it still run.
      ADD_FAILURE() << c.message << ": not refused";
    } catch (const ConversionRefused& refusal) {
      // The hints on bytes that are not UTF-8 end with the one for Windows-1252.
      EXPECT_EQ(refusal.what(),
                c.message.ends_with("; ") ? c.message + kConvertWindows1252 : c.message);
    }
  }
}

// A list character that an eight-bit set lacks cannot be written in it.
TEST(ListCsv, ACharacterTheSetLacksIsRefusedWithItsRecordAndColumn) {
  // Here the messages name the record, as the trouble is in the list and not in a line of CSV.
  // Characters are counted within the field: "price " is six of them, so the code after it is
  // character 7.
  struct Case {
    CsvCharacters characters;
    std::string record;
    std::string message;
  } cases[] = {
      {CsvCharacters::windows1252, field("a", 30) + field("\xC9\xCD", 30) + "k",
       "record 12, column 2: character 1, ╔ (code 201), is not in Windows-1252"},
      {CsvCharacters::iso88591, field("a", 30) + field("b", 30) + "price \x9E",
       "record 12, column 3: character 7, ₧ (code 158), is not in ISO-8859-1"},
  };
  for (const Case& c : cases) {
    CsvLineWriter writer({.characters = c.characters});
    std::string out;
    try {
      writer.append(out, recordOf(c.record), 12);
      ADD_FAILURE() << c.message << ": not refused";
    } catch (const ConversionRefused& refusal) {
      // Only the message is compared; what `out` holds after a refusal is left open.
      EXPECT_EQ(refusal.what(), c.message);
    }
  }
}

// What a message shows of a value from the file: its characters, as UTF-8
// whatever the file's set; never a control character; at most 40 of them.
TEST(ListCsv, ValuesAsMessagesShowThem) {
  // Each control character gives one "?", so ESC, DEL and U+009B give three, and so does a byte
  // that cannot be read in the set. Raw values follow the same rule: code 1 is shown as "?", not
  // as the picture the writer gives it. Exactly 40 characters stay as they are; of 41, the first
  // 40 are kept and "…" follows. Some literals are split after a byte such as \xDF because a hex
  // escape would otherwise take in the "e" behind it.
  struct Case {
    CsvCharacters characters;
    std::string value;
    std::string shown;
  } cases[] = {
      {CsvCharacters::utf8, "Straße", "Straße"},
      {CsvCharacters::utf8, "a\x1B[2J\x7F\xC2\x9B\xC2\xA0", "a?[2J??\u00A0"},
      {CsvCharacters::utf8, "caf\xE9!", "caf?!"},
      {CsvCharacters::windows1252,
       "Stra\xDF"
       "e \x80\x81",
       "Straße €?"},
      {CsvCharacters::iso88591,
       "Stra\xDF"
       "e \x9B",
       "Straße ?"},
      {CsvCharacters::raw,
       "Stra\xE1"
       "e \x01",
       "Straße ?"},
      {CsvCharacters::utf8, std::string(40, 'x'), std::string(40, 'x')},
      {CsvCharacters::utf8, std::string(39, 'x') + "éé", std::string(39, 'x') + "é\u2026"},
  };
  for (const Case& c : cases) {
    // Needs no call of fill first: the character set given to the reader is enough.
    EXPECT_EQ(CsvRecordReader({.characters = c.characters}).shown(c.value), c.shown) << c.value;
  }
}

}  // namespace
}  // namespace csv
