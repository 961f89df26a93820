/*
 * Runs the extract pass and then the compaction pass over a list written to disk, and compares
 * "sortdir2" byte for byte with lines built here from the same records. The extraction has to come
 * first, because it makes the "sortdir" that the compaction reads. The cases cover where the copy
 * stops and the screen state it leaves behind.
 */
#include "sorting/compact_pass.h"

#include <gtest/gtest.h>

#include "sorting/extract_pass.h"
#include "test_support/sorting/sort_test_support.h"

namespace sorting {
namespace {

using test_support::listRecord;
using test_support::readFile;

// A record holds fieldA at offset 0, fieldB at 30 and the key at 60, and the line puts the key
// first. Six quotes, two commas and CR LF bring the 96 bytes to 106.
std::string sortdirLine(const std::string& record) {
  std::string line = "\"";
  line.append(record, 60, 36).append("\",\"");
  line.append(record, 0, 30).append("\",\"");
  line.append(record, 30, 30).append("\"\r\n");
  return line;
}

class CompactPassTest : public SortStateTest {
 protected:
  // Both passes over a list of these bytes; gives "sortdir2".
  std::string compact(const std::string& list) {
    test_support::writeFile("dir.lst", list);
    extractPass(console, table, run, sortState);
    compactPass(console, table, run, sortState);
    table.closeAllFiles();
    return readFile("sortdir2");
  }
};

TEST_F(CompactPassTest, CopiesEveryRecordAndDropsThePastTheEndLine) {
  const std::vector<std::string> records = {listRecord("1", "", "b"), listRecord("2", "", "A"),
                                            listRecord("3", "", std::string(35, ' ') + "x")};
  EXPECT_EQ(compact(test_support::joinRecords(records)),
            sortdirLine(records[0]) + sortdirLine(records[1]) + sortdirLine(records[2]));
}

TEST_F(CompactPassTest, StopsAtTheFirstBlankKey) {
  std::string nulAndBlankKey = listRecord("nul key", "", "");
  // Ten NULs and then 26 blanks: the NULs drop out on reading back, so this key counts as blank
  // too.
  nulAndBlankKey.replace(60, 10, std::string(10, '\0'));
  const std::vector<std::string> records = {listRecord("", "", "one"), listRecord("", "", "two"),
                                            nulAndBlankKey, listRecord("", "", "four")};
  EXPECT_EQ(compact(test_support::joinRecords(records)),
            sortdirLine(records[0]) + sortdirLine(records[1]));
  // "sortdir" keeps the lines after the blank key; they are only not read.
  EXPECT_EQ(readFile("sortdir").size(), 5u * 106);
}

TEST_F(CompactPassTest, FirstKeyBlankOrEmptyListGivesAnEmptySortdir2) {
  EXPECT_EQ(compact(listRecord("no key", "", "") + listRecord("", "", "later")), "");
  EXPECT_EQ(compact(""), "");
}

TEST_F(CompactPassTest, PartialLastRecordReachingIntoTheKeyEndsTheCopyAtTheEndOfTheFile) {
  // 61 bytes reach one byte into the key, the "Z"; the rest of the record is read as NULs, which
  // come back as blanks.
  const std::string partial = listRecord("", "", "Zed").substr(0, 61);
  EXPECT_EQ(compact(listRecord("", "", "one") + partial),
            sortdirLine(listRecord("", "", "one")) + "\"Z" + std::string(35, ' ') + "\",\"" +
                std::string(30, ' ') + "\",\"" + std::string(30, ' ') + "\"\r\n");
}

TEST_F(CompactPassTest, LeavesTheWorkAreaBlankAndTheStatusLineStanding) {
  compact(listRecord("first", "", "one") + listRecord("second", "", "two"));
  for (int row = 14; row <= 23; ++row) {
    EXPECT_EQ(rowText(console, row), std::string(80, ' ')) << "row " << row;
  }
  // Row 12 lies above the text window of rows 14 to 23, so clearing that window does not touch it.
  EXPECT_EQ(rowText(console, 12).substr(26, 28), "Backing up the  dir.lst file");
  EXPECT_EQ(rowText(console, 13), std::string(80, '\xCD'));
  EXPECT_EQ(console.textWindow().top, 1);
  EXPECT_EQ(console.textWindow().bottom, 25);
  EXPECT_EQ(console.cursorRow(), 1);
  EXPECT_EQ(console.cursorColumn(), 1);
  EXPECT_EQ(console.foreground(), 15);
  EXPECT_EQ(console.background(), 0);
}

}  // namespace
}  // namespace sorting
