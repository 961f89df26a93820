/*
 * Checks printing into a text output file through TextFileTarget. Each test opens a work file in
 * the fixture's table, prints through a target bound to the file's number, and closes the table
 * before comparing the bytes, since the last partial buffer reaches the file only at closing. The
 * target holds no column itself; it asks the table's writer.
 */
#include "files/text_file_target.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/print_items.h"
#include "files/text_file.h"
#include "test_support/files/files_test_support.h"

namespace files {
namespace {

class TextFileTargetTest : public FilesTest {};

TEST_F(TextFileTargetTest, ColumnCountsCharactersFrom32SinceTheLastCr) {
  openWorkFileOutput(table, "dir", 1);
  TextFileTarget target(table, 1);
  EXPECT_EQ(target.currentColumn(), 0);
  EXPECT_EQ(target.width(), std::nullopt);
  target.writeItemBytes("\xc9\xcd\xcd");
  EXPECT_EQ(target.currentColumn(), 3);
  target.writeItemBytes("\x01\t\x1b");  // codes below 32 do not count
  EXPECT_EQ(target.currentColumn(), 3);
  // From column 3, "ab" makes 5, the CR resets to 0, "cd" makes 2, the LF adds nothing and "ef"
  // makes 4.
  target.writeItemBytes("ab\rcd\nef");
  EXPECT_EQ(target.currentColumn(), 4);
  target.writeLineEnd();
  EXPECT_EQ(target.currentColumn(), 0);
  target.writeItemBytes(std::string(1000, 'x'));  // no width: nothing breaks the line
  EXPECT_EQ(target.currentColumn(), 1000);
  // Another target on the same file sees the same column.
  EXPECT_EQ(TextFileTarget(table, 1).currentColumn(), 1000);
  table.closeAllFiles();
  EXPECT_EQ(readFile("dir"),
            "\xc9\xcd\xcd\x01\t\x1b"
            "ab\rcd\nef\r\n" +
                std::string(1000, 'x'));
}

TEST_F(TextFileTargetTest, NextZoneNeverEndsTheLine) {
  using console::PrintSeparator;
  struct Case {
    std::string before;
    std::size_t blanks;
  };
  // Zones are 14 columns wide: column 36 needs 6 blanks to reach 42, and column 200 needs 10 to
  // reach 210. A column already on a boundary, such as 0 or 70, gets a full 14.
  const Case cases[] = {
      {"", 14},
      {std::string(36, 'x'), 6},
      {std::string(70, 'x'), 14},
      {std::string(200, 'x'), 10},
      {"\x01\x02" + std::string(13, 'x'), 1},    // codes below 32 do not count
      {std::string(20, 'x') + "\rab", 12},       // a carriage return starts the count again
      {std::string(20, 'x') + "\r\n\x1a!", 13},  // nor do the LF and Ctrl-Z after it
  };
  for (const Case& c : cases) {
    // Opening for output refuses a file already there, so the previous case's file must go first.
    std::filesystem::remove(directory.file("dir"));
    openWorkFileOutput(table, "dir", 1);
    TextFileTarget file(table, 1);
    file.writeItemBytes(c.before);
    // The empty text adds no bytes, leaving only the zone's blanks.
    console::printText(file, "", PrintSeparator::nextZone);
    table.closeAllFiles();
    EXPECT_EQ(readFile("dir"), c.before + std::string(c.blanks, ' '));
  }
}

TEST_F(TextFileTargetTest, NoFitRule) {
  using console::PrintSeparator;
  openWorkFileOutput(table, "dir", 1);
  TextFileTarget file(table, 1);
  console::printText(file, std::string(70, 'a'), PrintSeparator::noSeparator);
  console::printText(file, std::string(70, 'b'), PrintSeparator::endOfLine);
  // " 17" takes three columns, so 11 blanks bring -5 to column 14.
  console::printNumber(file, 17, PrintSeparator::nextZone);
  console::printNumber(file, -5, PrintSeparator::endOfLine);
  table.closeAllFiles();
  EXPECT_EQ(readFile("dir"),
            std::string(70, 'a') + std::string(70, 'b') + "\r\n 17           -5 \r\n");
}

TEST_F(TextFileTargetTest, FailuresComeFromTheFile) {
  writeFile("in", "");
  openWorkFileInput(table, "in", 2);
  // Constructing a target checks nothing; the unopened number fails only at the write.
  EXPECT_EQ(raisedCode([&] { TextFileTarget(table, 1).writeItemBytes("a"); }),
            ErrorCode::badFileNameOrNumber);
  EXPECT_EQ(raisedCode([&] { TextFileTarget(table, 2).writeLineEnd(); }), ErrorCode::badFileMode);
}

}  // namespace
}  // namespace files
