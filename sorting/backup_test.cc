#include "sorting/backup.h"

#include <gtest/gtest.h>

#include "platform/background_program.h"
#include "sorting/sort_test_support.h"

namespace sorting {
namespace {

using test_support::raisedError;

using test_support::readFile;
using test_support::writeFile;

class BackupTest : public testing::TemporaryDirectoryTest {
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

}  // namespace
}  // namespace sorting
