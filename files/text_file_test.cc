#include "files/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "files/record_file.h"
#include "test_support/files/files_test_support.h"
#include "test_support/files/reference_text_reader.h"
#include "test_support/files/whole_value.h"

namespace files {
namespace {

using platform::HostCall;
using namespace std::string_literals;

// What a fixed-width field holds once a value is stored in it: at width 3, "abcd" becomes "abc"
// and "a" gets two blanks after it. readFieldValue gives the whole value instead.
std::string stored(const std::string& value, std::size_t width) {
  std::string field = value.substr(0, width);
  field.resize(width, ' ');
  return field;
}

class TextFileTest : public FilesTest {
 protected:
  // Question marks show whether a read stored anything. Stored values are filled with blanks, so
  // an untouched field cannot pass for an empty value.
  std::string field(std::size_t width) { return std::string(width, '?'); }
  // The length each string has on entry is the width its value is cut or filled to, so the strings
  // must be sized first, usually with field().
  void readThree(FileNumber number, std::string& a, std::string& b, std::string& c) {
    readQuotedFields(table, number, a, b, c);
  }
};

TEST_F(TextFileTest, ARecordLineIs106BytesByteForByte) {
  std::string key = "ABC" + std::string(33, ' ');
  std::string blanks(30, ' ');
  openWorkFileOutput(table, "sortdir", 1);
  writeQuotedLine(table, 1, key, blanks, blanks);
  table.closeAllFiles();
  std::string expected = "\"" + key + "\",\"" + blanks + "\",\"" + blanks + "\"\r\n";
  EXPECT_EQ(expected.size(), 106u);
  EXPECT_EQ(readFile("sortdir"), expected);
}

// Values of every length around the block size and its multiples, and bytes
// of every kind in them, written at every place in the buffer (lines that fit
// in it, lines that fill it, lines longer than a buffer): the file holds each
// line's bytes exactly.
TEST_F(TextFileTest, LinesAreWrittenByteForByteWhateverTheValuesLengths) {
  std::string bytes;
  for (int i = 0; i < 600; ++i) bytes += static_cast<char>((i * 37 + 11) % 256);
  const std::size_t lengths[] = {0, 1, 15, 16, 17, 30, 31, 32, 33, 36, 47, 48, 49, 300};
  openWorkFileOutput(table, "sortdir", 1);
  std::string expected;
  std::size_t from = 0;
  for (std::size_t l1 : lengths) {
    for (std::size_t l2 : lengths) {
      for (std::size_t l3 : {l1, l2, std::size_t{36}}) {
        const std::string v1 = bytes.substr(from % 200, l1);
        const std::string v2 = bytes.substr((from + 7) % 200, l2);
        const std::string v3 = bytes.substr((from + 13) % 200, l3);
        from += 3;
        writeQuotedLine(table, 1, v1, v2, v3);
        expected += "\"" + v1 + "\",\"" + v2 + "\",\"" + v3 + "\"\r\n";
      }
    }
  }
  table.closeAllFiles();
  EXPECT_EQ(readFile("sortdir"), expected);
}

TEST_F(TextFileTest, TheNulRecordGoesOutAsNulsAndReadsBackBlank) {
  std::string nul36(36, '\0'), nul30(30, '\0');
  openWorkFileOutput(table, "sortdir", 1);
  writeQuotedLine(table, 1, nul36, nul30, nul30);
  table.closeAllFiles();
  EXPECT_EQ(readFile("sortdir"), "\"" + nul36 + "\",\"" + nul30 + "\",\"" + nul30 + "\"\r\n");
  openWorkFileInput(table, "sortdir", 1);
  std::string a = field(36), b = field(30), c = field(30);
  readThree(1, a, b, c);
  EXPECT_EQ(a, std::string(36, ' '));
  EXPECT_EQ(b, std::string(30, ' '));
  EXPECT_EQ(c, std::string(30, ' '));
  EXPECT_TRUE(textInputAtEnd(table, 1));
}

TEST_F(TextFileTest, FieldsAreCutAndBlankFilled) {
  writeFile("in", "\"ABCDEFG\",\"AB\",\"\"\r\n");
  openWorkFileInput(table, "in", 1);
  std::string a = field(5), b = field(5), c = field(3);
  readThree(1, a, b, c);
  EXPECT_EQ(a, "ABCDE");
  EXPECT_EQ(b, "AB   ");
  EXPECT_EQ(c, "   ");
}

TEST_F(TextFileTest, ByteRulesOfValues) {
  struct Case {
    std::string file;
    std::vector<std::string> values;  // read in turn until the end (inputPastEndOfFile)
  } cases[] = {
      // A quoted value holds commas, CR and LF.
      {"\"a,b\r\nc\",\"d\"\r\n", {"a,b\r\nc", "d"}},
      // A quote inside a value cuts it; the rest up to the comma is the next value.
      {"\"ab\"cd\",\"ef\",\"gh\"\r\n", {"ab", "cd\"", "ef", "gh"}},
      // NUL bytes vanish.
      {"\"AB\0CD\"\r\n"s, {"ABCD"}},
      {"x\0y,\0\r\n"s, {"xy", ""}},
      // Beside the quotes that delimit a value too, and inside the line end.
      {"\"a\"\0,\"b\"\r\0\n\0\"c\"\0 \0,\0\0\"d\"\r\n"s, {"a", "b", "c", "d"}},
      // Ctrl-Z ends the value and the file.
      {"\"ab\x1a"
       "cd\",\"ef\"\r\n",
       {"ab"}},
      {"ab\x1a"
       "cd\r\n",
       {"ab"}},
      // Only CR LF: one empty value.
      {"\r\n", {""}},
      {"", {}},
      // LF-only lines: the LF is skipped and the next value read unquoted.
      // The last LF is a byte: the end test says no, and it reads as an empty value.
      {"\"a\",\"b\",\"c\"\n\"d\",\"e\",\"f\"\n", {"a", "b", "c", "d", "e", "f", ""}},
      // Blanks around values; tabs and LFs before an unquoted one.
      {"  \"a b \"  ,  x y  ,\t\n\" q \" z\r\n", {"a b ", "x y", " q "}},
      // After a closing quote another byte is left for the next read.
      {"\"a\"b\r\n", {"a", "b"}},
      // An LF then CR inside an unquoted value are both skipped.
      {"ab\n\rcd\r\n", {"abcd"}},
      // An unterminated quote runs to the end.
      {"\"abc", {"abc"}},
      {"   ", {}},
  };
  for (const auto& c : cases) {
    writeFile("in", c.file);
    openWorkFileInput(table, "in", 1);
    for (const std::string& expected : c.values) {
      std::string value;
      EXPECT_EQ(raisedCode([&] { value = readWholeValue(table, 1); }), ErrorCode::none) << c.file;
      EXPECT_EQ(value, expected) << c.file;
    }
    EXPECT_EQ(raisedCode([&] { readWholeValue(table, 1); }), ErrorCode::inputPastEndOfFile)
        << c.file;
    EXPECT_TRUE(textInputAtEnd(table, 1)) << c.file;
    table.closeAllFiles();
  }
}

TEST_F(TextFileTest, EndTestOnlyCrLfAndEmpty) {
  writeFile("crlf", "\r\n");
  writeFile("empty", "");
  writeFile("ctrlz", "\x1a\"a\"\r\n");
  openWorkFileInput(table, "crlf", 1);
  openWorkFileInput(table, "empty", 2);
  openWorkFileInput(table, "ctrlz", 3);
  EXPECT_FALSE(textInputAtEnd(table, 1));
  EXPECT_EQ(readWholeValue(table, 1), "");
  EXPECT_TRUE(textInputAtEnd(table, 1));
  EXPECT_EQ(raisedCode([&] { readWholeValue(table, 1); }), ErrorCode::inputPastEndOfFile);
  EXPECT_TRUE(textInputAtEnd(table, 2));
  EXPECT_EQ(raisedCode([&] { readWholeValue(table, 2); }), ErrorCode::inputPastEndOfFile);
  EXPECT_TRUE(textInputAtEnd(table, 3));
  EXPECT_TRUE(textInputAtEnd(table, 3));
}

TEST_F(TextFileTest, ReadingGoesOnAcrossLines) {
  writeFile("in", "\"a\",\"b\"\r\n\"c\",\"d\",\"e\",\"f\"\r\n\"g\"\r\n");
  openWorkFileInput(table, "in", 1);
  std::string a = field(1), b = field(1), c = field(1);
  readThree(1, a, b, c);
  EXPECT_EQ(a + b + c, "abc");
  readThree(1, a, b, c);
  EXPECT_EQ(a + b + c, "def");
  a = b = c = "?";
  EXPECT_EQ(raisedCode([&] { readThree(1, a, b, c); }), ErrorCode::inputPastEndOfFile);
  EXPECT_EQ(a + b + c, "g??");  // the field stored before the failure stays
}

// The buffered reader agrees with the plain model on any content, through any
// split into transfers, value by value and in readQuotedFields.
TEST_F(TextFileTest, AnyContentReadsLikeTheModel) {
  std::mt19937 random(4711);
  const std::string alphabet =
      "\",\r\n \t\0\x1a"
      "ab\"\", "s;
  for (int round = 0; round < 300; ++round) {
    std::string content;
    std::size_t length = random() % (round < 250 ? 120 : 3000);
    for (std::size_t i = 0; i < length; ++i) {
      // Ctrl-Z rarely, so that most files are read for a while.
      char c = alphabet[random() % alphabet.size()];
      if (c == '\x1a' && random() % 8 != 0) c = 'z';
      content += c;
    }
    writeFile("fuzz", content);
    if (round % 3 == 1) host.shortenTransfer(HostCall::read, 1 + random() % 7, 0, 0);
    openWorkFileInput(table, "fuzz", 1);
    openWorkFileInput(table, "FUZZ", 2);

    ReferenceReader model(content);
    std::vector<std::string> values;
    for (;;) {
      bool end = model.atEnd();
      ASSERT_EQ(textInputAtEnd(table, 1), end) << round;
      std::optional<std::string> expected = model.value();
      std::string value;
      ErrorCode code = raisedCode([&] { value = readWholeValue(table, 1); });
      if (!expected) {
        ASSERT_EQ(code, ErrorCode::inputPastEndOfFile) << round;
        break;
      }
      ASSERT_EQ(code, ErrorCode::none) << round;
      ASSERT_EQ(value, *expected) << round;
      values.push_back(value);
    }
    const std::size_t widths[3] = {3, 1, 5};
    for (std::size_t i = 0;; i += 3) {
      std::string f[3] = {field(widths[0]), field(widths[1]), field(widths[2])};
      ErrorCode code = raisedCode([&] { readThree(2, f[0], f[1], f[2]); });
      for (std::size_t k = 0; k < 3; ++k) {
        if (i + k < values.size()) {
          ASSERT_EQ(f[k], stored(values[i + k], widths[k])) << round;
        } else {
          ASSERT_EQ(f[k], std::string(widths[k], '?')) << round;
        }
      }
      if (i + 3 > values.size()) {
        ASSERT_EQ(code, ErrorCode::inputPastEndOfFile) << round;
        break;
      }
      ASSERT_EQ(code, ErrorCode::none) << round;
    }
    table.closeAllFiles();
    host = platform::FakeHostFiles();
  }
}

TEST_F(TextFileTest, LongValuesAndLongLines) {
  std::string big(200000, 'x');
  std::string blanks(100000, ' ');
  writeFile("in", "\"" + big + "\"," + blanks + "tail" + blanks + ",\r\n" + big);
  openWorkFileInput(table, "in", 1);
  EXPECT_EQ(readWholeValue(table, 1), big);
  EXPECT_EQ(readWholeValue(table, 1), "tail");
  EXPECT_EQ(readWholeValue(table, 1), "");
  std::string f = field(30);
  std::string g = field(30);
  std::string h = field(30);
  EXPECT_EQ(raisedCode([&] { readThree(1, f, g, h); }), ErrorCode::inputPastEndOfFile);
  EXPECT_EQ(f, std::string(30, 'x'));
}

// Lines of the work files' own shape (values as wide as their fields), and
// lines a byte away from it, read into fields of those widths, standing at
// every place across the end of the first 512-byte transfer, with a second
// transfer of 512 bytes or a short one: the fields and the end test agree
// with the plain model each time, and the lines counted and the transfers
// made with the reading value by value. The first line is of commas and LFs,
// so that what the buffer still holds of it past the end of a shorter second
// transfer looks like a separator.
TEST_F(TextFileTest, FieldWideValuesReadLikeTheModelAtEveryPlaceInTheBuffer) {
  const std::size_t widths[3] = {36, 30, 30};
  const std::string key(36, 'K'), a(30, 'a'), b(30, 'b');
  const auto line = [](const std::string& v1, const std::string& v2, const std::string& v3) {
    return "\"" + v1 + "\",\"" + v2 + "\",\"" + v3 + "\"\r\n";
  };
  const auto with = [](std::string value, std::size_t at, char c) {
    value[at] = c;
    return value;
  };
  const std::string after = line(std::string(36, 'N'), std::string(30, 'n'), std::string(30, 'm'));
  const std::string cases[] = {
      line(key, a, b) + after,
      // One byte shorter and one longer than the field.
      line(key.substr(1), a, b) + after,
      line(key, a + "x", b.substr(1)) + after,
      // A quote at the first, a middle and the last byte of a value.
      line(with(key, 0, '"'), a, b) + after,
      line(key, with(a, 15, '"'), b) + after,
      line(key, a, with(b, 29, '"')) + after,
      // Bytes the quotes carry as they are: CR, LF, comma, tab, a code above 127.
      line(with(key, 35, '\r'), with(a, 0, '\n'), with(b, 7, ',')) + after,
      line(with(key, 16, '\t'), with(a, 14, '\xe9'), b) + after,
      // A NUL in the value, or only somewhere else in the buffer.
      line(with(key, 20, '\0'), a, b) + after,
      line(key, a, b) + line(with(std::string(36, 'N'), 3, '\0'), a, b),
      // A Ctrl-Z in the value, or in the line after it.
      line(key, with(a, 3, '\x1a'), b) + after,
      line(key, a, b) + "\"" + std::string(20, 'N') + "\x1a",
      // The last line without CR LF, or with a CR only, or an LF only.
      line(key, a, b) + "\"" + std::string(36, 'N') + "\",\"" + a + "\",\"" + b + "\"",
      line(key, a, b) + "\"" + std::string(36, 'N') + "\",\"" + a + "\",\"" + b + "\"\r",
      "\"" + key + "\",\"" + a + "\",\"" + b + "\"\r" + after,
      "\"" + key + "\",\"" + a + "\",\"" + b + "\"\n" + after,
      // Other separators after a closing quote: CR LF inside the line, a
      // blank before the comma, a byte that is none.
      "\"" + key + "\"\r\n\"" + a + "\",\"" + b + "\"\r\n" + after,
      "\"" + key + "\" ,\"" + a + "\",\"" + b + "\"\r\n" + after,
      "\"" + key + "\"x\"" + a + "\",\"" + b + "\"\r\n" + after,
      // Unquoted values of the field's width.
      key + "," + a + "," + b + "\r\n" + after,
      // The end of the line not of the shape: the last value a byte longer
      // or shorter, a blank before a separator, a CR without its LF.
      line(key, a, b + "x") + after,
      line(key, a, b.substr(1)) + after,
      "\"" + key + "\",\"" + a + "\" ,\"" + b + "\"\r\n" + after,
      "\"" + key + "\",\"" + a + "\",\"" + b + "\"\rx" + after,
      // A NUL or a Ctrl-Z at the end of the line, in the second transfer
      // wherever the line is split before it.
      line(key, a, with(b, 29, '\0')) + after,
      line(key, a, with(b, 28, '\x1a')) + after,
      "\"" + key + "\",\"" + a + "\",\"" + b + "\"\0\r\n" + after,
      // The file ending inside the line: inside a value, after a closing
      // quote, after a comma.
      "\"" + key + "\",\"" + a.substr(0, 10),
      "\"" + key + "\",\"" + a + "\",\"" + b,
      "\"" + key + "\",\"" + a + "\"",
      "\"" + key + "\",",
  };
  for (const std::string& shaped : cases) {
    // A first line of three values puts the case's first line at `place`.
    std::vector<std::size_t> places = {12};
    for (std::size_t place = 512 - 108; place <= 512; ++place) places.push_back(place);
    for (const std::size_t secondTransfer : {512u, 7u}) {
      for (std::size_t place : places) {
        std::string filler(place - 12, ',');
        for (std::size_t i = 1; i < filler.size(); i += 2) filler[i] = '\n';
        const std::string content = "\"" + filler + "\",\"g\",\"h\"\r\n" + shaped;
        // The same file twice, each with its second transfer as chosen.
        writeFile("one", content);
        writeFile("two", content);
        host.shortenTransfer(HostCall::read, secondTransfer, 1, 1, "one");
        host.shortenTransfer(HostCall::read, secondTransfer, 1, 1, "two");
        openWorkFileInput(table, "one", 1);
        openWorkFileInput(table, "two", 2);
        const auto readThreeValues = [this] {
          for (int k = 0; k < 3; ++k) raisedCode([this] { readWholeValue(table, 2); });
        };
        std::string f[3] = {field(1), field(1), field(1)};
        readThree(1, f[0], f[1], f[2]);
        readThreeValues();
        ReferenceReader model(content);
        for (int k = 0; k < 3; ++k) model.value();  // the first line
        for (;;) {
          std::optional<std::string> expected[3];
          for (int k = 0; k < 3; ++k) expected[k] = model.value();
          for (int k = 0; k < 3; ++k) f[k] = field(widths[k]);
          const int readsBefore = host.countOf(HostCall::read);
          const ErrorCode code = raisedCode([&] { readThree(1, f[0], f[1], f[2]); });
          const int readsOfTheLine = host.countOf(HostCall::read) - readsBefore;
          readThreeValues();
          const std::string where = testing::PrintToString(shaped) + " at " +
                                    std::to_string(place) + " after " +
                                    std::to_string(secondTransfer);
          ASSERT_EQ(completeLinesRead(table, 1), completeLinesRead(table, 2)) << where;
          ASSERT_EQ(readsOfTheLine, host.countOf(HostCall::read) - readsBefore - readsOfTheLine)
              << where;
          for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(f[k], expected[k] ? stored(*expected[k], widths[k]) : field(widths[k]))
                << where << " value " << k;
          }
          if (!expected[2]) {
            ASSERT_EQ(code, ErrorCode::inputPastEndOfFile) << where;
            break;
          }
          ASSERT_EQ(code, ErrorCode::none) << where;
          ASSERT_EQ(textInputAtEnd(table, 1), model.atEnd()) << where;
          ASSERT_EQ(textInputAtEnd(table, 2), model.atEnd()) << where;
        }
        table.closeAllFiles();
        host = platform::FakeHostFiles();
      }
    }
  }
}

// A transfer that fails while a line of the work files' shape is read, at
// every place across the end of the first transfer: the failure is raised,
// the fields are left as the reading value by value leaves them (every byte
// before the failure stored, the rest as it was), and the lines counted stop
// at the line before.
TEST_F(TextFileTest, AFailedTransferInsideAFieldWideLineLeavesWhatWasRead) {
  const std::size_t widths[3] = {36, 30, 30};
  const std::string values[3] = {std::string(36, 'K'), std::string(30, 'a'), std::string(30, 'b')};
  const std::string line = "\"" + values[0] + "\",\"" + values[1] + "\",\"" + values[2] + "\"\r\n";
  for (std::size_t place = 512 - 108; place <= 512; ++place) {
    const std::string filler(place - 12, 'f');
    writeFile("in", "\"" + filler + "\",\"g\",\"h\"\r\n" + line);
    host.failCall(HostCall::read, HostFailure::deviceError, 1);
    openWorkFileInput(table, "in", 1);
    std::string f[3] = {field(1), field(1), field(1)};
    readThree(1, f[0], f[1], f[2]);
    for (int k = 0; k < 3; ++k) f[k] = field(widths[k]);
    const ErrorCode code = raisedCode([&] { readThree(1, f[0], f[1], f[2]); });
    const std::string where = "at " + std::to_string(place);
    if (place + line.size() <= 512) {
      // The line is whole in the first transfer; the next one fails.
      ASSERT_EQ(code, ErrorCode::none) << where;
      ASSERT_EQ(raisedCode([&] { textInputAtEnd(table, 1); }), ErrorCode::deviceIoError) << where;
    } else {
      ASSERT_EQ(code, ErrorCode::deviceIoError) << where;
      ASSERT_EQ(completeLinesRead(table, 1), 1) << where;
      std::size_t start = place + 1;  // where the bytes of the value begin in the file
      for (int k = 0; k < 3; ++k) {
        const std::size_t before = std::min(widths[k], start < 512 ? 512 - start : 0);
        ASSERT_EQ(f[k], values[k].substr(0, before) + field(widths[k] - before))
            << where << " value " << k;
        start += widths[k] + 3;
      }
    }
    table.closeAllFiles();
    host = platform::FakeHostFiles();
  }
}

TEST_F(TextFileTest, WriteAndReadManyLinesAcrossBuffers) {
  openWorkFileOutput(table, "sortdir", 1);
  // The second and third values of line i.
  const auto letters = [](std::size_t i) {
    return std::string(30, static_cast<char>('a' + i % 26));
  };
  const auto bees = [](std::size_t i) { return std::string(i % 31, 'b'); };
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < 3000; ++i) {
    std::string key = std::to_string(i * 7919 % 3001);
    key.resize(36, ' ');
    keys.push_back(key);
    writeQuotedLine(table, 1, key, letters(i), bees(i));
  }
  table.closeAllFiles();
  EXPECT_EQ(
      std::filesystem::file_size(directory.file("sortdir")), 3000u * 76u + [] {
        std::size_t total = 0;
        for (std::size_t i = 0; i < 3000; ++i) total += i % 31;
        return total;
      }());
  openWorkFileInput(table, "sortdir", 1);
  host.clearLog();
  for (std::size_t i = 0; i < 3000; ++i) {
    std::string k = field(36), a = field(30), b = field(30);
    readThree(1, k, a, b);
    ASSERT_EQ(k, keys[i]);
    ASSERT_EQ(a, letters(i));
    ASSERT_EQ(b, stored(bees(i), 30));
  }
  EXPECT_TRUE(textInputAtEnd(table, 1));
  // One forward sweep of 512-byte transfers, the last one finding the end.
  for (const auto& call : host.calls()) {
    EXPECT_EQ(call.call, HostCall::read);
    EXPECT_EQ(call.count, 512u);
  }
  EXPECT_EQ(host.countOf(HostCall::read),
            static_cast<int>(std::filesystem::file_size(directory.file("sortdir")) / 512 + 2));
}

