#include "sorting/backup.h"

#include <gtest/gtest.h>

#include <optional>

#include "sorting/sort_test_support.h"

namespace sorting {
namespace {

using testing::readFile;
using testing::writeFile;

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
  backUpListFile(host, "dir", "dir.lst");
  EXPECT_EQ(readFile("dir-lst.old"), everyByteValue());
  EXPECT_EQ(readFile("dir.lst"), everyByteValue());
}

TEST_F(BackupTest, FindsTheListWhateverItsCaseAndNamesANewBackupAsTyped) {
  writeFile("DIR.LST", "upper");
  backUpListFile(host, "dir", "dir.lst");
  EXPECT_EQ(directoryNames(), (std::vector<std::string>{"DIR.LST", "dir-lst.old"}));
  EXPECT_EQ(readFile("dir-lst.old"), "upper");
}

TEST_F(BackupTest, NamesGoAsTypedWithoutTheFullPathRefusals) {
  std::filesystem::create_directory("sub");
  writeFile("sub/a+b;c.lst", "list");
  backUpListFile(host, "sub/a+b;c", "sub/a+b;c.lst");
  EXPECT_EQ(readFile("sub/a+b;c-lst.old"), "list");
}

TEST_F(BackupTest, FailuresAreSilentAndLeaveAnOlderBackupAlone) {
  writeFile("dir-lst.old", "older");
  EXPECT_NO_THROW(backUpListFile(host, "dir", "dir.lst"));  // no list
  EXPECT_EQ(readFile("dir-lst.old"), "older");
  EXPECT_EQ(directoryNames(), std::vector<std::string>{"dir-lst.old"});

  writeFile("other.lst", "list");
  std::filesystem::create_directory("other-lst.old");
  EXPECT_NO_THROW(backUpListFile(host, "other", "other.lst"));  // no room for it
  EXPECT_NO_THROW(backUpListFile(host, "nosuchdir/x", "nosuchdir/x.lst"));
}

TEST_F(BackupTest, RequireBackupStopsOnlyAListThatCouldBeLost) {
  struct Case {
    const char* what;
    std::optional<std::string> list;
    std::optional<std::string> backup;  // a directory when "<dir>"
    bool raises;
  };
  const Case cases[] = {
      {"same size", "0123456789", "9876543210", false},
      {"missing backup", "0123456789", std::nullopt, true},
      {"short backup", "0123456789", "01234", true},
      {"long backup", "0123456789", "0123456789!", true},
      {"backup is a directory", "0123456789", "<dir>", true},
      {"empty list", "", std::nullopt, false},
      {"missing list", std::nullopt, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("dir.lst");
    std::filesystem::remove_all("dir-lst.old");
    if (c.list) writeFile("dir.lst", *c.list);
    if (c.backup == "<dir>") {
      std::filesystem::create_directory("dir-lst.old");
    } else if (c.backup) {
      writeFile("dir-lst.old", *c.backup);
    }
    const errors::RaisedError error =
        testing::raisedBy([&] { requireBackup(host, "dir", "dir.lst"); });
    EXPECT_EQ(error.code, c.raises ? errors::ErrorCode::backupMissing : errors::ErrorCode::none);
  }
}

}  // namespace
}  // namespace sorting
