// The real binary in batch mode: answers from standard input, the final screen
// from standard output, the files in a scratch directory.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "test_support/whole_program/batch_run_test_support.h"

namespace whole_program {
namespace {

using test_support::listRecord;

// Row 10 is compared only up to column 66, the end of the prompt, so the check holds whatever
// answer or break mark follows it.
void expectTitle(const BatchScreen& screen) {
  EXPECT_EQ(screen.row(3), std::string(32, ' ') + "╔═════════╗");
  EXPECT_EQ(screen.row(4), std::string(32, ' ') + "║ TALVORN ║");
  EXPECT_EQ(screen.row(5), std::string(32, ' ') + "╚═════════╝");
  EXPECT_EQ(screen.row(7), std::string(16, ' ') + " Directory List (DIR.LST) Alphabetizer Utility");
  EXPECT_EQ(screen.row(8), std::string(15, ' ') + std::string(49, '_'));
  EXPECT_EQ(screen.at(10, 1, 66), kNamePromptRow);
}

// Counts down, so a list of two or more records starts out unsorted: records(3) gives KEY03,
// KEY02, KEY01. The zero before numbers under 10 makes text order match number order up to 99.
std::string records(int count, const std::string& prefix = "KEY") {
  std::string bytes;
  for (int i = count; i >= 1; --i) {
    bytes += listRecord("field A " + std::to_string(i), "field B " + std::to_string(i),
                        prefix + std::string(i < 10 ? "0" : "") + std::to_string(i));
  }
  return bytes;
}

// End of input at the first prompt still gives status 0 and a full 25-line screen; the break mark
// lands right behind the prompt, and no file is left in the directory.
TEST(WholeProgram, NoInputBreaksAtTheNamePrompt) {
  BatchRun run;
  auto result = run.runWithNoInput();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.screen.lineCount(), 25);
  EXPECT_TRUE(result.screen.endsWithLineFeed());
  expectTitle(result.screen);
  EXPECT_EQ(result.screen.row(10), kNamePromptRow + "*Break*");
  for (int row : {1, 2, 6, 9, 11, 12, 13, 23, 24, 25}) EXPECT_EQ(result.screen.row(row), "");
  EXPECT_TRUE(run.names().empty());
}

// The title screen cell by cell for the ways of naming the list. The list
// exists and is sorted; "n" then ends the run, so row 10 stays as the name
// prompt left it.
TEST(WholeProgram, TheNameAnswerAsTheTitleScreenShowsIt) {
  // An empty or blank answer shows the default name one column further right, at column 68, while
  // a typed one starts at column 67 with its letter case and leading blanks kept.
  struct Case {
    const char* answer;
    const char* shownFrom67;
  } cases[] = {
      {"", " dir"}, {"dir", "dir"}, {"DIR", "DIR"}, {"   ", " dir"}, {"  dir  ", "  dir"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("answer '") + c.answer + "'");
    BatchRun run;
    run.write("dir.lst", records(3));
    auto result = run.run(std::string(c.answer) + "\nn\n");
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(result.screen.lineCount(), 25);
    expectTitle(result.screen);
    EXPECT_EQ(result.screen.row(10), kNamePromptRow + c.shownFrom67);
    // The key starts at byte 60 of a record. The list was written with KEY03 first, so KEY01 here
    // shows that each form of the answer led to dir.lst and had it sorted.
    EXPECT_EQ(run.read("dir.lst").substr(60, 5), "KEY01");
  }
}

// The refused answer stays on row 10, and the prompt comes back on row 13 below the message. The
// second answer is echoed there with its quotes.
TEST(WholeProgram, AnAnswerWithACommaIsAskedAgain) {
  BatchRun run;
  auto result = run.run("a,b\n\"a,b\"\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.screen.row(10), kNamePromptRow + "a,b");
  EXPECT_EQ(result.screen.at(12, 1, 16), "Redo from start ");
  EXPECT_EQ(result.screen.row(13), "(C/R for dir) \"a,b\"");
}

// key, field A, field B folded to upper case: the order the sort filter gives.
std::string sortKey(const std::string& record) {
  std::string folded = record.substr(60, 36) + record.substr(0, 60);
  // The cast matters because toupper is undefined for a negative char, which a byte above 127 can
  // be.
  for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return folded;
}

TEST(WholeProgram, AThousandRecordsAreSortedEndToEnd) {
  // The fixed seed lets a failing run be repeated with the same list.
  std::mt19937 random(1234);
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ";
  auto text = [&](std::size_t length) {
    std::string value;
    for (std::size_t i = 0; i < length; ++i) value += letters[random() % letters.size()];
    return value;
  };
  std::vector<std::string> list;
  for (int i = 0; i < 1000; ++i) {
    // Some keys repeat, so the other fields decide.
    std::string key = "Same key";
    // The leading K keeps a random key from starting with a blank. Every tenth record keeps "Same
    // key", 100 of the 1000.
    if (i % 10 != 0) key = text(1 + random() % 30).insert(0, 1, 'K');
    list.push_back(listRecord(text(random() % 30), text(random() % 30), key));
  }
  std::string original;
  for (const auto& record : list) original += record;

  BatchRun run;
  run.write("dir.lst", original);
  auto result = run.run("\nn\n");
  EXPECT_EQ(result.status, 0);

  const std::string sorted = run.read("dir.lst");
  // This must hold before the bytes are cut into records of 96, so it ends the test on a mismatch.
  ASSERT_EQ(sorted.size(), original.size());
  std::vector<std::string> out;
  for (std::size_t at = 0; at < sorted.size(); at += 96) out.push_back(sorted.substr(at, 96));
  // Records whose folded keys are equal may stand in either order. This check has to come before
  // the sort below, which destroys the order the program gave.
  EXPECT_TRUE(std::is_sorted(out.begin(), out.end(),
                             [](const auto& a, const auto& b) { return sortKey(a) < sortKey(b); }));
  std::sort(out.begin(), out.end());
  std::sort(list.begin(), list.end());
  EXPECT_EQ(out, list);  // the same records, none lost or changed

  // Compared with the saved bytes, as the vector of records has been reordered by now.
  EXPECT_EQ(run.read("dir-lst.old"), original);
  EXPECT_EQ(run.names(), (std::vector<std::string>{"dir-lst.old", "dir.lst"}));
  EXPECT_EQ(result.screen.at(23, 9, 65),
            "Your dir.lst file has been backed up to a file named dir-lst.old.");
  EXPECT_EQ(result.screen.at(12, 17, 50), "Do you want to print A new Directory (DIR) file? n");
}

// The DIR file of a 24-record list: 12 rows a column, and a thirteenth with
// record 13 on the left and the end of the list on the right.
std::string expectedDirFile(const std::vector<std::string>& keys) {
  const std::string top = std::string(1, '\xC9') + std::string(78, '\xCD') + "\xBB\r\n";
  const std::string bottom = std::string(1, '\xC8') + std::string(78, '\xCD') + "\xBC\r\n";
  std::string file = top;
  const std::size_t rightOffset = keys.size() / 2;
  // With 24 keys the offset is 12: row 1 pairs records 1 and 13, row 12 pairs 12 and 24, and row
  // 13 pairs 13 with number 25, past the end, whose text is 33 NUL bytes. The keys must not be
  // empty, since row 1 reads the first one.
  for (std::size_t r = 1; r <= rightOffset + 1; ++r) {
    const std::size_t right = rightOffset + r;
    const std::string leftText = keys[r - 1].substr(0, 34);
    const std::string rightText =
        right <= keys.size() ? keys[right - 1].substr(0, 33) : std::string(33, '\0');
    // Each row is 80 bytes wide like the frame: 6 up to the left text, 34 of text, 5 around the
    // right number, 33 of text and 2 to close. That holds only while right numbers have two
    // digits; the left ones are padded below 10.
    file += "\xBA " + std::to_string(r) + " " + (r < 10 ? " " : "") + " " + leftText + " " +
            std::to_string(right) + " " + " " + rightText + " \xBA\r\n";
  }
  return file + bottom;
}

// The names stand in alphabetical order and the list is written backwards, so the keys in their
// given order are the listing expected after the sort.
TEST(WholeProgram, TwentyFourRecordsSortedAndListed) {
  BatchRun run;
  std::vector<std::string> keys;
  std::string list;
  const char* names[] = {"ALPHA",  "BRAVO",    "CHARLIE", "DELTA",  "ECHO",    "FOXTROT",
                         "GOLF",   "HOTEL",    "INDIA",   "JULIET", "KILO",    "LIMA",
                         "MIKE",   "NOVEMBER", "OSCAR",   "PAPA",   "QUEBEC",  "ROMEO",
                         "SIERRA", "TANGO",    "UNIFORM", "VICTOR", "WHISKEY", "XRAY"};
  for (int i = 23; i >= 0; --i) list += listRecord("first", "second", names[i]);
  // Cutting the key out of a built record gives it the same padding as in the list file.
  for (const char* name : names) keys.push_back(listRecord("", "", name).substr(60));
  run.write("dir.lst", list);
  // An earlier listing has to exist for the run to have something to keep in dir.old.
  run.write("dir", "the previous listing\r\n");

  auto result = run.run("\ny\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(run.read("dir"), expectedDirFile(keys));
  EXPECT_EQ(run.read("dir.old"), "the previous listing\r\n");
  EXPECT_EQ(run.read("dir-lst.old"), list);
  EXPECT_EQ(result.screen.row(22),
            "  Your Dir new dir file has been printed - the old backed up as dir.old");
  EXPECT_EQ(result.screen.row(23),
            std::string(11, ' ') + "You may have to edit the DIR file for incomplete words");
  // Built in a loop because this character takes several bytes in UTF-8, so the fill constructor
  // of a string cannot repeat it.
  std::string rule;
  for (int i = 0; i < 80; ++i) rule += "═";
  EXPECT_EQ(result.screen.row(13), rule);
  EXPECT_EQ(result.screen.row(24), rule);
}

}  // namespace
}  // namespace whole_program