// Output goes to the file a whole buffer at a time, and the rest at closing
// (a file opened and closed without a write is there, empty). A file already
// there is never opened (AWorkFileThatIsNotThisRunsOwnIsRefused).
TEST_F(TextFileTest, OutputGoesOutAtEachWriteOutAndAtClosing) {
  openWorkFileOutput(table, "sortdir", 1);
  table.closeAllFiles();
  EXPECT_TRUE(exists("sortdir"));
  EXPECT_EQ(readFile("sortdir"), "");

  openWorkFileOutput(table, "sortdir2", 1);
  writeQuotedLine(table, 1, "a", "b", "c");
  // Nothing has gone to the file yet.
  EXPECT_EQ(readFile("sortdir2"), "");
  table.closeAllFiles();
  EXPECT_EQ(readFile("sortdir2"), "\"a\",\"b\",\"c\"\r\n");

  openWorkFileOutput(table, "sortdir3", 1);
  for (int i = 0; i < 10; ++i) writeQuotedLine(table, 1, std::string(100, 'k'), "", "");
  // Two write-outs of 512 bytes.
  EXPECT_EQ(readFile("sortdir3").size(), 1024u);
  table.closeAllFiles();
  EXPECT_EQ(readFile("sortdir3").size(), 1100u);
}

