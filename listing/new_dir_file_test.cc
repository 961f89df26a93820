#include "listing/new_dir_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console/print_items.h"
#include "files/host_name.h"
#include "files/record_file.h"
#include "files/text_file_target.h"
#include "listing/dir_file_lock.h"
#include "listing/dir_lines.h"
#include "platform/files/posix_host_files.h"
#include "test_support/errors/error_codes.h"
#include "test_support/file_bytes.h"
#include "test_support/platform/fake_host_files.h"
#include "test_support/temporary_directory.h"

namespace listing {
namespace {

namespace fs = std::filesystem;
using base::ErrorCode;
using platform::HostCall;
using platform::HostFailure;

constexpr files::FileNumber kNumber = 2;
constexpr files::FileNumber kList = 1;
const std::string kEarlier = "THE EARLIER LISTING\r\n";

class NewDirFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory.enter();
    test_support::writeFile("dir", kEarlier);
    test_support::writeFile("books.lst", "");
  }

  // Opens the new DIR file as the print offer does, with the list it is
  // made of open as file 1.
  ErrorCode open() {
    return errors::raisedCode([&] {
      if (!table.isOpen(kList)) files::openRecordFile(table, "books.lst", kList);
      openNewDirFile(table, run, kNumber, kList);
    });
  }
  void write(std::string_view text) {
    files::TextFileTarget file(table, kNumber);
    console::printText(file, text, console::PrintSeparator::endOfLine);
  }
  ErrorCode putInPlace() {
    return errors::raisedCode([&] { putNewDirFileInPlace(table, run); });
  }
  static std::vector<std::string> names() {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(".")) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  test_support::TemporaryDirectory directory;
  platform::FakeHostFiles host;
  files::OpenFileTable table{host};
  steps::RunState run;
};

