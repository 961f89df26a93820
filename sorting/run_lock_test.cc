#include "sorting/run_lock.h"

#include <gtest/gtest.h>

#include "test_support/file_bytes.h"
#include "test_support/sorting/sort_test_support.h"
#include "test_support/temporary_directory.h"

namespace sorting {
namespace {

using errors::raisedError;

class RunLockTest : public TemporaryDirectoryTest {
 protected:
  platform::FakeHostFiles host;
};

TEST_F(RunLockTest, ASecondRunInTheDirectoryIsRefusedUntilTheFirstLetsGo) {
  RunLock first(host);
  RunLock second(host);
  first.acquire("./dir.lst");
  first.acquire("./dir.lst");  // held already: nothing changes
  EXPECT_TRUE(first.held());
  EXPECT_EQ(raisedError([&] { second.acquire("./other.lst"); }).code,
            base::ErrorCode::directoryInUse);
  EXPECT_FALSE(second.held());
  first.release();
  second.acquire("./other.lst");
  EXPECT_TRUE(second.held());
}

// A list in another directory: its directory is locked too, so a run started
// there on the same list is refused, and a refused run holds no lock at all.
TEST_F(RunLockTest, TheListsOwnDirectoryIsLockedToo) {
  std::filesystem::create_directory("lists");
  const std::string list = std::filesystem::absolute("lists/music.lst").string();
  RunLock here(host);
  here.acquire("./lists/music.lst");
  test_support::TemporaryDirectory elsewhere;
  elsewhere.enter();
  RunLock there(host);
  EXPECT_EQ(raisedError([&] { there.acquire(list); }).code, base::ErrorCode::directoryInUse);
  EXPECT_FALSE(there.held());
  RunLock another(host);
  another.acquire("./x.lst");  // the refused run let this directory go again
  another.release();
  here.release();
  there.acquire(list);
  EXPECT_TRUE(there.held());
}

// The same list reached by other names in other directories: a link to it, a
// hard link. Neither directory is the other's, but the file is one.
TEST_F(RunLockTest, TheListFileIsLockedWhateverNameReachesIt) {
  test_support::writeFile("dir.lst", "a list");
  const std::filesystem::path list = std::filesystem::absolute("dir.lst");
  RunLock here(host);
  here.acquire("./dir.lst");
  test_support::TemporaryDirectory elsewhere;
  elsewhere.enter();
  std::filesystem::create_symlink(list, "link.lst");
  std::filesystem::create_hard_link(list, "hard.lst");
  test_support::writeFile("own.lst", "another list");
  for (const char* name : {"./link.lst", "./hard.lst"}) {
    SCOPED_TRACE(name);
    RunLock there(host);
    EXPECT_EQ(raisedError([&] { there.acquire(name); }).code, base::ErrorCode::directoryInUse);
    EXPECT_FALSE(there.held());
  }
  RunLock other(host);
  other.acquire("./own.lst");  // another list in that directory goes ahead
  EXPECT_TRUE(other.held());
}

TEST_F(RunLockTest, AHostThatCannotLockLetsTheRunGoOn) {
  host.failCall(platform::HostCall::lockDirectory, platform::HostFailure::other, 0, 0);
  RunLock lock(host);
  EXPECT_NO_THROW(lock.acquire("./dir.lst"));
}

// What a conversion holds while it replaces a list: the list's directory and
// the list file, not the current directory, where another list may be sorted.
TEST_F(RunLockTest, TheLocksOfAListAloneLeaveTheCurrentDirectoryFree) {
  std::filesystem::create_directory("lists");
  test_support::writeFile("lists/music.lst", "a list");
  RunLock list(host);
  list.acquireList("./lists/music.lst");
  platform::FileInfo music;
  platform::FileInfo other;
  ASSERT_TRUE(host.pathInfo("./lists/music.lst", music).ok());
  EXPECT_TRUE(list.holdsFile(music));
  test_support::writeFile("lists/other.lst", "another list");
  ASSERT_TRUE(host.pathInfo("./lists/other.lst", other).ok());
  EXPECT_FALSE(list.holdsFile(other));

  RunLock here(host);
  here.acquire("./dir.lst");  // a sort of a list in the current directory
  here.release();
  RunLock sort(host);
  EXPECT_EQ(raisedError([&] { sort.acquire("./lists/music.lst"); }).code,
            base::ErrorCode::directoryInUse);
  list.release();
  EXPECT_FALSE(list.holdsFile(music));
  sort.acquire("./lists/music.lst");
  RunLock again(host);
  EXPECT_EQ(raisedError([&] { again.acquireList("./lists/music.lst"); }).code,
            base::ErrorCode::directoryInUse);
}

}  // namespace
}  // namespace sorting