TEST_F(TextFileTest, OutputTransfersAre512Bytes) {
  openWorkFileOutput(table, "sortdir", 1);
  host.clearLog();
  for (int i = 0; i < 20; ++i) writeQuotedLine(table, 1, std::string(96, 'v'), "", "");
  table.closeAllFiles();
  std::vector<std::size_t> sizes;
  for (const auto& call : host.calls()) {
    if (call.call == HostCall::write) sizes.push_back(call.count);
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{512, 512, 512, 512, 72}));
  EXPECT_EQ(host.countOf(HostCall::truncate), 0);  // created: nothing to cut
}

TEST_F(TextFileTest, ModeAndNumberErrors) {
  writeFile("in", "\"a\"\r\n");
  openWorkFileOutput(table, "out", 1);
  openWorkFileInput(table, "in", 2);
  openRecordFile(table, "rec", 3);
  std::string a = field(1), b = field(1), c = field(1);
  EXPECT_EQ(raisedCode([&] { writeQuotedLine(table, 2, "a", "b", "c"); }), ErrorCode::badFileMode);
  EXPECT_EQ(raisedCode([&] { writeQuotedLine(table, 3, "a", "b", "c"); }), ErrorCode::badFileMode);
  EXPECT_EQ(raisedCode([&] { textInputAtEnd(table, 1); }), ErrorCode::badFileMode);
  EXPECT_EQ(raisedCode([&] { readThree(1, a, b, c); }), ErrorCode::inputPastEndOfFile);
  EXPECT_EQ(raisedCode([&] { readThree(3, a, b, c); }), ErrorCode::badFileMode);
  EXPECT_FALSE(textInputAtEnd(table, 3));  // a record file answers by its own rule
  for (FileNumber number : {0, 4, 256}) {
    EXPECT_EQ(raisedCode([&] { writeQuotedLine(table, number, "a", "b", "c"); }),
              ErrorCode::badFileNameOrNumber);
    EXPECT_EQ(raisedCode([&] { readThree(number, a, b, c); }), ErrorCode::badFileNameOrNumber);
    EXPECT_EQ(raisedCode([&] { textInputAtEnd(table, number); }), ErrorCode::badFileNameOrNumber);
  }
  EXPECT_EQ(raisedCode([&] { openWorkFileOutput(table, "", 5); }), ErrorCode::badFileNameOrNumber);
  EXPECT_EQ(raisedCode([&] { openWorkFileInput(table, "", 5); }), ErrorCode::badFileNameOrNumber);
  EXPECT_EQ(raisedCode([&] { openWorkFileOutput(table, "x", 0); }), ErrorCode::badFileNameOrNumber);
  EXPECT_EQ(raisedCode([&] { openWorkFileInput(table, "in", 256); }),
            ErrorCode::badFileNameOrNumber);
  EXPECT_EQ(raisedCode([&] { openWorkFileOutput(table, "sort*", 5); }), ErrorCode::badFileName);
  EXPECT_EQ(raisedCode([&] { openWorkFileInput(table, "i?", 5); }), ErrorCode::badFileName);
  EXPECT_EQ(raisedCode([&] { openWorkFileOutput(table, "x", 2); }), ErrorCode::fileAlreadyOpen);
  EXPECT_EQ(raisedCode([&] { openWorkFileInput(table, "in", 1); }), ErrorCode::fileAlreadyOpen);
  EXPECT_FALSE(exists("x"));
}

