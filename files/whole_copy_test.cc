#include "files/whole_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support/file_bytes.h"
#include "test_support/platform/fake_host_files.h"
#include "test_support/temporary_directory.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using platform::HostCall;
using platform::HostFailure;

const std::string kListing = "THE LISTING\r\n";
const std::string kEarlier = "THE EARLIER COPY\r\n";

class WholeCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory.enter();
    test_support::writeFile("dir", kListing);
    test_support::writeFile("dir.old", kEarlier);
  }

  errors::FailureCause copy(const CopySourceCheck& check = {}) {
    return copyWhole(host, "./dir", "dir", "./dir.old", "dir.old", check);
  }
  std::vector<std::string> names() const { return directory.names(); }
  static mode_t modeOf(const std::string& path) {
    struct stat status;
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
  }
  // The copy in progress beside "dir.old", if there is one.
  std::string copyInProgress() const {
    for (const std::string& name : names()) {
      if (name.rfind("dir.old.readfil5-copy-", 0) == 0) return name;
    }
    return {};
  }

  test_support::TemporaryDirectory directory;
  platform::FakeHostFiles host;
};

// The copy takes the source's access, and is private until then, whatever
// the file creation mask: a private "dir" never has a copy others may read.
TEST_F(WholeCopyTest, TheCopyIsWholeWithTheSourcesAccessAndPrivateUntilThen) {
  const mode_t mask = ::umask(0);
  mode_t whileWritten = 0;
  int looks = 0;
  // The second look at the source comes when the bytes are all written.
  host.alterInfo("/dir", [&](platform::FileInfo&) {
    if (++looks == 2) whileWritten = modeOf(copyInProgress());
  });
  // Read as the source, written by its owner only.
  struct Case {
    mode_t source;
    mode_t copy;
  } cases[] = {{0600, 0600}, {0640, 0640}, {0644, 0644}, {0444, 0644}, {0666, 0644}, {0604, 0604}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    test_support::writeFile("dir.old", kEarlier);
    ASSERT_EQ(::chmod("dir", c.source), 0);
    whileWritten = 0;
    looks = 0;
    EXPECT_FALSE(copy().known());
    EXPECT_EQ(whileWritten, 0600u);
    EXPECT_EQ(test_support::readFile("dir.old"), kListing);
    EXPECT_EQ(modeOf("dir.old"), c.copy);
    EXPECT_EQ(names(), (std::vector<std::string>{"dir", "dir.old"}));
  }
  ::umask(mask);
}

// Whatever fails, the earlier copy stays as it was and the new one goes.
TEST_F(WholeCopyTest, AFailedCopyLeavesTheEarlierOneAndNothingElse) {
  struct Case {
    const char* what;
    HostCall call;
    const char* pathPart;
    HostFailure failure;
    std::string cause;
  } cases[] = {
      {"no room for the copy", HostCall::createNew, "dir.old", HostFailure::diskFull,
       "copying dir to dir.old"},
      {"a failing read", HostCall::read, "/dir", HostFailure::deviceError,
       "copying dir to dir.old"},
      {"a full disk", HostCall::write, "dir.old", HostFailure::diskFull, "copying dir to dir.old"},
      {"a short write", HostCall::write, "dir.old", HostFailure::none, "copying dir to dir.old"},
      {"access not given", HostCall::setPermissions, "dir.old", HostFailure::accessRefused,
       "setting the permissions of dir.old"},
      {"a failing sync", HostCall::sync, "dir.old", HostFailure::deviceError,
       "copying dir to dir.old"},
      {"a failing rename", HostCall::rename, "dir.old", HostFailure::accessRefused,
       "copying dir to dir.old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.failure == HostFailure::none) {
      host.shortenTransfer(c.call, 3, 0, 1, c.pathPart);
    } else {
      host.failCall(c.call, c.failure, 0, 1, c.pathPart);
    }
    EXPECT_EQ(copy().operation, c.cause);
    EXPECT_EQ(test_support::readFile("dir.old"), kEarlier);
    EXPECT_EQ(names(), (std::vector<std::string>{"dir", "dir.old"}));
  }
}

