#include "sorting/backup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support/platform/background_program.h"
#include "test_support/sorting/sort_test_support.h"

namespace sorting {
namespace {

using errors::raisedError;

using test_support::readFile;
using test_support::writeFile;

class BackupTest : public TemporaryDirectoryTest {
 protected:
  platform::FakeHostFiles host;  // the real host files, unless a test injects a failure
};

std::string everyByteValue() {
  std::string bytes;
  for (int round = 0; round < 3; ++round) {
    for (int code = 0; code < 256; ++code) bytes += static_cast<char>(code);
  }
  return bytes;
}

TEST_F(BackupTest, CopiesByteForByteReplacingALongerOlderBackup) {
  writeFile("dir.lst", everyByteValue());
  writeFile("dir-lst.old", std::string(10000, 'o'));
  const BackupCopy backup = backUpListFile(host, "dir", "./dir.lst");
  EXPECT_TRUE(backup.made);
  EXPECT_EQ(backup.path, "./dir-lst.old");
  EXPECT_EQ(backup.source.size, 768);
  EXPECT_EQ(readFile("dir-lst.old"), everyByteValue());
  EXPECT_EQ(readFile("dir.lst"), everyByteValue());
}

// The backup goes beside the list file, named after the last part of the list
// name; an old one in other letters is the one replaced.
TEST_F(BackupTest, GoesBesideTheListAndReplacesAnOldOneInAnyCase) {
  std::filesystem::create_directory("Lists");
  writeFile("Lists/MUSIC.LST", "list");
  writeFile("Lists/MUSIC-LST.OLD", "older");
  EXPECT_TRUE(backUpListFile(host, "lists/music", "./Lists/MUSIC.LST").made);
  EXPECT_EQ(readFile("Lists/MUSIC-LST.OLD"), "list");
  EXPECT_FALSE(std::filesystem::exists("music-lst.old"));

  writeFile("DIR.LST", "upper");
  EXPECT_TRUE(backUpListFile(host, "dir", "./DIR.LST").made);
  EXPECT_EQ(readFile("dir-lst.old"), "upper");  // a new one takes the case typed
}

TEST_F(BackupTest, FailuresAreSilentAndLeaveAnOlderBackupAlone) {
  writeFile("dir-lst.old", "older");
  BackupCopy backup;
  EXPECT_NO_THROW(backup = backUpListFile(host, "dir", "./dir.lst"));  // no list
  EXPECT_FALSE(backup.made);
  EXPECT_EQ(readFile("dir-lst.old"), "older");
  EXPECT_EQ(directoryNames(), std::vector<std::string>{"dir-lst.old"});

  writeFile("other.lst", "list");
  std::filesystem::create_directory("other-lst.old");
  EXPECT_FALSE(backUpListFile(host, "other", "./other.lst").made);  // no room for it
  host.failCall(platform::HostCall::copyFile, platform::HostFailure::diskFull);
  EXPECT_FALSE(backUpListFile(host, "dir", "./other.lst").made);
  EXPECT_EQ(readFile("dir-lst.old"), "older");
}

// A link, pipe or device under the backup's name is the user's: it is refused
// before anything is copied, and what it leads to stays as it was.
TEST_F(BackupTest, ALinkOrPipeUnderTheBackupsNameIsRefused) {
  writeFile("dir.lst", "list");
  writeFile("precious", "keep");
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"link", [] { std::filesystem::create_symlink("precious", "dir-lst.old"); }},
      {"dangling link", [] { std::filesystem::create_symlink("nowhere", "dir-lst.old"); }},
      {"pipe", [] { ASSERT_TRUE(platform::makeNamedPipe("dir-lst.old")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("dir-lst.old");
    c.make();
    const errors::RaisedError error =
        raisedError([&] { backUpListFile(host, "dir", "./dir.lst"); });
    EXPECT_EQ(error.code, base::ErrorCode::notRegularFile);
    EXPECT_EQ(error.subject, "dir-lst.old");
    EXPECT_EQ(readFile("precious"), "keep");
    EXPECT_FALSE(std::filesystem::exists("nowhere"));
  }
}

// A backup copy cut off (a kill, a power cut) leaves its file in progress
// beside the list; the next sort removes such files of this user's, in any
// letter case, and nothing else, whatever its name looks like.
TEST_F(BackupTest, CopiesInProgressLeftByACutOffRunAreRemoved) {
  namespace fs = std::filesystem;
  writeFile("dir.lst", "the list");
  const std::vector<std::string> leftovers = {"dir-lst.old.readfil5-copy-Ab12Cd",
                                              "DIR-LST.OLD.readfil5-copy-zzzzzz"};
  const std::vector<std::string> kept = {
      "dir-lst.old.readfil5-copy-abc",       // not a name a copy gets
      "dir-lst.old.readfil5-copy-ab.12c",    // nor this
      "dir-lst.old.backup",                  // the user's own
      "music-lst.old.readfil5-copy-Ab12Cd",  // another list's
      "dir-lst.old.readfil5-copy-Theirs",    // another user's
      "dir-lst.old.readfil5-copy-Linked",    // a link
      "dir-lst.old.readfil5-copy-Folder",    // a directory
  };
  for (const std::string& name : leftovers) writeFile(name, "part of a copy");
  for (const std::string& name : kept) {
    if (name.ends_with("Linked")) {
      fs::create_symlink("dir.lst", name);
    } else if (name.ends_with("Folder")) {
      fs::create_directory(name);
    } else {
      writeFile(name, "keep");
    }
  }
  host.alterInfo("-Theirs", [](platform::FileInfo& info) { info.owner = 4242; });
  removeBackupLeftovers(host, "dir", "./dir.lst");
  std::vector<std::string> expected = kept;
  expected.push_back("dir.lst");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(directoryNames(), expected);
}

}  // namespace
}  // namespace sorting
