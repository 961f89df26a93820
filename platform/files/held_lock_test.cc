// A held lock: one holder at a time, let go of exactly once, by whichever
// object owns it last.

#include "platform/files/held_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "test_support/file_bytes.h"
#include "test_support/platform/fake_host_files.h"
#include "test_support/temporary_directory.h"

namespace platform {
namespace {

class HeldLockTest : public ::testing::Test {
 protected:
  HeldLockTest() {
    test_support::writeFile(scratch.file("dir"), "listing\r\n");
    test_support::writeFile(scratch.file("other"), "other\r\n");
    std::filesystem::create_symlink("dir", scratch.file("link"));
    std::filesystem::create_directory(scratch.file("folder"));
  }
  FileInfo infoOf(const std::string& name) {
    FileInfo info;
    EXPECT_TRUE(host.pathInfo(scratch.file(name), info).ok());
    return info;
  }

  test_support::TemporaryDirectory scratch;
  FakeHostFiles host;
};

// The second taker is refused while the first holds the lock, whatever name it
// asks by, and gets it once the first has gone.
TEST_F(HeldLockTest, OneHolderAtATime) {
  using Take = HostStatus (HeldLock::*)(HostFiles&, const std::string&);
  const struct {
    const char* what;
    Take take;
    const char* first;
    const char* second;
  } cases[] = {
      {"a file, and a link to it", &HeldLock::takeFile, "dir", "link"},
      {"a directory", &HeldLock::takeDirectory, "folder", "folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HeldLock second;
    {
      HeldLock first;
      ASSERT_TRUE((first.*c.take)(host, scratch.file(c.first)).ok());
      EXPECT_TRUE(first.held());
      EXPECT_TRUE(first.holds(infoOf(c.first)));
      EXPECT_EQ((second.*c.take)(host, scratch.file(c.second)).failure(),
                HostFailure::heldByAnother);
      EXPECT_FALSE(second.held());
      EXPECT_FALSE(second.holds(infoOf(c.first)));
    }
    EXPECT_TRUE((second.*c.take)(host, scratch.file(c.second)).ok());
    EXPECT_TRUE(second.holds(infoOf(c.first)));
  }
}

// Readers share the file; the lock that a sort takes to rewrite it keeps them
// out, and theirs keep the sort out, for as long as any of them holds it.
TEST_F(HeldLockTest, ReadersShareTheFileButNotWithARewrite) {
  HeldLock sort;
  ASSERT_TRUE(sort.takeFile(host, scratch.file("dir")).ok());
  HeldLock first;
  EXPECT_EQ(first.takeSharedFile(host, scratch.file("link")).failure(), HostFailure::heldByAnother);
  EXPECT_FALSE(first.held());
  sort.release();
  ASSERT_TRUE(first.takeSharedFile(host, scratch.file("dir")).ok());
  HeldLock second;
  ASSERT_TRUE(second.takeSharedFile(host, scratch.file("link")).ok());
  EXPECT_TRUE(second.holds(infoOf("dir")));
  EXPECT_EQ(sort.takeFile(host, scratch.file("dir")).failure(), HostFailure::heldByAnother);
  first.release();
  EXPECT_EQ(sort.takeFile(host, scratch.file("link")).failure(), HostFailure::heldByAnother);
  second.release();
  EXPECT_TRUE(sort.takeFile(host, scratch.file("dir")).ok());
}

// A lock moves with its owner and is let go of once: by the last owner, or when
// another lock is moved over it.
TEST_F(HeldLockTest, MovesWithItsOwner) {
  HeldLock other;
  {
    HeldLock taken;
    ASSERT_TRUE(taken.takeFile(host, scratch.file("dir")).ok());
    ASSERT_TRUE(other.takeFile(host, scratch.file("other")).ok());
    HeldLock moved(std::move(taken));
    EXPECT_FALSE(taken.held());
    EXPECT_TRUE(moved.holds(infoOf("dir")));
    host.clearLog();
    other = std::move(moved);
    EXPECT_EQ(host.countOf(HostCall::close), 1);  // the lock of "other"
    EXPECT_TRUE(other.holds(infoOf("dir")));
  }
  EXPECT_EQ(host.countOf(HostCall::close), 1);  // nothing is let go of twice
  HeldLock outside;
  EXPECT_EQ(outside.takeFile(host, scratch.file("dir")).failure(), HostFailure::heldByAnother);
  EXPECT_TRUE(outside.takeFile(host, scratch.file("other")).ok());
  other.release();
  EXPECT_FALSE(other.held());
  EXPECT_TRUE(outside.takeFile(host, scratch.file("dir")).ok());
  EXPECT_EQ(host.countOf(HostCall::close), 3);
}

// Taking a lock lets go of the one held before, even when it is the same file.
TEST_F(HeldLockTest, TakingAgainLetsGoOfTheEarlierLock) {
  HeldLock lock;
  ASSERT_TRUE(lock.takeFile(host, scratch.file("dir")).ok());
  EXPECT_TRUE(lock.takeFile(host, scratch.file("link")).ok());
  EXPECT_TRUE(lock.takeFile(host, scratch.file("other")).ok());
  EXPECT_TRUE(lock.holds(infoOf("other")));
  EXPECT_FALSE(lock.holds(infoOf("dir")));
  HeldLock another;
  EXPECT_TRUE(another.takeFile(host, scratch.file("dir")).ok());
  // A failed take leaves none held.
  EXPECT_FALSE(lock.takeFile(host, scratch.file("missing")).ok());
  EXPECT_FALSE(lock.held());
  EXPECT_TRUE(another.takeFile(host, scratch.file("other")).ok());
}

// What a lock holds is the file it was taken on, not what has its name since.
TEST_F(HeldLockTest, HoldsTheFileItWasTakenOn) {
  HeldLock lock;
  ASSERT_TRUE(lock.takeFile(host, scratch.file("dir")).ok());
  const FileInfo locked = infoOf("dir");
  std::filesystem::rename(scratch.file("dir"), scratch.file("old"));
  test_support::writeFile(scratch.file("dir"), "new\r\n");
  EXPECT_FALSE(lock.holds(infoOf("dir")));
  EXPECT_TRUE(lock.holds(locked));
  FileInfo info;
  EXPECT_TRUE(lock.info(info).ok());
  EXPECT_EQ(info.inode, locked.inode);
}

// Where there is nothing to lock, nothing is held.
TEST_F(HeldLockTest, NothingToHold) {
  const struct {
    const char* what;
    std::function<HostStatus(HeldLock&)> take;
  } cases[] = {
      {"a missing file", [&](HeldLock& l) { return l.takeFile(host, scratch.file("missing")); }},
      {"a directory as a file",
       [&](HeldLock& l) { return l.takeFile(host, scratch.file("folder")); }},
      {"a file as a directory",
       [&](HeldLock& l) { return l.takeDirectory(host, scratch.file("dir")); }},
      {"a directory as a shared file",
       [&](HeldLock& l) { return l.takeSharedFile(host, scratch.file("folder")); }},
      {"a lock the host refuses",
       [&](HeldLock& l) {
         host.failCall(HostCall::lockFile, HostFailure::other);
         return l.takeFile(host, scratch.file("dir"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HeldLock lock;
    EXPECT_FALSE(c.take(lock).ok());
    EXPECT_FALSE(lock.held());
    FileInfo info;
    EXPECT_FALSE(lock.info(info).ok());
    EXPECT_FALSE(lock.holds(infoOf("dir")));
  }
}

}  // namespace
}  // namespace platform
