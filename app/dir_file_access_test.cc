// How readfil5-dir reaches the DIR file: found as readfil5 finds it, opened
// under its lock, and refused with the host's reason, naming it.

#include "app/dir_file_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

class DirFileAccessTest : public ::testing::Test {
 protected:
  DirFileAccessTest() {
    scratch.enter();
    test_support::writeFile(scratch.file("DIR"), kListing);
  }
  const std::string kListing = "\xC9\xCD\xBB\r\n\xC8\xCD\xBC\r\n";
  test_support::TemporaryDirectory scratch;
  platform::FakeHostFiles host;
};

TEST_F(DirFileAccessTest, FoundAsReadfil5FindsItAndReadWhole) {
  OpenDirFile file(host, "dir", milliseconds(0));
  EXPECT_EQ(file.name(), "dir");
  EXPECT_EQ(file.path(), "./DIR");
  EXPECT_EQ(file.info().size, static_cast<std::int64_t>(kListing.size()));
  EXPECT_EQ(file.readAll(), kListing);
  // The lock is let go of once the file is open.
  platform::HeldLock listing;
  EXPECT_TRUE(listing.takeFile(host, "DIR").ok());
}

TEST_F(DirFileAccessTest, EachRefusalNamesTheFile) {
  const struct {
    const char* what;
    std::function<void()> setUp;
    std::string name;
    std::string message;
  } cases[] = {
      {"a missing file", {}, "nosuch", "nosuch: No such file or directory"},
      {"a directory", [] { std::filesystem::create_directory("folder"); }, "folder",
       "folder: Is a directory"},
      {"a pipe", [] { ASSERT_EQ(::mkfifo("pipe", 0600), 0); }, "pipe", "pipe: not a regular file"},
      {"one the host refuses",
       [&] { host.failCall(HostCall::openExisting, HostFailure::accessRefused); }, "dir",
       "dir: Permission denied"},
      {"a name that cannot be shown", {}, "no\x1b[2Jsuch", "no?[2Jsuch: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.setUp) c.setUp();
    try {
      OpenDirFile file(host, c.name, milliseconds(0));
      ADD_FAILURE() << "not refused";
    } catch (const FileFailure& failure) {
      EXPECT_EQ(failure.what(), c.message);
    }
  }
  OpenDirFile file(host, "dir", milliseconds(0));
  host.failCall(HostCall::readAt, HostFailure::deviceError);
  try {
    file.readAll();
    ADD_FAILURE() << "a failed read not told";
  } catch (const FileFailure& failure) {
    EXPECT_EQ(std::string(failure.what()), "dir: Input/output error");
  }
}

// While a listing holds the DIR file's lock for longer than the wait, it is
// not opened: the listing may be about to take its place.
TEST_F(DirFileAccessTest, NotWhileAListingIsWritten) {
  platform::HeldLock listing;
  ASSERT_TRUE(listing.takeFile(host, "DIR").ok());
  try {
    OpenDirFile file(host, "dir", milliseconds(0));
    ADD_FAILURE() << "opened";
  } catch (const HeldByReadfil5& held) {
    EXPECT_EQ(std::string(held.what()), "dir");
  }
}

}  // namespace
}  // namespace app
