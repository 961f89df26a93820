/*
 * Checks the deletion of a sort's work files against files in a temporary directory. Each test
 * puts files there, runs deleteWorkFiles or removeStaleWorkFile on the table, and checks the names
 * left behind, so that what stays is held to as firmly as what goes. The tests of a failure
 * halfway rest on the fixed order of kWorkFileNames: the files before the failing one are gone,
 * the rest stay.
 */
#include "sorting/work_files.h"

#include <gtest/gtest.h>

#include "files/text_file.h"
#include "test_support/sorting/sort_test_support.h"

namespace sorting {
namespace {

using errors::raisedError;

using test_support::writeFile;

class WorkFilesTest : public TemporaryDirectoryTest {
 protected:
  platform::FakeHostFiles host;  // the real host files, unless a test injects a failure
  // Built on host, so host has to be declared first: members are constructed in the order of their
  // declaration.
  files::OpenFileTable table{host};
};

TEST_F(WorkFilesTest, DeletesTheFourAndNothingElse) {
  for (const char* name : {"sortdir", "sortdir2", "sortdir3", "sortdir4", "sortdi", "sortdir5",
                           "sortdir.lst", "xsortdir"}) {
    writeFile(name, name);
  }
  std::filesystem::permissions("sortdir3", std::filesystem::perms::owner_read);  // read-only counts
  deleteWorkFiles(table);
  EXPECT_EQ(directoryNames(),
            (std::vector<std::string>{"sortdi", "sortdir.lst", "sortdir5", "xsortdir"}));
}

TEST_F(WorkFilesTest, MissingOnesArePassedOverWhileOthersExist) {
  writeFile("sortdir2", "");
  writeFile("sortdir4", "");
  deleteWorkFiles(table);
  EXPECT_TRUE(directoryNames().empty());
}

TEST_F(WorkFilesTest, NamesAreFoundWhateverTheCaseOfTheirLetters) {
  // The opens of "sortdir2" used this file, so it is the work file.
  writeFile("SORTDIR2", "upper");
  deleteWorkFiles(table);
  EXPECT_TRUE(directoryNames().empty());
}

// Earlier runs, or other programs, may have left a work file under several
// spellings of its letters: every one of them goes, and only those.
TEST_F(WorkFilesTest, AStaleWorkFileGoesInEverySpelling) {
  for (const char* name :
       {"sortdir3", "SORTDIR3", "SortDir3", "sortDIR3", "SORTdir3", "sortdir4", "sortdir30"}) {
    writeFile(name, name);
  }
  // Each pass of the loop in this call resolves the name anew and deletes the one spelling it
  // finds: five passes delete here, and a sixth finds nothing and returns.
  removeStaleWorkFile(table, "sortdir3");
  EXPECT_EQ(directoryNames(), (std::vector<std::string>{"sortdir30", "sortdir4"}));
}

TEST_F(WorkFilesTest, NoneExistingRaisesFileNotFoundAndDirectoriesDoNotCount) {
  writeFile("sortdir5", "other");
  EXPECT_EQ(raisedError([&] { deleteWorkFiles(table); }).code, base::ErrorCode::fileNotFound);
  std::filesystem::create_directory("sortdir");
  EXPECT_EQ(raisedError([&] { deleteWorkFiles(table); }).code, base::ErrorCode::fileNotFound);
  writeFile("sortdir3", "");
  // One ordinary file is enough to avoid the error; the directory is passed over.
  deleteWorkFiles(table);
  EXPECT_EQ(directoryNames(), (std::vector<std::string>{"sortdir", "sortdir5"}));
}

TEST_F(WorkFilesTest, AnOpenWorkFileStopsTheWorkThereWithFileAlreadyOpen) {
  for (const char* name : {"sortdir", "sortdir2", "sortdir3", "sortdir4"}) writeFile(name, name);
  files::openWorkFileInput(table, "sortdir3", 1);
  // sortdir and sortdir2 come earlier in the order and are already gone when the open sortdir3
  // raises; sortdir4 is not reached.
  EXPECT_EQ(raisedError([&] { deleteWorkFiles(table); }).code, base::ErrorCode::fileAlreadyOpen);
  EXPECT_EQ(directoryNames(), (std::vector<std::string>{"sortdir3", "sortdir4"}));
}

TEST_F(WorkFilesTest, RefusedDeletionStopsTheWorkThere) {
  struct Case {
    platform::HostFailure failure;
    base::ErrorCode code;
  };
  for (const Case& c :
       {Case{platform::HostFailure::accessRefused, base::ErrorCode::pathFileAccessError},
        Case{platform::HostFailure::other, base::ErrorCode::fileNotFound}}) {
    SCOPED_TRACE(c.failure);
    for (const char* name : {"sortdir", "sortdir2", "sortdir3", "sortdir4"}) writeFile(name, name);
    // The 1 lets one unlink through before the failure: sortdir goes, sortdir2 is refused. The
    // second case then writes all four again.
    host.failCall(platform::HostCall::unlink, c.failure, 1);
    EXPECT_EQ(raisedError([&] { deleteWorkFiles(table); }).code, c.code);
    EXPECT_EQ(directoryNames(), (std::vector<std::string>{"sortdir2", "sortdir3", "sortdir4"}));
  }
}

}  // namespace
}  // namespace sorting
