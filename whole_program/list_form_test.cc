// The real readfil5 with LISTs on its command line, as a script meets it: a
// list named with its .lst, several lists in one run, refused names that say
// which rule they break, exit statuses that tell what happened, outputs that
// cannot be written, and a list this user may only read.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support/whole_program/batch_run_test_support.h"
#include "test_support/whole_program/program_run_test_support.h"

namespace whole_program {
namespace {

namespace fs = std::filesystem;

const std::string& kList = kTwoRecordList;
const std::string& kSorted = kTwoRecordListSorted;

// Each list in turn, whole; one that is refused leaves the others sorted and
// the status 1; its messages name it.
TEST(ListForm, SeveralListsAreSortedOneAfterAnother) {
  ProgramRun run;
  run.write("people.lst", kList);
  run.write("Music.lst", kList);
  ProgramRun::Result result =
      run.run(READFIL5_BINARY, {"--no-dir", "people.lst", "MUSIC.LST"}, "y\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(run.read("people.lst"), kSorted);
  EXPECT_EQ(run.read("Music.lst"), kSorted);
  EXPECT_EQ(run.names(), (std::vector<std::string>{"MUSIC-lst.old", "Music.lst", "people-lst.old",
                                                   "people.lst"}));

  run.write("people.lst", kList);
  run.write("Music.lst", kList);
  result = run.run(READFIL5_BINARY, {"people", "nosuch", "--no-dir", "music"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors,
            "readfil5: nosuch: * * ERROR * * File or pathname not found\n"
            "readfil5: opening nosuch.lst: No such file or directory\n");
  EXPECT_EQ(run.read("people.lst"), kSorted);
  EXPECT_EQ(run.read("Music.lst"), kSorted);
  EXPECT_FALSE(fs::exists(run.path("nosuch.lst")));
  // Each run writes its final screen.
  EXPECT_EQ(BatchScreen(result.output).lineCount(), 3 * 25);
}

// A refused name says which rule it breaks, after the message of the screen;
// for a long one, a link with a short name is the way on, and works.
TEST(ListForm, ARefusedNameSaysWhichRuleItBreaks) {
  const std::string invalid = "readfil5: * * Error - invalid file name\n";
  struct Case {
    std::string argument;
    std::string errors;
  } cases[] = {
      {"customers", invalid +
                        "readfil5: customers: a list's name has at most 8 characters before .lst; "
                        "rename customers.lst, or give it a link with a short name: ln -s "
                        "'customers.lst' short.lst\n"},
      {"Customers.lst", invalid +
                            "readfil5: Customers: a list's name has at most 8 characters before "
                            ".lst; rename Customers.lst, or give it a link with a short name: ln "
                            "-s 'Customers.lst' short.lst\n"},
      {"people.txt",
       invalid + "readfil5: people.txt: a list's name has no dot: it is the file's name without "
                 ".lst\n"},
      // What the shell leaves of *.lst where there is no list.
      {"*.lst", invalid + "readfil5: *: * and ? stand for no names here: name each list in full\n"},
      {"a+b", invalid + "readfil5: a+b: the character '+' is not allowed in a name\n"},
      {"nosuch/people",
       "readfil5: * * ERROR * * File or pathname not found\n"
       "readfil5: finding the folder nosuch: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    ProgramRun run;
    run.write("customers.lst", kList);
    const ProgramRun::Result result = run.run(READFIL5_BINARY, {"--no-dir", c.argument});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(run.names(), std::vector<std::string>{"customers.lst"});
    EXPECT_EQ(run.read("customers.lst"), kList);
  }
  ProgramRun run;
  run.write("customers.lst", kList);
  fs::create_symlink("customers.lst", run.path("short.lst"));
  const ProgramRun::Result result = run.run(READFIL5_BINARY, {"--no-dir", "short"});
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(run.read("customers.lst"), kSorted);
  EXPECT_TRUE(fs::is_symlink(run.path("short.lst")));
}

// 0 done as asked, 1 nothing changed, 2 not understood, 3 sorted but not
// ended as asked.
TEST(ListForm, TheExitStatusSaysWhatHappened) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    bool dirIsAFolder;
    int status;
    std::string list;
  } cases[] = {
      {"sorted", {"--no-dir", "people"}, false, 0, kSorted},
      {"sorted, the DIR file written", {"--dir", "people"}, false, 0, kSorted},
      {"refused", {"--no-dir", "nosuch"}, false, 1, kList},
      {"not understood", {"--no-dir", "--bogus", "people"}, false, 2, kList},
      {"sorted, the DIR file not written", {"--dir", "people"}, true, 3, kSorted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    run.write("people.lst", kList);
    if (c.dirIsAFolder) fs::create_directory(run.path("dir"));
    const ProgramRun::Result result = run.run(READFIL5_BINARY, c.arguments);
    EXPECT_EQ(result.status, c.status) << result.errors;
    EXPECT_EQ(run.read("people.lst"), c.list);
  }
}

// A full or closed standard output is told on standard error, as coreutils
// tell it, and fails the run: 1, or 3 when the list was sorted. Without a
// LIST the status stays 0.
TEST(ListForm, AnOutputThatCannotBeWrittenIsTold) {
  struct Output {
    const char* redirection;
    std::string error;
  } outputs[] = {
      {">/dev/full", "readfil5: write error: No space left on device\n"},
      {">&-", "readfil5: write error: Bad file descriptor\n"},
  };
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string list;
    std::string backup;       // "" when there is none
    std::string before = "";  // what standard error says before the write error
  } cases[] = {
      {{"--help"}, 1, kList, ""},
      {{"-V"}, 1, kList, ""},
      {{"--no-dir", "people"}, 3, kSorted, kList},
      // Told once, for the first run.
      {{"--no-dir", "people.lst", "people"}, 3, kSorted, kSorted},
      {{"--no-dir", "nosuch"},
       1,
       kList,
       "",
       "readfil5: * * ERROR * * File or pathname not found\n"
       "readfil5: opening nosuch.lst: No such file or directory\n"},
      {{}, 0, kSorted, kList},
  };
  for (const Output& output : outputs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(output.redirection) + " " +
                   (c.arguments.empty() ? "" : c.arguments.back()));
      ProgramRun run;
      run.write("people.lst", kList);
      run.redirectOutput(output.redirection);
      const ProgramRun::Result result = run.run(READFIL5_BINARY, c.arguments, "people\nn\n");
      EXPECT_EQ(result.status, c.status);
      EXPECT_EQ(result.errors, c.before + output.error);
      EXPECT_EQ(run.read("people.lst"), c.list);
      // No file took the closed output's place.
      EXPECT_EQ(run.read("people-lst.old"), c.backup);
    }
  }
}

// A closed standard error fails only a run that has something to tell there.
TEST(ListForm, AClosedStandardErrorFailsOnlyARunWithAMessage) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string list;
  } cases[] = {
      {{"--no-dir", "people"}, 0, kSorted},
      {{"--help"}, 0, kList},
      {{"--no-dir", "nosuch"}, 1, kList},
      {{"--no-dir", "nosuch", "people"}, 1, kSorted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    ProgramRun run;
    run.write("people.lst", kList);
    run.redirectErrors("2>&-");
    EXPECT_EQ(run.run(READFIL5_BINARY, c.arguments).status, c.status);
    EXPECT_EQ(run.read("people.lst"), c.list);
  }
}