TEST_F(TextFileTest, SamePathUnderAnotherNumber) {
  openWorkFileOutput(table, "sortdir", 1);
  EXPECT_EQ(raisedCode([&] { openWorkFileOutput(table, "SortDir", 2); }),
            ErrorCode::fileAlreadyOpen);
  EXPECT_FALSE(table.isOpen(2));
  // Input may share a path with anything.
  openWorkFileInput(table, "sortdir", 3);
  openWorkFileInput(table, "sortdir", 4);
  table.closeAllFiles();
  openWorkFileInput(table, "sortdir", 1);
  EXPECT_EQ(raisedCode([&] { openWorkFileOutput(table, "sortdir", 2); }),
            ErrorCode::fileAlreadyOpen);
  openRecordFile(table, "list.lst", 3);
  EXPECT_EQ(raisedCode([&] { openWorkFileOutput(table, "LIST.LST", 2); }),
            ErrorCode::fileAlreadyOpen);
}

TEST_F(TextFileTest, InputMustExist) {
  EXPECT_EQ(raisedCode([&] { openWorkFileInput(table, "sortdir", 1); }), ErrorCode::fileNotFound);
  EXPECT_EQ(raisedCode([&] { openWorkFileInput(table, "nodir\\sortdir", 1); }),
            ErrorCode::pathNotFound);
  writeFile("afile", "");
  EXPECT_EQ(raisedCode([&] { openWorkFileInput(table, "afile\\x", 1); }), ErrorCode::pathNotFound);
  std::filesystem::create_directory(directory.file("adir"));
  EXPECT_EQ(raisedCode([&] { openWorkFileInput(table, "adir", 1); }),
            ErrorCode::pathFileAccessError);
  EXPECT_EQ(raisedCode([&] { openWorkFileOutput(table, "adir", 1); }), ErrorCode::workFileNotOwn);
  EXPECT_EQ(raisedCode([&] { openWorkFileOutput(table, "nodir\\x", 1); }), ErrorCode::pathNotFound);
  EXPECT_FALSE(table.isOpen(1));
  EXPECT_FALSE(exists("sortdir"));
}

