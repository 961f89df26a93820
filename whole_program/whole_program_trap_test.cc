// The trap reached through real failures of the real binary in batch mode:
// each message at its place, and the resume or the end that follows it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/posix_host_files.h"
#include "test_support/whole_program/batch_run_test_support.h"

namespace whole_program {
namespace {

using test_support::listRecord;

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
  // The trap's fixed message; as the failure came back after an answer, its
  // cause beside it, on a row cleared of the sentence about the backup.
  EXPECT_EQ(result.screen.row(23).substr(0, 27), "     dont know the error - ");
  EXPECT_EQ(result.screen.row(23).find("dir-lst.old"), std::string::npos);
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

// Without a sort filter the shell still creates the empty output file, but
// its status tells: the sort filter failed, the title comes back, and the
// line after the end names the filter's status and what the shell said.
TEST(WholeProgramTrap, ASortFilterThatCannotBeFoundLeavesTheListAlone) {
  BatchRun run;
  run.write("dir.lst", unsortedList());
  auto result = run.run("\n", "PATH=/nonexistent");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.screen.lineCount(), 25);
  EXPECT_EQ(result.screen.row(23), "    * * ERROR * * The sort filter failed - list unchanged");
  EXPECT_THAT(BatchRun::readOutside(run.outside("stderr")),
              ::testing::MatchesRegex("readfil5: sorting sortdir2 into sortdir3: the sort filter "
                                      "failed, exit status 127: .*sort: not found\n"));
  EXPECT_EQ(result.screen.row(10), kNamePromptRow + "*Break*");
  EXPECT_EQ(run.read("dir.lst"), unsortedList());
  EXPECT_EQ(run.read("dir-lst.old"), unsortedList());
}

// A sort filter in front of the real one: `script` runs in the program's
// directory, the real filter's words in "$@". Gives the environment to run with.
std::string sortFilter(BatchRun& run, std::string_view script) {
  const std::filesystem::path filters = run.outside("filters");
  std::filesystem::create_directories(filters);
  test_support::writeFile(filters / "sort", "#!/bin/sh\n" + std::string(script) + "\n");
  std::filesystem::permissions(filters / "sort", std::filesystem::perms::owner_all);
  return "PATH=" + filters.string() + ":/usr/bin:/bin";
}

// A sort filter that gives every line back once, but not in the order it
// was asked for, is not trusted with the list either: reversed, shuffled, or
// sorted but for two neighbours swapped.
TEST(WholeProgramTrap, ASortThatGivesTheLinesOutOfOrderLeavesTheListAlone) {
  std::string list;
  for (int i = 0; i < 40; ++i) {
    const std::string number = std::to_string(i * 17 % 40 + 10);
    list += listRecord("first", "second", "KEY " + number);
  }
  struct Case {
    const char* what;
    std::string filter;
  } cases[] = {
      {"reversed", "/usr/bin/sort \"$@\" | tac"},
      {"shuffled", "/usr/bin/sort \"$@\" | shuf --random-source=\"$0\""},
      {"two neighbours swapped",
       "/usr/bin/sort \"$@\" | awk 'NR == 20 { held = $0; next } { print } NR == 21 { print held "
       "}'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BatchRun run;
    run.write("dir.lst", list);
    auto result = run.run("\n", sortFilter(run, c.filter));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.screen.row(23),
              "    * * ERROR * * The sort filter returned lines out of order - list unchanged");
    EXPECT_EQ(result.screen.row(10), kNamePromptRow + "*Break*");
    EXPECT_EQ(run.read("dir.lst"), list);
    EXPECT_FALSE(run.exists("dir-lst.mrk"));
  }
}

const std::string kPrintQuestionRow =
    std::string(16, ' ') + "Do you want to print A new Directory (DIR) file? ";

// Where the run went on after the message, as rows 10 and 12 show it.
enum class Then {
  // The title screen came back, asked again and met the end of the answers.
  title,
  // On with the listing, which has no DIR file open yet and so asks the print
  // question first; the last answer is its "n".
  question,
  // On with the listing, through the print offer whose copy of the DIR file
  // fails again on each resume: neither the question nor the title comes.
  neither,
};

// Each of the program's own codes, reached by a real failure of the real
// binary, goes on where its row of the trap says.
TEST(WholeProgramTrap, EachOfTheProgramsOwnCodesGoesOnWhereItsRowSays) {
  struct Case {
    const char* name;
    // Prepares the run's directory; gives the environment of the run.
    std::function<std::string(BatchRun&)> prepare;
    const char* answers;
    std::string message;  // row 23 from column 5
    Then then;
  };
  platform::PosixHostFiles host;  // for the lock another run would hold
  std::vector<int> locks;
  const std::vector<Case> cases = {
      {"unsortableRecord",
       [](BatchRun& run) {
         run.write("dir.lst", listRecord("a1", "b1", "ZULU") + listRecord("a2", "\"", "YANKEE"));
         return std::string();
       },
       "\n", "* * ERROR * * Record 2 has a quote, CR, LF or Ctrl-Z - list unchanged", Then::title},
      {"backupMissing",
       [](BatchRun& run) {
         run.write("dir.lst", unsortedList());
         return sortFilter(run, "/usr/bin/sort \"$@\"; : > dir-lst.old");
       },
       "\n", "* * ERROR * * The list could not be backed up - list unchanged", Then::title},
      {"sortIncomplete",
       [](BatchRun& run) {
         run.write("dir.lst", unsortedList());
         return sortFilter(run, "/usr/bin/sort \"$@\" | sed 1d");
       },
       "\n", "* * ERROR * * The sort gave back 2 of 3 lines - list unchanged", Then::title},
      {"sortFailed",
       [](BatchRun& run) {
         run.write("dir.lst", unsortedList());
         return sortFilter(run, "/usr/bin/sort \"$@\"; exit 1");
       },
       "\n", "* * ERROR * * The sort filter failed - list unchanged", Then::title},
      {"listChanged",
       [](BatchRun& run) {
         run.write("dir.lst", unsortedList());
         return sortFilter(run, "/usr/bin/sort \"$@\"; touch -d @1 dir.lst");
       },
       "\n", "* * ERROR * * dir.lst was changed during the sort - not rewritten", Then::title},
      {"directoryInUse",
       [&](BatchRun& run) {
         run.write("dir.lst", unsortedList());
         const platform::HandleResult lock = host.lockDirectory(run.path("").string());
         EXPECT_TRUE(lock.ok());
         if (lock.ok()) locks.push_back(lock.value());
         return std::string();
       },
       "\n", "* * ERROR * * Another run is sorting in this directory - list unchanged",
       Then::title},
      {"backupDoesNotMatchMarker",
       [](BatchRun& run) {
         run.write("dir.lst", unsortedList());
         run.write("dir-lst.old", sortedList().substr(96));
         run.write("dir-lst.mrk", "readfil5 is rewriting dir.lst in place\nbackup-size " +
                                      std::to_string(sortedList().size()) + "\n");
         return std::string();
       },
       "\n", "* * ERROR * * dir-lst.old does not match the marker - nothing changed", Then::title},
      {"notRegularFile",
       [](BatchRun& run) {
         run.write("dir.lst", unsortedList());
         std::filesystem::create_symlink(run.outside("elsewhere"), run.path("sortdir3"));
         return std::string();
       },
       "\nn\n", "* * ERROR * * sortdir3 is not a regular file - left as it is", Then::question},
      {"sortOutOfOrder",
       [](BatchRun& run) {
         run.write("dir.lst", unsortedList());
         return sortFilter(run, "/usr/bin/sort \"$@\" | tac");
       },
       "\n", "* * ERROR * * The sort filter returned lines out of order - list unchanged",
       Then::title},
      {"dirFileNotBackedUp",
       [](BatchRun& run) {
         run.write("dir.lst", unsortedList());
         run.write("dir", "the old listing\r\n");
         std::filesystem::create_directory(run.path("dir.old"));
         return std::string();
       },
       "\ny\ny\n", "* * ERROR * * dir could not be backed up as dir.old - left as it is",
       Then::neither},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatchRun run;
    const std::string environment = c.prepare(run);
    const auto result = run.run(c.answers, environment);
    for (int lock : locks) host.close(lock);
    locks.clear();
    EXPECT_EQ(result.status, 0);
    // The message stands alone on its row: nothing of the longer sentence
    // about the backup before it shows after its end.
    EXPECT_EQ(result.screen.row(23), "    " + c.message);
    switch (c.then) {
      case Then::title:
        EXPECT_EQ(result.screen.row(10), kNamePromptRow + "*Break*");
        EXPECT_EQ(result.screen.row(12), "");
        break;
      case Then::question:
        EXPECT_EQ(result.screen.row(10), kNamePromptRow + " dir");
        EXPECT_EQ(result.screen.row(12), kPrintQuestionRow + "n");
        break;
      case Then::neither:
        EXPECT_EQ(result.screen.row(10), kNamePromptRow + " dir");
        EXPECT_EQ(result.screen.row(12), std::string(26, ' ') + "Writing new dir.lst");
        break;
    }
  }
}

}  // namespace
}  // namespace whole_program
