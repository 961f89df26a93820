#include "listing/dir_backup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "test_support/errors/error_codes.h"
#include "test_support/listing/listing_test_support.h"

namespace listing {
namespace {

namespace fs = std::filesystem;
using base::ErrorCode;

const std::string kEarlier = "THE EARLIER LISTING\r\n";

class DirBackupTest : public ::testing::Test {
 protected:
  ErrorCode backUp(shell::FakeCommandInterpreter& interpreter) {
    return errors::raisedCode([&] { backUpDirFile(world.table, interpreter, "dir.lst"); });
  }

  ListingWorld world;
};

// A copy that leaves anything but the earlier listing in dir.old is refused,
// and "dir" stays as it was for the listing not to empty it.
TEST_F(DirBackupTest, ACopyThatDidNotKeepTheEarlierListingIsRefused) {
  struct Case {
    const char* what;
    shell::FakeCommandInterpreter::Action action;
    ErrorCode code;
  } cases[] = {
      {"the copy", ListingWorld::copyDirBackup, ErrorCode::none},
      {"a command that does nothing", [](std::string_view) {}, ErrorCode::dirFileNotBackedUp},
      {"a copy cut short by a full disk",
       [](std::string_view) { test_support::writeFile("dir.old", kEarlier.substr(0, 5)); },
       ErrorCode::dirFileNotBackedUp},
      {"a directory in the way",
       [](std::string_view) {
         fs::remove("dir.old");
         fs::create_directory("dir.old");
         ListingWorld::copyDirBackup("copy dir dir.old >nul");
       },
       ErrorCode::dirFileNotBackedUp},
      {"a copy in upper case",
       [](std::string_view) {
         fs::remove("dir.old");
         test_support::writeFile("DIR.OLD", kEarlier);
       },
       ErrorCode::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove("DIR.OLD");
    fs::remove_all("dir.old");
    test_support::writeFile("dir", kEarlier);
    // An older backup of the same size does not pass for this one.
    test_support::writeFile("dir.old", std::string(kEarlier.size(), '-'));
    shell::FakeCommandInterpreter interpreter(c.action);
    EXPECT_EQ(backUp(interpreter), c.code);
    EXPECT_EQ(interpreter.commands, std::vector<std::string>{"copy dir dir.old >nul"});
    EXPECT_EQ(test_support::readFile("dir"), kEarlier);
  }
}

// The program's own copy says itself whether it is whole and in place: its
// failure keeps "dir" from being emptied, and "dir.old" is not compared.
TEST_F(DirBackupTest, TheBuiltInCopyTellsWhetherTheEarlierListingIsKept) {
  test_support::writeFile("dir", kEarlier);
  for (bool succeeded : {true, false}) {
    SCOPED_TRACE(succeeded);
    shell::FakeCommandInterpreter interpreter;
    interpreter.outcome = {.statusKnown = true,
                           .succeeded = succeeded,
                           .failure = {succeeded ? "" : "copying dir to dir.old", 28}};
    const errors::RaisedError raised =
        errors::raisedError([&] { backUpDirFile(world.table, interpreter, "dir.lst"); });
    EXPECT_EQ(raised.code, succeeded ? ErrorCode::none : ErrorCode::dirFileNotBackedUp);
    if (!succeeded) {
      EXPECT_EQ(raised.cause, interpreter.outcome.failure);
    }
  }
}

// The copy takes "dir" from this user, or from the owner of the list the
// listing is made of; anyone else's "dir" may stand for a file the user alone
// may read.
TEST_F(DirBackupTest, TheCopyReadsOnlyADirOfThisUserOrOfTheListsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving the list to another user needs root";
  test_support::writeFile("dir", kEarlier);
  test_support::writeFile("dir.lst", "");
  platform::FileInfo list;
  ASSERT_TRUE(world.host.pathInfo("dir.lst", list).ok());
  const std::uint32_t me = world.host.currentUser();
  const std::uint32_t other = me + 4242;
  struct Case {
    std::uint32_t listOwner;
    std::uint32_t dirOwner;
    bool accepted;
  } cases[] = {{me, me, true}, {me, other, false}, {other, other, true}, {other, me, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.listOwner) + " " + std::to_string(c.dirOwner));
    ASSERT_EQ(::chown("dir.lst", c.listOwner, static_cast<gid_t>(-1)), 0);
    shell::FakeCommandInterpreter interpreter;
    ASSERT_EQ(backUp(interpreter), ErrorCode::dirFileNotBackedUp);  // the fake copies nothing
    ASSERT_TRUE(interpreter.copySource);
    platform::FileInfo dir;
    dir.kind = platform::FileKind::regular;
    dir.owner = c.dirOwner;
    const std::string refused = interpreter.copySource(dir);
    EXPECT_EQ(refused.empty(), c.accepted) << refused;
    if (!c.accepted) {
      EXPECT_EQ(refused, " belongs to " + world.host.userName(other));
    }
  }
}

TEST_F(DirBackupTest, WithoutAnEarlierListingThereIsNothingToKeep) {
  shell::FakeCommandInterpreter interpreter;
  EXPECT_EQ(backUp(interpreter), ErrorCode::none);
  EXPECT_EQ(interpreter.commands.size(), 1u);
}

// A link or a pipe under either name is refused before the copy: nothing is
// read or written through it.
TEST_F(DirBackupTest, ALinkUnderEitherNameIsRefusedBeforeTheCopy) {
  test_support::writeFile("elsewhere", "keep");
  for (const char* name : {"dir", "dir.old"}) {
    SCOPED_TRACE(name);
    fs::remove("dir");
    fs::remove("dir.old");
    if (std::string(name) == "dir.old") test_support::writeFile("dir", kEarlier);
    fs::create_symlink("elsewhere", name);
    shell::FakeCommandInterpreter interpreter(ListingWorld::copyDirBackup);
    const errors::RaisedError raised =
        errors::raisedError([&] { backUpDirFile(world.table, interpreter, "dir.lst"); });
    EXPECT_EQ(raised.code, ErrorCode::notRegularFile);
    EXPECT_EQ(raised.subject, name);
    EXPECT_TRUE(interpreter.commands.empty());
    EXPECT_EQ(test_support::readFile("elsewhere"), "keep");
  }
}

// A directory named "dir" holds no listing to keep; the listing's own open
// deals with it.
TEST_F(DirBackupTest, ADirectoryNamedDirHasNothingToKeep) {
  fs::create_directory("dir");
  shell::FakeCommandInterpreter interpreter(ListingWorld::copyDirBackup);
  EXPECT_EQ(backUp(interpreter), ErrorCode::none);
}

}  // namespace
}  // namespace listing