TEST_F(TextFileTest, OpenFailures) {
  writeFile("in", "");
  struct Case {
    bool output;
    HostCall call;
    HostFailure failure;
    ErrorCode code;
  } cases[] = {
      {false, HostCall::openExisting, HostFailure::accessRefused, ErrorCode::pathFileAccessError},
      {false, HostCall::openExisting, HostFailure::sharingRefused, ErrorCode::permissionDenied},
      {false, HostCall::openExisting, HostFailure::writeProtected, ErrorCode::permissionDenied},
      {false, HostCall::openExisting, HostFailure::notFound, ErrorCode::fileNotFound},
      {false, HostCall::openExisting, HostFailure::notADirectory, ErrorCode::pathNotFound},
      {false, HostCall::openExisting, HostFailure::deviceError, ErrorCode::deviceIoError},
      {false, HostCall::openExisting, HostFailure::notReady, ErrorCode::diskNotReady},
      {false, HostCall::openExisting, HostFailure::unknownMedium, ErrorCode::diskMediaError},
      {false, HostCall::openExisting, HostFailure::noSuchDevice, ErrorCode::deviceUnavailable},
      {false, HostCall::openExisting, HostFailure::noFreeHandle, ErrorCode::tooManyFiles},
      {false, HostCall::openExisting, HostFailure::nameTooLong, ErrorCode::badFileName},
      {false, HostCall::openExisting, HostFailure::badPosition, ErrorCode::fileNotFound},
      {true, HostCall::createNew, HostFailure::diskFull, ErrorCode::tooManyFiles},
      {true, HostCall::createNew, HostFailure::accessRefused, ErrorCode::pathFileAccessError},
      {true, HostCall::createNew, HostFailure::writeProtected, ErrorCode::permissionDenied},
      {true, HostCall::createNew, HostFailure::notFound, ErrorCode::pathNotFound},
      {true, HostCall::createNew, HostFailure::badPosition, ErrorCode::pathFileAccessError},
      {true, HostCall::createNew, HostFailure::noFreeHandle, ErrorCode::tooManyFiles},
  };
  for (const auto& c : cases) {
    host.failCall(c.call, c.failure);
    ErrorCode code = c.output ? raisedCode([&] { openWorkFileOutput(table, "in", 1); })
                              : raisedCode([&] { openWorkFileInput(table, "in", 1); });
    EXPECT_EQ(code, c.code) << c.output << " " << c.failure;
    EXPECT_FALSE(table.isOpen(1));
  }
}

