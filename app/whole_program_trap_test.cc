// The trap reached through real failures of the real binary in batch mode:
// each message at its place, and the resume or the end that follows it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/batch_run_test_support.h"

namespace app {
namespace {

using testing::BatchRun;
using testing::listRecord;

using testing::kNamePromptRow;

std::string rule() {
  std::string text;
  for (int i = 0; i < 80; ++i) text += "═";
  return text;
}

std::string unsortedList() {
  return listRecord("a3", "b3", "CHARLIE") + listRecord("a1", "b1", "ALPHA") +
         listRecord("a2", "b2", "BRAVO");
}

std::string sortedList() {
  return listRecord("a1", "b1", "ALPHA") + listRecord("a2", "b2", "BRAVO") +
         listRecord("a3", "b3", "CHARLIE");
}

TEST(WholeProgramTrap, AMissingDirectoryInTheNameEndsTheProgram) {
  BatchRun run;
  auto result = run.run("nosuch/list\ny\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.screen.lineCount(), 25);
  EXPECT_EQ(result.screen.row(23),
            std::string(9, ' ') + "* * ERROR * * File or pathname not found");
  EXPECT_EQ(result.screen.row(12), "");  // nothing more was asked
  EXPECT_EQ(result.screen.row(24), "");
  EXPECT_TRUE(run.names().empty());
}

TEST(WholeProgramTrap, ANameWithADotGoesOnToThePrintOffer) {
  BatchRun run;
  run.write("dir.lst", sortedList());
  auto result = run.run("my.list\nn\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.screen.row(23), std::string(9, ' ') + "* * Error - invalid file name");
  EXPECT_EQ(result.screen.row(12),
            std::string(16, ' ') + "Do you want to print A new Directory (DIR) file? n");
  EXPECT_EQ(result.screen.row(10), kNamePromptRow + "my.list");
  EXPECT_EQ(run.read("dir.lst"), sortedList());
  EXPECT_FALSE(run.exists("sortdir"));
}

// After the refused name no sort ran, so the listing shows dir.lst with the
// count the print offer found: none, which lists each record beside itself.
TEST(WholeProgramTrap, AResumeAtThePrintOfferKeepsTheCountItFinds) {
  BatchRun run;
  run.write("dir.lst", listRecord("", "", "ONE") + listRecord("", "", "TWO"));
  auto result = run.run("my.list\ny\n");
  EXPECT_EQ(result.status, 0);
  const std::string dir = run.read("dir");
  const std::string one = listRecord("", "", "ONE").substr(60);
  const std::string two = listRecord("", "", "TWO").substr(60);
  auto rowLine = [](const std::string& number, const std::string& key) {
    std::string line = "\xBA ";
    line += number + "   " + key.substr(0, 34) + " " + number + "  " + key.substr(0, 33);
    return line + " \xBA\r\n";
  };
  auto boxLine = [](char left, char right) {
    std::string line(80, '\xCD');
    line.front() = left;
    line.back() = right;
    return line + "\r\n";
  };
  std::string expected = boxLine('\xC9', '\xBB');
  expected += rowLine("1", one);
  expected += rowLine("2", two);
  expected += rowLine("3", std::string(36, '\0'));
  expected += boxLine('\xC8', '\xBC');
  EXPECT_EQ(dir, expected);
}

TEST(WholeProgramTrap, AnEmptyListBringsTheTitleBackOverTheScreen) {
  BatchRun run;
  run.write("dir.lst", "");
  auto result = run.run("\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.screen.row(23),
            std::string(14, ' ') + "* * * ERROR  - File not found - check file name");
  // The title again, asking anew; the work-area rules of the attempt stay.
  EXPECT_EQ(result.screen.row(10), kNamePromptRow + "*Break*");
  EXPECT_EQ(result.screen.row(4), std::string(32, ' ') + "║ TALVORN ║");
  EXPECT_EQ(result.screen.row(12), "");
  EXPECT_EQ(result.screen.row(13), rule());
  EXPECT_EQ(result.screen.row(24), rule());
  EXPECT_EQ(run.read("dir.lst"), "");
  EXPECT_EQ(run.read("dir-lst.old"), "");
}

// The resumed title screen works with what the failed attempt left (work files
// still open among them): a second name sorts that list.
TEST(WholeProgramTrap, AfterTheTitleComesBackAnotherListCanBeSorted) {
  BatchRun run;
  run.write("dir.lst", "");
  run.write("good.lst", unsortedList());
  auto result = run.run("\ngood\nn\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(run.read("good.lst"), sortedList());
  EXPECT_EQ(run.read("good-lst.old"), unsortedList());
  EXPECT_EQ(result.screen.at(23, 9, 67),
            "Your good.lst file has been backed up to a file named good-lst.old.");
  for (const char* work : {"sortdir", "sortdir2", "sortdir3", "sortdir4"}) {
    EXPECT_FALSE(run.exists(work)) << work;
  }
}

TEST(WholeProgramTrap, ARecordTheWorkFilesCannotCarryLeavesTheListAsItWas) {
  BatchRun run;
  const std::string list = listRecord("a1", "b1", "ZULU") +
                           listRecord("a2", "say \"hi\"", "YANKEE") +
                           listRecord("a3", "b3", "XRAY");
  run.write("dir.lst", list);
  auto result = run.run("\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(run.read("dir.lst"), list);
  EXPECT_EQ(result.screen.at(23, 5, 76),
            "* * ERROR * * Record 2 has a quote, CR, LF or Ctrl-Z - list unchanged       ");
  EXPECT_EQ(result.screen.row(10), kNamePromptRow + "*Break*");
}

// Whether the program can be kept from writing a file here: as root a
// read-only file is still writable, so the tests use a directory instead.
bool readOnlyFilesRefuseWrites(const std::filesystem::path& probe) {
  { std::ofstream(probe) << "x"; }
  std::filesystem::permissions(probe, std::filesystem::perms::owner_read);
  const bool refused = !std::ofstream(probe, std::ios::app).is_open();
  std::filesystem::remove(probe);
  return refused;
}

// "dir" cannot be written: an unknown code for the trap, which goes on with the
// listing; with no DIR file open that fails at once, again and again, and the
// program ends after the second resume with the message in view.
// The DIR file cannot be opened after the yes: the listing has no DIR file to
// write into, so the question comes again; "n" then ends the run.
TEST(WholeProgramTrap, ADirFileThatCannotBeWrittenBringsTheQuestionBack) {
  BatchRun run;
  run.write("dir.lst", unsortedList());
  if (readOnlyFilesRefuseWrites(run.path("probe"))) {
    run.write("dir", "old listing\r\n");
    std::filesystem::permissions(run.path("dir"), std::filesystem::perms::owner_read);
  } else {
    std::filesystem::create_directory(run.path("dir"));
  }
  auto result = run.run("\ny\ny\nn\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.screen.lineCount(), 25);
  EXPECT_EQ(result.screen.at(23, 1, 24), "     dont know the error");
  EXPECT_EQ(result.screen.row(12),
            std::string(16, ' ') + "Do you want to print A new Directory (DIR) file? n");
  EXPECT_EQ(result.screen.row(13), rule());
  EXPECT_EQ(result.screen.row(24), rule());
  EXPECT_EQ(run.read("dir.lst"), sortedList());
}

TEST(WholeProgramTrap, ACommandInterpreterThatCannotStartLeavesTheListAlone) {
  BatchRun run;
  run.write("dir.lst", unsortedList());
  auto result = run.run("\ny\n", "COMSPEC=/nonexistent/command.com");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.screen.row(23), "     dont know the error");
  EXPECT_EQ(run.read("dir.lst"), unsortedList());
  EXPECT_FALSE(run.exists("dir"));
}

// A sort filter that gives back as many lines as it was given, but not the
// same ones (one dropped, another twice), is not trusted with the list.
TEST(WholeProgramTrap, ASortThatChangesTheLinesLeavesTheListAlone) {
  BatchRun run;
  run.write("dir.lst", unsortedList());
  const std::filesystem::path filters = run.outside("filters");
  std::filesystem::create_directory(filters);
  test_support::writeFile(filters / "sort", "#!/bin/sh\n/usr/bin/sort \"$@\" | sed 2d | sed 1p\n");
  std::filesystem::permissions(filters / "sort", std::filesystem::perms::owner_all);
  auto result = run.run("\n", "PATH=" + filters.string() + ":/usr/bin:/bin");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.screen.row(23), "    * * ERROR * * The sort filter failed - list unchanged");
  EXPECT_EQ(run.read("dir.lst"), unsortedList());
}

// Without a sort filter the shell still creates the empty output file: the
// sort reads no line, as for an empty list, and the title comes back.
TEST(WholeProgramTrap, ASortFilterThatCannotBeFoundLeavesTheListAlone) {
  BatchRun run;
  run.write("dir.lst", unsortedList());
  auto result = run.run("\n", "PATH=/nonexistent");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.screen.lineCount(), 25);
  EXPECT_EQ(result.screen.row(23),
            std::string(14, ' ') + "* * * ERROR  - File not found - check file name");
  EXPECT_EQ(result.screen.row(10), kNamePromptRow + "*Break*");
  EXPECT_EQ(run.read("dir.lst"), unsortedList());
  EXPECT_EQ(run.read("dir-lst.old"), unsortedList());
}

}  // namespace
}  // namespace app
