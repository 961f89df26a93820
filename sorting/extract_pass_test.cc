/*
 * Runs the extract pass over small lists and checks the bytes of "sortdir", the list itself, the
 * screen and the errors raised. The pass leaves the list and "sortdir" open, so the tests that
 * compare file contents after it close the table first. Expected lines are built from the same
 * 96-byte records that make up the lists. The later tests cover what can stop or alter a run: a
 * list to be restored, another run's lock, and bytes the work files cannot carry.
 */
#include "sorting/extract_pass.h"

#include <gtest/gtest.h>

#include "files/record_file.h"
#include "test_support/console/screen_contents.h"
#include "test_support/sorting/sort_test_support.h"

namespace sorting {
namespace {

using errors::raisedError;

using test_support::listRecord;
using test_support::readFile;
using test_support::writeFile;

// The line a record makes in "sortdir": key, fieldA, fieldB, each quoted.
std::string sortdirLine(const std::string& record) {
  return "\"" + record.substr(60, 36) + "\",\"" + record.substr(0, 30) + "\",\"" +
         record.substr(30, 30) + "\"\r\n";
}

// The pass writes a record before it tests for the end of the list, so a list of whole records
// gives one line more than it has records, made from a read that found nothing but NULs.
const std::string kPastTheEndLine = sortdirLine(std::string(96, '\0'));

class ExtractPassTest : public SortStateTest {};

TEST_F(ExtractPassTest, WritesEveryRecordKeyFirstThenThePastTheEndLine) {
  const std::vector<std::string> records = {listRecord("first A", "first B", "ABC"),
                                            listRecord("second", "", "zeta"),
                                            listRecord("blank key", "still written", "")};
  writeFile("dir.lst", test_support::joinRecords(records));

  extractPass(console, table, run, sortState);
  table.closeAllFiles();

  EXPECT_EQ(run.listFileName, "dir.lst");
  const std::string sortdir = readFile("sortdir");
  // Three records and the past-the-end line, each 96 bytes plus ten of quotes, commas and CR LF.
  // The blank key of the third record ends the checking of records, not the writing.
  ASSERT_EQ(sortdir.size(), 4u * 106);
  EXPECT_EQ(sortdir, sortdirLine(records[0]) + sortdirLine(records[1]) + sortdirLine(records[2]) +
                         kPastTheEndLine);
  EXPECT_EQ(sortdir.substr(0, 40), "\"ABC" + std::string(33, ' ') + "\",\"");
  EXPECT_EQ(readFile("dir.lst"), test_support::joinRecords(records));
}

TEST_F(ExtractPassTest, ShowsTheStatusLineAndEchoesEachRecordKeyThenFieldA) {
  std::vector<std::string> records;
  for (int i = 0; i < 12; ++i) {
    records.push_back(listRecord("A " + std::to_string(i), "B", "key " + std::to_string(i)));
  }
  writeFile("dir.lst", test_support::joinRecords(records));

  extractPass(console, table, run, sortState);

  EXPECT_EQ(rowText(console, 12),
            std::string(26, ' ') + "Backing up the  dir.lst file" + std::string(26, ' '));
  // Attribute 0x0F is colour 15 on 0, set after the words "Backing up the " are printed; the file
  // name starts at column 43.
  EXPECT_EQ(cellAt(console, 12, 43).attribute, 0x0F);
  EXPECT_EQ(rowText(console, 13), std::string(80, '\xCD'));
  EXPECT_EQ(rowText(console, 24), std::string(80, '\xCD'));
  // Thirteen lines (twelve records and the past-the-end one) scrolled through
  // ten rows: rows 14 to 21 hold records 5 to 12, row 22 the blank
  // past-the-end line, row 23 the blank row its line end scrolled in.
  for (int row = 14; row <= 21; ++row) {
    // Row 14 takes index 4, the fifth record, and row 21 index 11, the twelfth.
    const std::string& record = records[static_cast<std::size_t>(row - 14 + 4)];
    // The echo leaves fieldB out: 36 key bytes and 30 of fieldA fill 66 columns, and 14 stay
    // blank.
    EXPECT_EQ(rowText(console, row),
              record.substr(60, 36) + record.substr(0, 30) + std::string(14, ' '))
        << "row " << row;
    EXPECT_EQ(cellAt(console, row, 1).attribute, 0x0B);
  }
  // The character codes are compared here because the echo prints the NULs themselves, 36 for the
  // key and 30 for fieldA.
  EXPECT_EQ(rowCodes(console, 22).substr(0, 66), std::string(66, '\0'));
  EXPECT_EQ(rowText(console, 23), std::string(80, ' '));
  EXPECT_EQ(console.cursorRow(), 23);
  EXPECT_EQ(console.textWindow().top, 14);
  EXPECT_EQ(console.textWindow().bottom, 23);
  EXPECT_TRUE(table.isOpen(1));
  EXPECT_TRUE(table.isOpen(2));
}

TEST_F(ExtractPassTest, MissingListIsCreatedEmptyWithoutBackupAndGivesOnlyThePastTheEndLine) {
  // This needs sort.listMustExist to be false; otherwise the pass would raise fileNotFound instead
  // of letting the open create the list.
  extractPass(console, table, run, sortState);
  table.closeAllFiles();
  EXPECT_EQ(readFile("sortdir"), kPastTheEndLine);
  EXPECT_TRUE(std::filesystem::exists("dir.lst"));
  EXPECT_EQ(std::filesystem::file_size("dir.lst"), 0u);
  EXPECT_FALSE(std::filesystem::exists("dir-lst.old"));
}

TEST_F(ExtractPassTest, PartialLastRecordIsReadWithNulsAndEndsTheFile) {
  const std::string whole = listRecord("", "", "whole");
  // 70 bytes are both 30-byte fields and ten bytes of the key. The read that fills the other 26
  // with NULs also reaches the end of the file, so no past-the-end line follows.
  const std::string partial = listRecord("", "", "partial").substr(0, 70);
  writeFile("dir.lst", whole + partial);

  extractPass(console, table, run, sortState);
  table.closeAllFiles();

  EXPECT_EQ(readFile("sortdir"), sortdirLine(whole) + sortdirLine(partial + std::string(26, '\0')));
}

TEST_F(ExtractPassTest, SecondRunReplacesSortdir) {
  // Longer than the 212 bytes the pass will write, so any old content left in place would show in
  // the comparison.
  writeFile("sortdir", std::string(5000, 'x'));
  writeFile("dir.lst", listRecord("", "", "only"));
  extractPass(console, table, run, sortState);
  table.closeAllFiles();
  EXPECT_EQ(readFile("sortdir"), sortdirLine(listRecord("", "", "only")) + kPastTheEndLine);
}

// A rewrite of the list was cut off: the list is put back from its backup
// before it is backed up again or read, and row 25 says so for the rest of the run.
TEST_F(ExtractPassTest, AListWhoseRewriteWasCutOffIsPutBackFirst) {
  const std::string old = listRecord("", "", "bravo") + listRecord("", "", "alpha");
  // The list as a rewrite cut off halfway leaves it: "alpha" is there twice and "bravo" is lost,
  // so the right result can come from the backup alone.
  writeFile("dir.lst", listRecord("", "", "alpha") + listRecord("", "", "alpha"));
  writeFile("dir-lst.old", old);
  // 192 is the size of the backup above, two records of 96 bytes.
  writeFile("dir-lst.mrk", "backup-size 0\nbackup-size 192\n");
  extractPass(console, table, run, sortState);
  table.closeAllFiles();
  EXPECT_EQ(readFile("dir.lst"), old);
  EXPECT_EQ(readFile("dir-lst.old"), old);
  EXPECT_EQ(readFile("sortdir"), sortdirLine(listRecord("", "", "bravo")) +
                                     sortdirLine(listRecord("", "", "alpha")) + kPastTheEndLine);
  EXPECT_FALSE(std::filesystem::exists("dir-lst.mrk"));
  EXPECT_TRUE(sortState.listRestored);
  // The notice starts at column 5: four blanks, 65 characters of text and 11 blanks make up the 80
  // columns.
  EXPECT_EQ(rowText(console, 25),
            "    * * The list was put back from its backup after a cut-off rewrite" +
                std::string(11, ' '));
  EXPECT_EQ(cellAt(console, 25, 5).attribute, 0x0E);
  EXPECT_EQ(rowText(console, 24), std::string(80, '\xCD'));  // nothing scrolled
}

// Another run sorts in this directory: nothing is read, copied or created.
TEST_F(ExtractPassTest, AnotherRunInTheDirectoryStopsThisOneBeforeAnything) {
  writeFile("dir.lst", listRecord("", "", "bravo"));
  RunLock other(host);
  // The other run names a different list in the same directory, so it is the directory that
  // collides and not the list.
  other.acquire("./other.lst");
  EXPECT_EQ(raisedError([&] { extractPass(console, table, run, sortState); }).code,
            base::ErrorCode::directoryInUse);
  // The lock is taken before the backup is made and before "sortdir" is opened, so neither may
  // appear here.
  EXPECT_EQ(directoryNames(), std::vector<std::string>{"dir.lst"});
}

// A record the sort would carry back into the list with a byte the work files
// cannot hold stops the pass with its record number, before the sort begins.
struct UncarriedByte {
  const char* name;
  char byte;
  std::size_t offset;  // within the record
};

// Found by GoogleTest when it prints a parameter. The byte is shown as a number, since a CR or
// Ctrl-Z would garble the test log.
void PrintTo(const UncarriedByte& uncarried, std::ostream* out) {
  *out << "byte " << int(static_cast<unsigned char>(uncarried.byte)) << " at offset "
       << uncarried.offset;
}

class UnsortableRecordTest : public ExtractPassTest,
                             public ::testing::WithParamInterface<UncarriedByte> {};

TEST_P(UnsortableRecordTest, RaisesWithTheRecordNumberAndLeavesTheListAsItWas) {
  // The bad record stands second, between two good ones, so the expected record number 2 differs
  // from that of the first and the last.
  std::string bad = listRecord("field A", "field B", "KEY 2");
  bad[GetParam().offset] = GetParam().byte;
  const std::string list = listRecord("", "", "KEY 1") + bad + listRecord("", "", "KEY 3");
  writeFile("dir.lst", list);

  const errors::RaisedError error =
      raisedError([&] { extractPass(console, table, run, sortState); });
  // The error leaves the pass in mid-loop with its files still open.
  table.closeAllFiles();

  EXPECT_EQ(error.code, base::ErrorCode::unsortableRecord);
  EXPECT_EQ(error.detail, 2);
  EXPECT_EQ(readFile("dir.lst"), list);
}

// The offsets sit at the edges of the fields: 29 ends fieldA, 30 and 59 are the first and last
// bytes of fieldB, 60 and 95 those of the key. "KEY 2" fills 60 to 64, so 66 falls in the padding.
// The pass tests for a blank key before it checks the bytes, so the last case also shows that a
// key starting with LF is not taken as blank.
INSTANTIATE_TEST_SUITE_P(EachByteInEachField, UnsortableRecordTest,
                         ::testing::Values(UncarriedByte{"QuoteInFieldA", '"', 3},
                                           UncarriedByte{"CrInFieldA", '\r', 29},
                                           UncarriedByte{"LfInFieldB", '\n', 30},
                                           UncarriedByte{"CtrlZInFieldB", 26, 59},
                                           UncarriedByte{"QuoteInKeyAfterText", '"', 66},
                                           UncarriedByte{"CtrlZInKeyAfterText", 26, 95},
                                           UncarriedByte{"LfAtKeyStart", '\n', 60}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(ExtractPassTest, RecordsAfterTheFirstBlankKeyAreNotChecked) {
  // The sort stops at the blank key of record 2 and leaves record 3 where it
  // is, so its quote does no harm.
  std::string after = listRecord("with \" quote", "", "AFTER");
  const std::string list = listRecord("", "", "FIRST") + listRecord("", "", "") + after;
  writeFile("dir.lst", list);
  extractPass(console, table, run, sortState);
  table.closeAllFiles();
  // Record 3 is still written, its quote included, so its line keeps the usual 106 bytes; with the
  // past-the-end line that makes four.
  EXPECT_EQ(readFile("sortdir").size(), 4u * 106);
}

}  // namespace
}  // namespace sorting
