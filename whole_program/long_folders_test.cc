// The real binary with lists in folders named as people name them: long
// names with blanks and digits, relative and absolute, typed at the title
// prompt and given on the command line; and two folders of one short form.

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

// Folders under the program's directory, each holding people.lst.
const std::vector<std::string> kFolders = {"Documents", "My Lists", "address-lists-2026",
                                           "Lists 2026/Q1 people"};

// The names a user gives for those lists, and the folder each means; "@"
// stands for the program's directory as an absolute path (itself below
// folders of long names).
struct Name {
  std::string name;
  std::string folder;
  bool typedToo = true;  // false: a name only the command line takes
};
const std::vector<Name> kNames = {
    {"Documents/people", "Documents"},
    {"documents/people.lst", "Documents", false},
    {"My Lists/people", "My Lists"},
    {"@/My Lists/people", "My Lists"},
    {"address-lists-2026/people", "address-lists-2026"},
    {"@/ADDRESS-LISTS-2026/people", "address-lists-2026"},
    {"address-.lis/people", "address-lists-2026"},
    {"lists 2026/Q1 people/people", "Lists 2026/Q1 people"},
    {"Lists 2026/../My Lists/people", "My Lists"},
};

std::string named(const std::string& name, const fs::path& directory) {
  return name[0] == '@' ? directory.string() + name.substr(1) : name;
}

template <typename Run>
void writeLists(const Run& run) {
  for (const std::string& folder : kFolders) {
    fs::create_directories(run.path(folder));
    run.write(folder + "/people.lst", kList);
  }
}

template <typename Run>
void expectSortedIn(const Run& run, const std::string& folder) {
  for (const std::string& other : kFolders) {
    SCOPED_TRACE(other);
    EXPECT_EQ(run.read(other + "/people.lst"), other == folder ? kSorted : kList);
    EXPECT_EQ(fs::exists(run.path(other + "/people-lst.old")), other == folder);
  }
  EXPECT_EQ(run.read(folder + "/people-lst.old"), kList);
}

TEST(LongFolders, ATypedNameFindsItsFoldersHoweverLong) {
  for (const auto& [name, folder, typedToo] : kNames) {
    if (!typedToo) continue;
    SCOPED_TRACE(name);
    BatchRun run;
    writeLists(run);
    const BatchRun::Result result = run.run(named(name, run.path("")) + "\nn\n");
    EXPECT_EQ(result.status, 0);
    expectSortedIn(run, folder);
    // The title screen shows the name as typed, from (10,67) on (a long
    // absolute one scrolls the screen at the end).
    if (name[0] != '@') {
      std::string shown = name;
      shown.resize(14, ' ');
      EXPECT_EQ(result.screen.at(10, 67, 14), shown);
    }
  }
}

TEST(LongFolders, ANameOnTheCommandLineFindsItsFoldersHoweverLong) {
  for (const auto& [name, folder, typedToo] : kNames) {
    SCOPED_TRACE(name);
    ProgramRun run;
    writeLists(run);
    const ProgramRun::Result result =
        run.run(READFIL5_BINARY, {"--no-dir", named(name, run.path(""))});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    expectSortedIn(run, folder);
  }
}

// Two folders whose names cut to one short form: a name that gives only that
// short form is refused, naming both; each is found by its whole name.
TEST(LongFolders, TwoFoldersOfOneShortFormAreNamedBoth) {
  const std::string both = "address-lists may be address-lists-2025 or address-lists-2026";
  {
    SCOPED_TRACE("on the command line");
    ProgramRun run;
    for (const char* folder : {"address-lists-2025", "address-lists-2026"}) {
      fs::create_directory(run.path(folder));
      run.write(std::string(folder) + "/people.lst", kList);
    }
    ProgramRun::Result result = run.run(READFIL5_BINARY, {"--no-dir", "address-lists/people"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "readfil5: * * ERROR * * " + both +
                                 "\nreadfil5: finding address-lists/people.lst: the folders "
                                 "address-lists-2025 and address-lists-2026 both have the short "
                                 "name ADDRESS-.LIS; type the folder's whole name\n");
    for (const char* folder : {"address-lists-2025", "address-lists-2026"}) {
      EXPECT_EQ(run.read(std::string(folder) + "/people.lst"), kList);
    }
    result = run.run(READFIL5_BINARY, {"--no-dir", "address-lists-2025/people"});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(run.read("address-lists-2025/people.lst"), kSorted);
    EXPECT_EQ(run.read("address-lists-2026/people.lst"), kList);
  }
  {
    SCOPED_TRACE("typed: the title screen asks again");
    BatchRun run;
    for (const char* folder : {"address-lists-2025", "address-lists-2026"}) {
      fs::create_directory(run.path(folder));
      run.write(std::string(folder) + "/people.lst", kList);
    }
    const BatchRun::Result result = run.run("ADDRESS-.LIS/people\naddress-lists-2026/people\nn\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(run.read("address-lists-2025/people.lst"), kList);
    EXPECT_EQ(run.read("address-lists-2026/people.lst"), kSorted);
    // The line after the end names the run's last failure.
    EXPECT_EQ(BatchRun::readOutside(run.outside("stderr")),
              "readfil5: finding ADDRESS-.LIS/people.lst: the folders address-lists-2025 and "
              "address-lists-2026 both have the short name ADDRESS-.LIS; type the folder's whole "
              "name\n");
  }
}

}  // namespace
}  // namespace whole_program
