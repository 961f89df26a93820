// The DIR file's lock: one holder at a time, whatever name the file is
// reached by, and nothing to hold where there is no file.

#include "listing/dir_file_lock.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/posix_host_files.h"
#include "test_support/file_bytes.h"
#include "test_support/temporary_directory.h"

namespace listing {
namespace {

using Outcome = DirFileLock::Outcome;
using std::chrono::milliseconds;

TEST(DirFileLock, OneHolderAtATime) {
  test_support::TemporaryDirectory scratch;
  test_support::writeFile(scratch.file("dir"), "listing\r\n");
  std::filesystem::create_symlink("dir", scratch.file("link"));
  platform::PosixHostFiles host;
  DirFileLock first(host);
  DirFileLock second(host);
  EXPECT_EQ(first.take(scratch.file("dir"), milliseconds(0)), Outcome::held);
  EXPECT_EQ(first.take(scratch.file("dir"), milliseconds(0)), Outcome::held);
  EXPECT_EQ(second.take(scratch.file("link"), milliseconds(60)), Outcome::heldByAnother);
  platform::FileInfo info;
  ASSERT_TRUE(host.pathInfo(scratch.file("dir"), info).ok());
  EXPECT_TRUE(first.holds(info));
  EXPECT_FALSE(second.holds(info));
  first.release();
  EXPECT_EQ(second.take(scratch.file("link"), milliseconds(0)), Outcome::held);
  EXPECT_TRUE(second.holds(info));
  // Another file in its place is not the one locked.
  std::filesystem::rename(scratch.file("dir"), scratch.file("old"));
  test_support::writeFile(scratch.file("dir"), "new\r\n");
  ASSERT_TRUE(host.pathInfo(scratch.file("dir"), info).ok());
  EXPECT_FALSE(second.holds(info));
  EXPECT_EQ(first.take(scratch.file("dir"), milliseconds(0)), Outcome::held);
}

TEST(DirFileLock, NothingToHold) {
  test_support::TemporaryDirectory scratch;
  platform::PosixHostFiles host;
  DirFileLock lock(host);
  EXPECT_EQ(lock.take(scratch.file("dir"), milliseconds(0)), Outcome::notPossible);
  EXPECT_EQ(lock.take(scratch.path(), milliseconds(0)), Outcome::notPossible);
  EXPECT_FALSE(lock.held());
}

}  // namespace
}  // namespace listing