mode_t modeOf(const std::string& path) {
  struct stat status;
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// However much of the listing was written, "dir" keeps the earlier one until
// the new one is complete; then the new one is "dir", with the earlier one's
// permissions, and nothing else is left.
TEST_F(NewDirFileTest, TheNewListingTakesThePlaceOfDirOnlyWhenComplete) {
  ASSERT_EQ(::chmod("dir", 0640), 0);
  ASSERT_EQ(::chmod("books.lst", 0666), 0);
  ASSERT_EQ(open(), ErrorCode::none);
  EXPECT_EQ(table.entry(kNumber)->fullPath(), files::resolveName(host, "dir").fullPath.dosPath);
  for (int line = 0; line < 100; ++line) write("A LINE OF THE NEW LISTING");
  EXPECT_EQ(modeOf(run.newDirFilePath), 0600u);
  EXPECT_EQ(test_support::readFile("dir"), kEarlier);
  EXPECT_EQ(names(), (std::vector<std::string>{"books.lst", "dir", "dir.readfil5-new"}));

  ASSERT_EQ(putInPlace(), ErrorCode::none);
  EXPECT_EQ(test_support::readFile("dir").size(), 100u * 27);
  EXPECT_EQ(fs::status("dir").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(names(), (std::vector<std::string>{"books.lst", "dir"}));
  EXPECT_FALSE(table.isOpen(kNumber));
  EXPECT_TRUE(run.newDirFilePath.empty());
}

// From the opening to the renaming, the run holds the earlier DIR file's
// lock, which readfil5-dir asks for before it reads or replaces it; a listing
// put in place or discarded lets go of it.
TEST_F(NewDirFileTest, TheDirFilesLockIsHeldWhileTheListingIsPending) {
  platform::PosixHostFiles other;
  DirFileLock reader(other);
  for (const bool complete : {true, false}) {
    SCOPED_TRACE(complete);
    ASSERT_EQ(open(), ErrorCode::none);
    EXPECT_EQ(reader.take("dir", std::chrono::milliseconds(0)),
              DirFileLock::Outcome::heldByAnother);
    write("A LISTING");
    if (complete) {
      ASSERT_EQ(putInPlace(), ErrorCode::none);
    } else {
      table.closeAllFiles();
      discardNewDirFile(host, run);
    }
    EXPECT_EQ(reader.take("dir", std::chrono::milliseconds(0)), DirFileLock::Outcome::held);
    reader.release();
  }
}

TEST_F(NewDirFileTest, AListingNotCompletedIsDiscardedAndDirStaysAsItWas) {
  ASSERT_EQ(open(), ErrorCode::none);
  write("HALF A LISTING");
  table.closeAllFiles();
  discardNewDirFile(host, run);
  EXPECT_EQ(test_support::readFile("dir"), kEarlier);
  EXPECT_EQ(names(), (std::vector<std::string>{"books.lst", "dir"}));
}

// Without an earlier "dir" the listing gets the access of the list it is
// made of: a private list gives a private listing. Whatever access it ends
// with, it is private while it is written.
TEST_F(NewDirFileTest, WithoutAnEarlierDirTheListingBecomesDirWithTheListsAccess) {
  const mode_t mask = ::umask(022);
  struct Case {
    mode_t list;
    mode_t dir;
  } cases[] = {{0600, 0600}, {0644, 0644}, {0640, 0640}, {0444, 0644}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    fs::remove("dir");
    ASSERT_EQ(::chmod("books.lst", c.list), 0);
    ASSERT_EQ(open(), ErrorCode::none);
    EXPECT_FALSE(fs::exists("dir"));
    write("THE FIRST LISTING");
    EXPECT_EQ(modeOf(run.newDirFilePath), 0600u);
    ASSERT_EQ(putInPlace(), ErrorCode::none);
    EXPECT_EQ(test_support::readFile("dir"), "THE FIRST LISTING\r\n");
    EXPECT_EQ(modeOf("dir"), c.dir);
  }
  ::umask(mask);
}

// The opening fails as an opening of "dir" for writing would, and leaves
// nothing behind.
TEST_F(NewDirFileTest, TheOpeningFailsAsAnOpeningOfDirWould) {
  struct Case {
    const char* what;
    HostCall call;
    HostFailure failure;
    const char* pathPart;
    ErrorCode code;
  } cases[] = {
      {"a dir that may not be written", HostCall::openExisting, HostFailure::accessRefused, "/dir",
       ErrorCode::pathFileAccessError},
      {"a drive not ready", HostCall::openExisting, HostFailure::notReady, "/dir",
       ErrorCode::diskNotReady},
      {"no room for a new entry", HostCall::createNew, HostFailure::diskFull, "dir.readfil5",
       ErrorCode::tooManyFiles},
      {"a directory that may not be written", HostCall::createNew, HostFailure::accessRefused,
       "dir.readfil5", ErrorCode::pathFileAccessError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.failCall(c.call, c.failure, 0, 1, c.pathPart);
    EXPECT_EQ(open(), c.code);
    EXPECT_FALSE(table.isOpen(kNumber));
    EXPECT_EQ(names(), (std::vector<std::string>{"books.lst", "dir"}));
    EXPECT_EQ(test_support::readFile("dir"), kEarlier);
  }
  fs::remove("dir");
  fs::create_directory("dir");
  EXPECT_EQ(open(), ErrorCode::pathFileAccessError);
}

// A step of putting the listing in place that fails leaves "dir" either as
// the earlier listing or as the whole new one, never anything between.
TEST_F(NewDirFileTest, AFailurePuttingItInPlaceLeavesAWholeListing) {
  std::string complete;
  for (int line = 0; line < 40; ++line) complete += "A LINE OF THE NEW LISTING\r\n";
  for (HostCall call : {HostCall::write, HostCall::setPermissions, HostCall::sync, HostCall::rename,
                        HostCall::syncDirectory}) {
    SCOPED_TRACE(static_cast<int>(call));
    test_support::writeFile("dir", kEarlier);
    ASSERT_EQ(open(), ErrorCode::none);
    for (int line = 0; line < 40; ++line) write("A LINE OF THE NEW LISTING");
    host.failCall(call, HostFailure::deviceError);
    EXPECT_NE(putInPlace(), ErrorCode::none);
    table.closeAllFiles();
    discardNewDirFile(host, run);
    const std::string dir = test_support::readFile("dir");
    EXPECT_TRUE(dir == kEarlier || (call == HostCall::syncDirectory && dir == complete));
    EXPECT_EQ(names(), (std::vector<std::string>{"books.lst", "dir"}));
  }
}

// What runs cut off left beside "dir" goes; whatever is not surely such a
// leftover stays: another content, another kind of file, a second name, a
// file a run still holds.
TEST_F(NewDirFileTest, OnlyLeftoversOfCutOffRunsAreRemoved) {
  const std::string listing = boxTopLine() + "\r\n" + std::string(430, 'x');
  test_support::writeFile("dir.readfil5-new", listing);
  test_support::writeFile("dir.readfil5-new-2", "");
  test_support::writeFile("dir.readfil5-new-17", boxTopLine().substr(0, 30));
  test_support::writeFile("dir.readfil5-new-3", "my own notes");
  test_support::writeFile("dir.readfil5-newer", "");
  test_support::writeFile("dir.readfil5-new-02", "");
  test_support::writeFile("linked", "");
  fs::create_hard_link("linked", "dir.readfil5-new-4");
  fs::create_symlink("dir", "dir.readfil5-new-5");
  test_support::writeFile("dir.readfil5-new-6", "");
  const platform::HandleResult held = host.lockFile("dir.readfil5-new-6");
  ASSERT_TRUE(held.ok());

  removeLeftoverDirFiles(host, "./dir");
  EXPECT_EQ(names(), (std::vector<std::string>{"books.lst", "dir", "dir.readfil5-new-02",
                                               "dir.readfil5-new-3", "dir.readfil5-new-4",
                                               "dir.readfil5-new-5", "dir.readfil5-new-6",
                                               "dir.readfil5-newer", "linked"}));
  EXPECT_EQ(test_support::readFile("dir"), kEarlier);
  host.close(held.value());
}

// A name another user holds, or another run, is not taken over: the new
// listing goes under the next name.
TEST_F(NewDirFileTest, ANameTakenByAnotherRunOrUserIsPassedBy) {
  test_support::writeFile("dir.readfil5-new", "");
  const platform::HandleResult held = host.lockFile("dir.readfil5-new");
  ASSERT_TRUE(held.ok());
  test_support::writeFile("dir.readfil5-new-2", "someone else's");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown("dir.readfil5-new-2", 65534, 65534), 0);
  }
  ASSERT_EQ(open(), ErrorCode::none);
  EXPECT_EQ(run.newDirFilePath, "./dir.readfil5-new-3");
  write("THE NEW LISTING");
  ASSERT_EQ(putInPlace(), ErrorCode::none);
  EXPECT_EQ(test_support::readFile("dir"), "THE NEW LISTING\r\n");
  EXPECT_EQ(test_support::readFile("dir.readfil5-new-2"), "someone else's");
  EXPECT_TRUE(fs::exists("dir.readfil5-new"));
  host.close(held.value());
}

// A run that finds a leftover under the first name takes that name again.
TEST_F(NewDirFileTest, ALeftoverUnderTheFirstNameMakesWay) {
  test_support::writeFile("dir.readfil5-new", "");
  ASSERT_EQ(open(), ErrorCode::none);
  EXPECT_EQ(run.newDirFilePath, "./dir.readfil5-new");
}

TEST(NewDirFileName, TheNamesItMayGet) {
  for (const char* name : {"dir.readfil5-new", "dir.readfil5-new-2", "dir.readfil5-new-99"}) {
    EXPECT_TRUE(isNewDirFileName(name)) << name;
  }
  for (const char* name :
       {"dir.readfil5-new-", "dir.readfil5-new-1x", "dir.readfil5-new-100", "dir.readfil5-new-05",
        "DIR.READFIL5-NEW", "dir.readfil5-newer", "dir"}) {
    EXPECT_FALSE(isNewDirFileName(name)) << name;
  }
}

}  // namespace
}  // namespace listing