// A list this user may only read is refused before anything is read, written
// or made: no backup, no work file, the list as it was. As root, the list is
// root's and nobody sorts it; otherwise it is the user's own, without write
// permission.
TEST(ListForm, AListThatMayOnlyBeReadIsRefusedBeforeAnything) {
  ProgramRun run;
  run.write("people.lst", kList);
  std::string program = READFIL5_BINARY;
  std::vector<std::string> arguments = {"--no-dir", "people"};
  if (::geteuid() == 0) {
    if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is not installed";
    fs::permissions(run.path(""), fs::perms::all);
    fs::permissions(run.path("people.lst"), fs::perms::owner_read | fs::perms::owner_write |
                                                fs::perms::group_read | fs::perms::others_read);
    arguments.insert(arguments.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups",
                                         run.programOthersMayReach(READFIL5_BINARY)});
    program = "setpriv";
  } else {
    fs::permissions(run.path("people.lst"),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  const ProgramRun::Result result = run.run(program, arguments);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors,
            "readfil5: * * ERROR * * people.lst can only be read - list unchanged\n"
            "readfil5: opening people.lst for writing: Permission denied\n");
  EXPECT_EQ(run.names(), std::vector<std::string>{"people.lst"});
  EXPECT_EQ(run.read("people.lst"), kList);
}

}  // namespace
}  // namespace whole_program
