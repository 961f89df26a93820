/*
 * Runs the offer and then the listing on lists written to disk, and checks the bytes that end up
 * in "dir" and what the screen shows. The order matters: the offer opens the list as file 1 and
 * the new DIR file as file 2, and the listing reads and writes those two. As the listing never
 * returns, each run finishes by catching the end request, and only then is "dir" read. The
 * expected bytes are mostly worked out from the layout itself, apart from the listing's own code.
 */
#include "listing/print_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/end_actions.h"
#include "listing/print_offer.h"
#include "test_support/console/screen_contents.h"
#include "test_support/listing/listing_test_support.h"

namespace listing {
namespace {

// A box line is 82 bytes: two corners, 78 bars, carriage return and line feed. The sizes and
// offsets below count on this.
const std::string kTop = "\xC9" + std::string(78, '\xCD') + "\xBB\r\n";
const std::string kBottom = "\xC8" + std::string(78, '\xCD') + "\xBC\r\n";

// Keys of every kind the DIR file must carry unchanged: short ones, one longer
// than either half shows, bytes above 127, a NUL inside the text.
std::vector<std::string> keysFor(int count) {
  std::vector<std::string> keys;
  for (int n = 1; n <= count; ++n) {
    switch (n % 4) {
      case 0:
        keys.push_back("KEY " + std::to_string(n));
        break;
      case 1:
        // With n = 1 this makes 37 characters, so both the 34-character left half and the
        // 33-character right half cut it short.
        keys.push_back("LONG KEY " + std::to_string(n) + " ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        break;
      case 2:
        keys.push_back("caf\xE9 " + std::to_string(n));
        break;
      default:
        // The zero byte is appended as a single character; inside one string literal it would end
        // the text, and "INSIDE" would be lost.
        keys.push_back(std::string("NUL") + '\0' + "INSIDE " + std::to_string(n));
        break;
    }
  }
  return keys;
}

// The DIR file of a list of these keys, as its layout defines it: row r pairs
// record r with record rightOffset + r, and the rows end with the first whose
// right-hand record lies beyond the list.
std::string expectedDirFile(const std::vector<std::string>& keys, long listCount) {
  // The offset comes from the saved count, but the end comes from the records really there, just
  // as the listing stops on a read and not on the count.
  const long records = static_cast<long>(keys.size());
  const long rightOffset = (listCount % 2 == 0 ? listCount : listCount + 1) / 2;
  auto keyText = [&](long n, std::size_t length) {
    // A read wholly beyond the list is expected to leave zero bytes in the key, not blanks.
    if (n > records) return std::string(length, '\0');
    return ListingWorld::keyOf(keys[static_cast<std::size_t>(n - 1)]).substr(0, length);
  };
  std::string dir = kTop;
  for (long r = 1;; ++r) {
    const long right = rightOffset + r;
    dir += "\xBA ";
    dir += std::to_string(r);
    // The left number is padded to four places, so the left text starts at byte 6 for rows up to
    // 99. The right number is not padded, so a line has 81, 82 or 83 bytes as that number has one,
    // two or three digits.
    dir += r < 10 ? "   " : "  ";
    dir += keyText(r, 34);
    dir += ' ';
    dir += std::to_string(right);
    dir += "  ";
    dir += keyText(right, 33);
    dir += " \xBA\r\n";
    // The test comes after the row is added, because the row whose right-hand record is missing
    // still belongs in the file. For 4 records the offset is 2, and row 3 with right-hand record 5
    // is the last.
    if (right > records) break;
  }
  return dir + kBottom;
}

class ListingTest : public ::testing::Test {
 protected:
  // The road from a completed sort of `records` records: the offer, the answer
  // yes, the listing, the end.
  void listAfterSort(int records) {
    world.run.listName = "dir";
    world.run.listFileName = "dir.lst";
    // One more than the number of records: the offer saves this value and the listing takes 1 off
    // to get its count.
    world.run.recordIndex = records + 1;
    world.run.sortCompleted = true;
    runOfferAndListing("y\r");
  }

  // Only the listing stands inside the try, so an end request from the offer, as the answer "n"
  // gives, would escape and fail the test.
  void runOfferAndListing(std::string_view answer) {
    world.terminal.typeText(answer);
    printOffer(world.console, world.table, world.run, world.interpreter);
    try {
      printListing(world.console, world.table, world.run);
    } catch (const errors::EndRequest& end) {
      EXPECT_EQ(end.kind, errors::EndKind::normal);
      return;
    }
  }

  std::string screenRow(int row) const { return rowCodes(world.console, row); }

  ListingWorld world;
};

// The parameter is both the number of records in the list and the count the sort reports.
class DirFileTest : public ListingTest, public ::testing::WithParamInterface<int> {};

TEST_P(DirFileTest, HoldsTheBoxAndEveryRowByteForByte) {
  const int count = GetParam();
  const auto keys = keysFor(count);
  test_support::writeFile("dir.lst", ListingWorld::listBytes(keys));
  listAfterSort(count);
  EXPECT_EQ(test_support::readFile("dir"), expectedDirFile(keys, count));
  EXPECT_FALSE(world.table.isOpen(1));
  EXPECT_FALSE(world.table.isOpen(2));
}

// The counts give 1, 2, 3, 3, 13 and 76 rows. They cover odd and even halves and right-hand
// numbers of one, two and three digits.
INSTANTIATE_TEST_SUITE_P(Counts, DirFileTest, ::testing::Values(1, 2, 4, 5, 24, 150));

TEST_F(ListingTest, RowsPairRecordsAsTheHalvesSay) {
  // 5 records: 1 and 4, 2 and 5, 3 and 6; 4 records: 1 and 3, 2 and 4, 3 and 5.
  struct Case {
    int records;
    std::vector<std::pair<std::string, std::string>> pairs;
  };
  for (const Case& c : {Case{5, {{"K1", "K4"}, {"K2", "K5"}, {"K3", ""}}},
                        Case{4, {{"K1", "K3"}, {"K2", "K4"}, {"K3", ""}}}}) {
    ListingWorld fresh;
    std::vector<std::string> keys;
    for (int n = 1; n <= c.records; ++n) {
      std::string key = "K";
      key += std::to_string(n);
      keys.push_back(key);
    }
    test_support::writeFile("dir.lst", ListingWorld::listBytes(keys));
    fresh.run.recordIndex = c.records + 1;
    fresh.terminal.typeText("y\r");
    printOffer(fresh.console, fresh.table, fresh.run, fresh.interpreter);
    EXPECT_THROW(printListing(fresh.console, fresh.table, fresh.run), errors::EndRequest);
    const std::string dir = test_support::readFile("dir");
    // Two box lines of 82 bytes, and rows of 81, since the numbers here all have one digit.
    ASSERT_EQ(dir.size(), 2 * 82 + c.pairs.size() * 81) << c.records;
    for (std::size_t row = 0; row < c.pairs.size(); ++row) {
      const std::string line = dir.substr(82 + row * 81, 81);
      EXPECT_EQ(line.substr(6, 34), ListingWorld::keyOf(c.pairs[row].first).substr(0, 34));
      const std::string right = c.pairs[row].second.empty()
                                    ? std::string(33, '\0')
                                    : ListingWorld::keyOf(c.pairs[row].second).substr(0, 33);
      // The right text starts at byte 44: 6 for the border and left number, 34 of text, a blank,
      // one digit and two blanks.
      EXPECT_EQ(line.substr(44, 33), right) << c.records << " row " << row + 1;
    }
  }
}

TEST_F(ListingTest, WorkedExampleOfTwentyFourRecords) {
  std::vector<std::string> keys;
  for (int n = 1; n <= 24; ++n) keys.push_back("ENTRY NUMBER " + std::to_string(n));
  // Records 5 and 17 share row 5, because 24 records give an offset of 12.
  keys[4] = "ALPHA";
  keys[16] = "OMEGA";
  test_support::writeFile("dir.lst", ListingWorld::listBytes(keys));
  listAfterSort(24);

  const std::string dir = test_support::readFile("dir");
  ASSERT_EQ(dir.size(), 82u * 15);  // the box and 13 rows, every line 80 characters
  const std::string row5 = dir.substr(82 * 5, 82);
  EXPECT_EQ(row5, "\xBA 5   ALPHA" + std::string(29, ' ') + " 17  OMEGA" + std::string(28, ' ') +
                      " \xBA\r\n");
  EXPECT_EQ(row5.find("ALPHA"), 6u);   // position 7
  EXPECT_EQ(row5.find("OMEGA"), 45u);  // position 46
  EXPECT_EQ(dir.substr(82 * 10, 82),
            "\xBA 10  " + ListingWorld::keyOf("ENTRY NUMBER 10").substr(0, 34) + " 22  " +
                ListingWorld::keyOf("ENTRY NUMBER 22").substr(0, 33) + " \xBA\r\n");
  EXPECT_EQ(dir.substr(82 * 13, 82), "\xBA 13  " +
                                         ListingWorld::keyOf("ENTRY NUMBER 13").substr(0, 34) +
                                         " 25  " + std::string(33, '\0') + " \xBA\r\n");
}

TEST_F(ListingTest, EmptyListWithSavedCountOneGivesOneRowOfZeroBytes) {
  // The count is then 0 and so is the offset: row 1 pairs record 1 with itself, neither read finds
  // anything, and the listing stops after that row.
  world.run.recordIndex = 1;  // no "dir.lst": the offer creates it empty
  runOfferAndListing("y\r");
  EXPECT_EQ(test_support::readFile("dir"), kTop + "\xBA 1   " + std::string(34, '\0') + " 1  " +
                                               std::string(33, '\0') + " \xBA\r\n" + kBottom);
  EXPECT_EQ(test_support::readFile("dir.lst"), "");
}

TEST_F(ListingTest, StopsAtAPartialLastRecordAndShowsWhatItHolds) {
  // Four whole records and 80 bytes of a fifth: its key has 20 bytes, then zeros.
  std::string list = ListingWorld::listBytes({"K1", "K2", "K3", "K4", "PARTIAL FIFTH KEY"});
  list.resize(4 * 96 + 80);
  test_support::writeFile("dir.lst", list);
  // The count leaves out the cut-off record. The offset is 2, so row 3 reaches record 5 on the
  // right, and that incomplete read ends the rows.
  listAfterSort(4);
  const std::string dir = test_support::readFile("dir");
  ASSERT_EQ(dir.size(), 2 * 82 + 3 * 81u);
  const std::string lastRow = dir.substr(82 + 2 * 81, 81);
  EXPECT_EQ(lastRow.substr(0, 8), "\xBA 3   K3");
  EXPECT_EQ(lastRow.substr(44, 33),
            ListingWorld::keyOf("PARTIAL FIFTH KEY").substr(0, 20) + std::string(13, '\0'));
}

TEST_F(ListingTest, ListShownIsTheSortedOneOnlyWhenASortCompleted) {
  for (bool sorted : {true, false}) {
    ListingWorld fresh;
    test_support::writeFile("dir.lst", ListingWorld::listBytes({"FROM DIR.LST"}));
    test_support::writeFile("books.lst", ListingWorld::listBytes({"FROM BOOKS"}));
    fresh.run.listName = "books";
    fresh.run.listFileName = "books.lst";
    fresh.run.recordIndex = 2;
    fresh.run.sortCompleted = sorted;
    fresh.terminal.typeText("y\r");
    printOffer(fresh.console, fresh.table, fresh.run, fresh.interpreter);
    EXPECT_THROW(printListing(fresh.console, fresh.table, fresh.run), errors::EndRequest);
    const std::string dir = test_support::readFile("dir");
    // Byte 88 is where the left text of row 1 starts, after the top line and the six bytes before
    // the text. Both keys are compared over 12 characters, the shorter one padded with blanks.
    EXPECT_EQ(dir.substr(82 + 6, 12), sorted ? "FROM BOOKS  " : "FROM DIR.LST") << sorted;
  }
}

TEST_F(ListingTest, EchoFillsTheWorkAreaAndClosingMessagesFollow) {
  std::vector<std::string> keys;
  for (int n = 1; n <= 24; ++n) keys.push_back("ENTRY " + std::to_string(n));
  test_support::writeFile("dir.lst", ListingWorld::listBytes(keys));
  listAfterSort(24);

  // 13 echo rows and a row of blanks scrolled through rows 14 to 23: rows 6 to
  // 13 of the listing remain on rows 14 to 21.
  const std::string rule(80, '\xCD');
  EXPECT_EQ(screenRow(13), rule);
  EXPECT_EQ(screenRow(24), rule);
  // The left half ends in column 38 and the next print zone starts in column 43, hence the gap.
  // The row fills exactly 80 columns and must not cost an extra screen row, or fewer listing rows
  // would remain in view.
  EXPECT_EQ(screenRow(14), " 6  " + ListingWorld::keyOf("ENTRY 6").substr(0, 34) + "     18  " +
                               ListingWorld::keyOf("ENTRY 18").substr(0, 33));
  EXPECT_EQ(screenRow(18), " 10  " + ListingWorld::keyOf("ENTRY 10").substr(0, 34) + "    22  " +
                               ListingWorld::keyOf("ENTRY 22").substr(0, 33));
  EXPECT_EQ(screenRow(21), " 13  " + ListingWorld::keyOf("ENTRY 13").substr(0, 34) + "    25  " +
                               std::string(33, '\0'));
  EXPECT_EQ(cellAt(world.console, 14, 1).attribute, 0x0B);

  const std::string printed =
      "  Your Dir new dir file has been printed - the old backed up as dir.old ";
  // The message is 72 characters long and is printed from row 21, column 18, where only 63 columns
  // are left; it therefore starts on row 22, column 1.
  EXPECT_EQ(screenRow(22), printed + std::string(8, ' '));
  EXPECT_EQ(cellAt(world.console, 22, 1).attribute, 0x0C);
  EXPECT_EQ(cellAt(world.console, 22, 72).attribute, 0x0C);

  const std::string edit = "You may have to edit the DIR file for incomplete words";
  EXPECT_EQ(screenRow(23), std::string(11, ' ') + edit + std::string(15, ' '));
  // The message covers columns 12 to 65. The cells on either side keep the work area's colour,
  // which shows that nothing beyond the text was repainted.
  EXPECT_EQ(cellAt(world.console, 23, 11).attribute, 0x0B);
  EXPECT_EQ(cellAt(world.console, 23, 12).attribute, 0x0E);
  EXPECT_EQ(cellAt(world.console, 23, 65).attribute, 0x0E);
  EXPECT_EQ(cellAt(world.console, 23, 66).attribute, 0x0B);
  // The window must be the whole screen again, since the closing messages are placed after the
  // listing gives up the work area.
  EXPECT_EQ(world.console.textWindow().top, 1);
  EXPECT_EQ(world.console.textWindow().bottom, 25);
}

TEST_F(ListingTest, ThreeDigitRightNumbersBreakTheEchoOntoASecondRow) {
  const auto keys = keysFor(150);
  test_support::writeFile("dir.lst", ListingWorld::listBytes(keys));
  listAfterSort(150);

  const std::string dir = test_support::readFile("dir");
  // Row 25 is the first with R = 100: its line is 81 characters, written whole.
  const std::size_t row25 = 82 * 25;
  // The top line and rows 1 to 24, with right-hand numbers 76 to 99, are 82 bytes each, so row 25
  // starts at 82 * 25.
  EXPECT_EQ(dir.substr(row25, 11), "\xBA 25  " + ListingWorld::keyOf(keys[24]).substr(0, 5));
  EXPECT_EQ(dir.substr(row25 + 40, 5), " 100 ");
  EXPECT_EQ(dir.substr(row25 + 81, 2), "\r\n");

  // The last row, 76 with R = 151, as the echo left it: the numbers on one
  // screen row, the 33 zero bytes of the right half at the start of the next.
  EXPECT_EQ(screenRow(20), " 76  " + ListingWorld::keyOf(keys[75]).substr(0, 34) + "    151  " +
                               std::string(32, ' '));
  EXPECT_EQ(screenRow(21), std::string(33, '\0') + std::string(47, ' '));
  // Row 75 broke in the same way, so the text of its right-hand record, 150, stands alone just
  // above row 76.
  EXPECT_EQ(screenRow(19), ListingWorld::keyOf(keys[149]).substr(0, 33) + std::string(47, ' '));
}

}  // namespace
}  // namespace listing