TEST_F(TextFileTest, ReadFailuresLeaveTheFileOpen) {
  writeFile("in", "\"a\",\"b\"\r\n");
  openWorkFileInput(table, "in", 1);
  for (auto [failure, code] : {std::pair{HostFailure::deviceError, ErrorCode::deviceIoError},
                               {HostFailure::accessRefused, ErrorCode::pathFileAccessError},
                               {HostFailure::sharingRefused, ErrorCode::permissionDenied},
                               {HostFailure::isDirectory, ErrorCode::pathFileAccessError},
                               {HostFailure::notReady, ErrorCode::diskNotReady}}) {
    host.failCall(HostCall::read, failure);
    EXPECT_EQ(raisedCode([&] { readWholeValue(table, 1); }), code) << failure;
    EXPECT_TRUE(table.isOpen(1));
  }
  host.failCall(HostCall::read, HostFailure::deviceError);
  EXPECT_EQ(raisedCode([&] { textInputAtEnd(table, 1); }), ErrorCode::deviceIoError);
  EXPECT_EQ(readWholeValue(table, 1), "a");
  EXPECT_EQ(readWholeValue(table, 1), "b");
}

TEST_F(TextFileTest, WriteOutFailures) {
  const std::string line(106, 'w');
  auto fill = [&](FileNumber number) {
    // Five lines: 530 bytes, one write-out of 512.
    for (int i = 0; i < 5; ++i) writeQuotedLine(table, number, line.substr(0, 96), "", "");
  };
  // Failures that leave the file open, with what it held still to write.
  for (auto [failure, code] : {std::pair{HostFailure::deviceError, ErrorCode::deviceIoError},
                               {HostFailure::sharingRefused, ErrorCode::permissionDenied},
                               {HostFailure::writeProtected, ErrorCode::permissionDenied},
                               {HostFailure::accessRefused, ErrorCode::pathFileAccessError},
                               {HostFailure::other, ErrorCode::pathFileAccessError}}) {
    std::filesystem::remove(directory.file("out"));
    openWorkFileOutput(table, "out", 1);
    host.failCall(HostCall::write, failure);
    EXPECT_EQ(raisedCode([&] { fill(1); }), code) << failure;
    EXPECT_TRUE(table.isOpen(1));
    table.closeAllFiles();
    // The line that was cut short by the failure was not completed.
    EXPECT_EQ(readFile("out").size(), 512u) << failure;
  }
  // Short write-outs close the file and free the number first.
  for (HostFailure failure :
       {HostFailure::none, HostFailure::diskFull, HostFailure::fileTooLarge}) {
    std::filesystem::remove(directory.file("out"));
    openWorkFileOutput(table, "out", 1);
    if (failure == HostFailure::none) {
      host.shortenTransfer(HostCall::write, 100);
    } else {
      host.failCall(HostCall::write, failure);
    }
    EXPECT_EQ(raisedCode([&] { fill(1); }), ErrorCode::diskFull) << failure;
    EXPECT_FALSE(table.isOpen(1));
  }
}

