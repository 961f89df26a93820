// How readfil5-csv reaches a list: read whole under a lock readers share,
// replaced under the locks a sort takes, and refused while a sort holds it
// or its rewrite was cut off, each refusal of its own kind.

#include "app/list_access.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/files/held_lock.h"
#include "test_support/file_bytes.h"
#include "test_support/platform/fake_host_files.h"
#include "test_support/temporary_directory.h"

namespace app {
namespace {

using platform::HostCall;
using platform::HostFailure;
using std::chrono::milliseconds;

class ListAccessTest : public ::testing::Test {
 protected:
  ListAccessTest() { test_support::writeFile(list(), kList); }
  std::string list() const { return scratch.file("dir.lst"); }
  std::string readWhole(ListToRead& reading) {
    std::string bytes;
    char piece[64];
    for (;;) {
      const platform::CountResult got = reading.read(piece, sizeof piece);
      if (!got.ok() || got.value() == 0) return bytes;
      bytes.append(piece, static_cast<std::size_t>(got.value()));
    }
  }
  // Whether a sort could take the list file's lock now.
  bool aSortCouldStart() {
    platform::HeldLock sort;
    return sort.takeFile(host, list()).ok();
  }

  const std::string kList = std::string(96, 'a') + std::string(96, 'b');
  test_support::TemporaryDirectory scratch;
  platform::FakeHostFiles host;
};

TEST_F(ListAccessTest, AListIsReadWholeWhileNoSortMayStart) {
  {
    ListToRead reading(host);
    reading.open(list(), milliseconds(0));
    EXPECT_EQ(reading.size(), static_cast<std::int64_t>(kList.size()));
    EXPECT_FALSE(aSortCouldStart());
    ListToRead another(host);
    another.open(list(), milliseconds(0));  // readers share the list
    EXPECT_EQ(readWhole(reading), kList);
    EXPECT_EQ(readWhole(another), kList);
  }
  EXPECT_TRUE(aSortCouldStart());
}

// Another file put in the list's place between the open and the lock (a sort
// that put the list back) is the list now: that one is read.
TEST_F(ListAccessTest, AListReplacedMeanwhileIsReadAnew) {
  host.beforeCall(HostCall::shareLockFile, "dir.lst", [&] {
    test_support::writeFile(scratch.file("new"), "the list now");
    std::filesystem::rename(scratch.file("new"), list());
  });
  ListToRead reading(host);
  reading.open(list(), milliseconds(2000));
  EXPECT_EQ(readWhole(reading), "the list now");
  EXPECT_EQ(host.countOf(HostCall::openInput), 2);
}

TEST_F(ListAccessTest, EachRefusalOfAListToRead) {
  const struct {
    const char* what;
    std::function<void()> setUp;
    std::string path;
    std::string message;  // the text of the failure thrown
  } cases[] = {
      {"a missing list", {}, "nosuch.lst", "cannot open nosuch.lst: No such file or directory"},
      {"one the host refuses",
       [&] { host.failCall(HostCall::openInput, HostFailure::accessRefused); }, "dir.lst",
       "cannot open dir.lst: Permission denied"},
      {"standard input that cannot be looked at",
       [&] { host.failCall(HostCall::handleInfo, HostFailure::deviceError); }, "-",
       "cannot read standard input: Input/output error"},
      {"a directory", [&] { std::filesystem::create_directory(scratch.file("folder")); }, "folder",
       "cannot open folder: Is a directory"},
  };
  scratch.enter();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.setUp) c.setUp();
    ListToRead reading(host);
    try {
      reading.open(c.path, milliseconds(0));
      ADD_FAILURE() << "not refused";
    } catch (const FileFailure& failure) {
      EXPECT_EQ(failure.what(), c.message);
    }
  }
}

// While a sort holds the list, or its rewrite was cut off, it is neither read
// nor replaced; the refusal names the list.
TEST_F(ListAccessTest, NotWhileASortHoldsItNorAfterOneWasCutOff) {
  const std::function<void()> reach[] = {
      [&] {
        ListToRead reading(host);
        reading.open(list(), milliseconds(0));
      },
      [&] { ListReplacement replacement(host, list(), milliseconds(0)); },
  };
  for (const auto& reachTheList : reach) {
    {
      platform::HeldLock sort;
      ASSERT_TRUE(sort.takeFile(host, list()).ok());
      try {
        reachTheList();
        ADD_FAILURE() << "not refused while a sort holds the list";
      } catch (const HeldByReadfil5& held) {
        EXPECT_EQ(held.what(), list());
      }
    }
    test_support::writeFile(scratch.file("dir-lst.mrk"),
                            "readfil5 is rewriting dir.lst in place\nbackup-size 192\n");
    try {
      reachTheList();
      ADD_FAILURE() << "not refused after a cut-off rewrite";
    } catch (const RewriteWasCutOff& cutOff) {
      EXPECT_EQ(cutOff.what(), list());
    }
    std::filesystem::remove(scratch.file("dir-lst.mrk"));
    EXPECT_NO_THROW(reachTheList());
  }
}

// A replacement holds what a sort of the list would hold, and, right before
// the new list goes in, the file that stands there then.
TEST_F(ListAccessTest, AReplacementHoldsTheListAgainstASort) {
  {
    ListReplacement replacement(host, list(), milliseconds(0));
    EXPECT_FALSE(aSortCouldStart());
    platform::HeldLock directory;
    EXPECT_EQ(directory.takeDirectory(host, scratch.path()).failure(), HostFailure::heldByAnother);
    test_support::writeFile(scratch.file("new"), "another list");
    std::filesystem::rename(scratch.file("new"), list());
    EXPECT_TRUE(aSortCouldStart());  // the new file is not held yet
    replacement.holdWhatStandsThere();
    EXPECT_FALSE(aSortCouldStart());
  }
  EXPECT_TRUE(aSortCouldStart());
}

}  // namespace
}  // namespace app