// Only a regular file is copied, never one reached through a link, and only
// when the check accepts the file opened; a source written to meanwhile is
// not put in place either.
TEST_F(WholeCopyTest, OnlyTheVeryFileCheckedIsCopied) {
  test_support::writeFile("private", "SOMEONE'S SECRET\r\n");
  fs::remove("dir");
  fs::create_symlink("private", "dir");
  EXPECT_EQ(copy().operation.rfind("opening dir", 0), 0u);
  fs::remove("dir");
  fs::create_directory("dir");
  EXPECT_TRUE(copy().known());
  fs::remove("dir");
  EXPECT_EQ(copy().operation.rfind("opening dir", 0), 0u);
  EXPECT_EQ(test_support::readFile("dir.old"), kEarlier);

  test_support::writeFile("dir", kListing);
  const auto refuse = [](const platform::FileInfo&) { return std::string(" belongs to nobody"); };
  EXPECT_EQ(copy(refuse).operation, "dir belongs to nobody");
  int looks = 0;
  host.alterInfo("/dir", [&](platform::FileInfo& info) {
    if (++looks == 2) info.modifiedNanoseconds += 1;
  });
  EXPECT_EQ(copy().operation, "copying dir to dir.old: dir changed while it was copied");
  EXPECT_EQ(test_support::readFile("dir.old"), kEarlier);
  EXPECT_EQ(names(), (std::vector<std::string>{"dir", "dir.old", "private"}));
}

// Another run's clean-up may come between the making of the new file and its
// lock, and take it for one a cut left behind: the copy is made whole under
// another name all the same, and nothing is left beside dir.old.
TEST_F(WholeCopyTest, ACopyTakenByAnotherRunsCleanUpBeforeItsLockIsMadeAgain) {
  for (const bool cleanUpHoldsTheLock : {false, true}) {
    SCOPED_TRACE(cleanUpHoldsTheLock ? "the clean-up still holds it" : "the clean-up removed it");
    test_support::writeFile("dir.old", kEarlier);
    platform::FakeHostFiles otherRun;
    platform::HandleResult held = HostFailure::other;
    std::string taken;
    host.beforeCall(HostCall::lockFile, "", [&] {
      taken = copyInProgress();
      if (cleanUpHoldsTheLock) {
        // Locked and removed, as the clean-up does, its lock not yet let go.
        held = otherRun.lockFile(taken);
        ASSERT_TRUE(held.ok());
        ASSERT_EQ(::unlink(taken.c_str()), 0);
      } else {
        removeCutOffCopies(otherRun, "./dir.old");
      }
    });
    EXPECT_EQ(copy().operation, "");
    EXPECT_FALSE(taken.empty());
    EXPECT_EQ(test_support::readFile("dir.old"), kListing);
    EXPECT_EQ(names(), (std::vector<std::string>{"dir", "dir.old"}));
    if (held.ok()) otherRun.close(held.value());
  }
}

// What cut-off copies left goes; a copy still being made, another name, a
// second name of a file and anything but a regular file stay.
TEST_F(WholeCopyTest, OnlyCopiesThatWereCutOffAreRemoved) {
  for (const char* name : {"dir.old.readfil5-copy-a1B2c3", "dir.old.readfil5-copy-ZZZZZZ",
                           "dir.old.readfil5-copy-held01", "dir.old.readfil5-copy-long123",
                           "dir.old.readfil5-copy-a-b-c-", "DIR.OLD.readfil5-copy-abcdef",
                           "other.readfil5-copy-abcdef", "linked"}) {
    test_support::writeFile(name, "x");
  }
  fs::create_hard_link("linked", "dir.old.readfil5-copy-linked");
  fs::create_directory("dir.old.readfil5-copy-folder");
  const platform::HandleResult held = host.lockFile("dir.old.readfil5-copy-held01");
  ASSERT_TRUE(held.ok());
  removeCutOffCopies(host, "./dir.old");
  EXPECT_EQ(names(), (std::vector<std::string>{
                         "DIR.OLD.readfil5-copy-abcdef", "dir", "dir.old",
                         "dir.old.readfil5-copy-a-b-c-", "dir.old.readfil5-copy-folder",
                         "dir.old.readfil5-copy-held01", "dir.old.readfil5-copy-linked",
                         "dir.old.readfil5-copy-long123", "linked", "other.readfil5-copy-abcdef"}));
  host.close(held.value());
}

}  // namespace
}  // namespace files