TEST_F(TextFileTest, ClosingFailures) {
  openWorkFileOutput(table, "a", 1);
  openWorkFileOutput(table, "b", 2);
  openWorkFileOutput(table, "c", 3);
  for (FileNumber number : {1, 2, 3}) writeQuotedLine(table, number, "x", "y", "z");
  host.shortenTransfer(HostCall::write, 3);
  host.failCall(HostCall::close, HostFailure::deviceError, 1);  // the close of b
  EXPECT_EQ(raisedCode([&] { table.closeAllFiles(); }), ErrorCode::diskFull);
  for (FileNumber number : {1, 2, 3}) EXPECT_FALSE(table.isOpen(number));
  EXPECT_EQ(readFile("b"), "\"x\",\"y\",\"z\"\r\n");
  EXPECT_EQ(readFile("c"), "\"x\",\"y\",\"z\"\r\n");

  std::filesystem::remove(directory.file("a"));
  openWorkFileOutput(table, "a", 1);
  host.failCall(HostCall::close, HostFailure::deviceError);
  EXPECT_EQ(raisedCode([&] { table.closeAllFiles(); }), ErrorCode::deviceIoError);
  EXPECT_FALSE(table.isOpen(1));
  std::filesystem::remove(directory.file("a"));
  openWorkFileOutput(table, "a", 1);
  host.failCall(HostCall::close, HostFailure::diskFull);
  EXPECT_EQ(raisedCode([&] { table.closeAllFiles(); }), ErrorCode::diskFull);
}

// Every failure from the host carries its cause: what was done to which file,
// by the name it was opened by, and the host's error number (a planted failure
// has the one a real failure of its kind has).
TEST_F(TextFileTest, FailuresCarryTheirCause) {
  using platform::usualSystemError;
  const std::string line(106, 'w');
  auto fill = [&](FileNumber number) {
    for (int i = 0; i < 5; ++i) writeQuotedLine(table, number, line.substr(0, 96), "", "");
  };
  struct Case {
    std::string what;
    std::function<void()> act;
    errors::FailureCause cause;
  };
  writeFile("in", std::string(600, 'x'));
  const std::vector<Case> cases = {
      {"a missing input",
       [&] { openWorkFileInput(table, "Missing", 1); },
       {"opening Missing", usualSystemError(HostFailure::notFound)}},
      {"a refused creation",
       [&] {
         host.failCall(HostCall::createNew, HostFailure::accessRefused);
         openWorkFileOutput(table, "sortdir2", 1);
       },
       {"creating sortdir2", usualSystemError(HostFailure::accessRefused)}},
      {"a failed write-out",
       [&] {
         openWorkFileOutput(table, "out", 1);
         host.failCall(HostCall::write, HostFailure::deviceError);
         fill(1);
       },
       {"writing out", usualSystemError(HostFailure::deviceError)}},
      {"a write-out that came short",
       [&] {
         openWorkFileOutput(table, "out", 1);
         host.shortenTransfer(HostCall::write, 100);
         fill(1);
       },
       {"writing out", usualSystemError(HostFailure::diskFull)}},
      {"a write-out past the largest file",
       [&] {
         openWorkFileOutput(table, "out", 1);
         host.failCall(HostCall::write, HostFailure::fileTooLarge);
         fill(1);
       },
       {"writing out", usualSystemError(HostFailure::fileTooLarge)}},
      {"a failed read",
       [&] {
         openWorkFileInput(table, "in", 1);
         host.failCall(HostCall::read, HostFailure::deviceError);
         readWholeValue(table, 1);
       },
       {"reading in", usualSystemError(HostFailure::deviceError)}},
      {"a failed close",
       [&] {
         openWorkFileOutput(table, "out", 1);
         host.failCall(HostCall::close, HostFailure::notReady);
         table.closeAllFiles();
       },
       {"closing out", usualSystemError(HostFailure::notReady)}},
  };
  for (const Case& c : cases) {
    const errors::RaisedError raised = errors::raisedError(c.act);
    EXPECT_NE(raised.code, ErrorCode::none) << c.what;
    EXPECT_EQ(raised.cause.operation, c.cause.operation) << c.what;
    EXPECT_EQ(raised.cause.systemError, c.cause.systemError) << c.what;
    table.closeAllFiles();
    std::filesystem::remove(directory.file("out"));
  }
}

// A work file is made new, writable by its owner alone whatever the creation
// mask lets through, and written and read through the handle that was checked.
TEST_F(TextFileTest, AWorkFileIsMadeNewAndOnlyItsOwnerMayWriteIt) {
  const mode_t mask = ::umask(0);
  openWorkFileOutput(table, "sortdir4", 1);
  ::umask(mask);
  writeQuotedLine(table, 1, "key", "a", "b");
  table.closeAllFiles();
  const auto permissions = std::filesystem::status("sortdir4").permissions();
  using std::filesystem::perms;
  EXPECT_EQ(permissions & (perms::group_write | perms::others_write), perms::none);
  openWorkFileInput(table, "sortdir4", 1);
  std::string a = field(3), b = field(1), c = field(1);
  readThree(1, a, b, c);
  EXPECT_EQ(a, "key");
}

// Whatever stands where a work file is to be made, and a work file that is
// not this user's own when it is read, is refused, named with the reason,
// and left as it is; nothing is opened.
TEST_F(TextFileTest, AWorkFileThatIsNotThisRunsOwnIsRefused) {
  namespace fs = std::filesystem;
  const auto otherUsers = [](platform::FakeHostFiles& fake) {
    fake.alterInfo("/sortdir", [](platform::FileInfo& info) { info.owner = 4242; });
  };
  struct Case {
    const char* what;
    std::function<void(platform::FakeHostFiles&)> arrange;
    bool forOutput;
    std::string subject;
  };
  const std::string other = host.userName(4242);
  const std::vector<Case> cases = {
      {"one there already", [](platform::FakeHostFiles&) {}, true, "sortdir is in the way"},
      {"another user's there already", otherUsers, true, "sortdir belongs to " + other},
      {"another user's to read", otherUsers, false, "sortdir belongs to " + other},
      {"with another name", [](platform::FakeHostFiles&) { fs::create_hard_link("sortdir", "x"); },
       false, "sortdir has another name"},
      {"writable by others",
       [](platform::FakeHostFiles&) {
         fs::permissions("sortdir", fs::perms::group_write, fs::perm_options::add);
       },
       false, "sortdir can be written by others"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove("x");
    writeFile("sortdir", "there before");
    platform::FakeHostFiles fake;
    OpenFileTable files(fake);
    c.arrange(fake);
    const errors::RaisedError error = errors::raisedError([&] {
      if (c.forOutput) {
        openWorkFileOutput(files, "sortdir", 1);
      } else {
        openWorkFileInput(files, "sortdir", 1);
      }
    });
    EXPECT_EQ(error.code, ErrorCode::workFileNotOwn);
    EXPECT_EQ(error.subject, c.subject);
    EXPECT_FALSE(files.isOpen(1));
    EXPECT_EQ(readFile("sortdir"), "there before");
  }
}

}  // namespace
}  // namespace files
