#include "sorting/list_recovery.h"

#include <gtest/gtest.h>

#include "sorting/rewrite_marker.h"
#include "test_support/sorting/sort_test_support.h"
#include "test_support/temporary_directory.h"

namespace sorting {
namespace {

using errors::raisedError;

using test_support::readFile;
using test_support::writeFile;

class ListRecoveryTest : public TemporaryDirectoryTest {
 protected:
  // The marker a rewrite of the list at `list` (named NAME.lst) as it is now
  // leaves beside it.
  void mark(std::int64_t backupSize, const std::string& list = "./dir.lst") {
    platform::FileInfo info;
    host.pathInfo(list, info);
    const std::string stem = list.substr(0, list.size() - 4);
    const std::string name = stem.substr(stem.rfind('/') + 1);
    platform::FileInfo backup;
    host.pathInfo(stem + "-lst.old", backup);
    writeMarker(host, stem + "-lst.mrk",
                markerText(name + ".lst", name + "-lst.old", backupSize, {info.device, info.inode},
                           {backup.device, backup.inode}));
  }
  bool undo() { return undoInterruptedRewrite(host, "dir", "dir.lst", "./dir.lst"); }

  platform::FakeHostFiles host;
};

TEST_F(ListRecoveryTest, WithoutAMarkerNothingHappens) {
  writeFile("dir.lst", "half");
  writeFile("dir-lst.old", "something else");
  EXPECT_FALSE(undo());
  EXPECT_EQ(readFile("dir.lst"), "half");
}

// Whatever the cut-off rewrite left (a list half rewritten, one grown by a
// partial record made whole, one gone), the list gets the backup's bytes back
// and the marker goes.
TEST_F(ListRecoveryTest, TheListGetsItsBackupBackAndTheMarkerGoes) {
  const std::string old = std::string(96 * 3, 'o') + "partial";
  for (const std::optional<std::string>& left :
       {std::optional<std::string>(std::string(96, 'n') + old.substr(96)),
        std::optional<std::string>(std::string(96 * 4, 'n')), std::optional<std::string>()}) {
    writeFile("dir-lst.old", old);
    std::filesystem::remove("dir.lst");
    if (left) writeFile("dir.lst", *left);
    mark(static_cast<std::int64_t>(old.size()));
    EXPECT_TRUE(undo());
    EXPECT_EQ(readFile("dir.lst"), old);
    EXPECT_EQ(readFile("dir-lst.old"), old);
    EXPECT_EQ(directoryNames(), (std::vector<std::string>{"dir-lst.old", "dir.lst"}));
  }
}

TEST_F(ListRecoveryTest, ALinkedListIsPutBackWhereItLeads) {
  writeFile("real", "half rewrite");
  std::filesystem::create_symlink("real", "dir.lst");
  writeFile("dir-lst.old", "the old list");
  mark(12);
  EXPECT_TRUE(undo());
  EXPECT_TRUE(std::filesystem::is_symlink("dir.lst"));
  EXPECT_EQ(readFile("real"), "the old list");
}

// A backup that is not the one the marker describes is not trusted: the list,
// the backup and the marker stay as they are, for the user to look at.
TEST_F(ListRecoveryTest, ABackupThatDoesNotMatchTheMarkerIsNotUsed) {
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"other size",
       [&] {
         writeFile("dir-lst.old", "older");
         mark(12);
       }},
      {"no backup", [&] { mark(12); }},
      {"unreadable marker", [&] { writeFile("dir-lst.mrk", "scrambled"); }},
      {"backup is a link",
       [&] {
         writeFile("elsewhere", "the old list");
         std::filesystem::create_symlink("elsewhere", "dir-lst.old");
         mark(12);
       }},
      {"another file of the backup's size in its place",
       [&] {
         writeFile("dir-lst.old", "the old list");
         mark(12);
         writeFile("elsewhere", "not the list");
         std::filesystem::rename("elsewhere", "dir-lst.old");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"dir-lst.old", "dir-lst.mrk", "elsewhere"}) {
      std::filesystem::remove(name);
    }
    writeFile("dir.lst", "half");
    c.make();
    const std::string marker = readFile("dir-lst.mrk");
    const errors::RaisedError error = raisedError([&] { undo(); });
    EXPECT_EQ(error.code, base::ErrorCode::backupDoesNotMatchMarker);
    EXPECT_EQ(error.subject, "dir-lst.old");
    EXPECT_EQ(readFile("dir.lst"), "half");
    EXPECT_EQ(readFile("dir-lst.mrk"), marker);
  }
}

// A marker is obeyed only when this user's runs can have left it: a regular
// file of this user or of the list's owner that no one else may write. Any
// other is named with whose it is and left as it is, with the list and the
// backup, even when it describes them exactly.
TEST_F(ListRecoveryTest, AMarkerThisUsersRunsCannotHaveLeftIsNotObeyed) {
  namespace fs = std::filesystem;
  const auto ownedBy = [this](const std::string& ending, std::uint32_t owner) {
    host.alterInfo(ending, [owner](platform::FileInfo& info) { info.owner = owner; });
  };
  const std::string me = host.userName(host.currentUser());
  const std::string other = host.userName(4242);
  struct Case {
    const char* what;
    std::function<void(platform::FakeHostFiles&)> arrange;
    std::string subject;  // empty: obeyed
  };
  const std::vector<Case> cases = {
      {"another user's", [&](platform::FakeHostFiles&) { ownedBy("/dir-lst.mrk", 4242); },
       "dir-lst.mrk belongs to " + other},
      {"group may write it",
       [](platform::FakeHostFiles&) {
         fs::permissions("dir-lst.mrk", fs::perms::group_write, fs::perm_options::add);
       },
       "dir-lst.mrk of " + me + " can be written by others"},
      {"others may write it",
       [](platform::FakeHostFiles&) {
         fs::permissions("dir-lst.mrk", fs::perms::others_write, fs::perm_options::add);
       },
       "dir-lst.mrk of " + me + " can be written by others"},
      {"a link to a marker",
       [](platform::FakeHostFiles&) {
         fs::rename("dir-lst.mrk", "real.mrk");
         fs::create_symlink("real.mrk", "dir-lst.mrk");
       },
       "dir-lst.mrk is not a regular file"},
      {"the list owner's",
       [&](platform::FakeHostFiles&) {
         ownedBy("/dir-lst.mrk", 4242);
         ownedBy("/dir.lst", 4242);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"dir-lst.mrk", "real.mrk"}) fs::remove(name);
    host = platform::FakeHostFiles();
    writeFile("dir.lst", "half rewrite");
    writeFile("dir-lst.old", "the old list");
    mark(12);
    c.arrange(host);
    if (c.subject.empty()) {
      EXPECT_TRUE(undo());
      EXPECT_EQ(readFile("dir.lst"), "the old list");
      continue;
    }
    const errors::RaisedError error = raisedError([&] { undo(); });
    EXPECT_EQ(error.code, base::ErrorCode::markerNotTrusted);
    EXPECT_EQ(error.subject, c.subject);
    EXPECT_EQ(readFile("dir.lst"), "half rewrite");
    EXPECT_EQ(readFile("dir-lst.old"), "the old list");
    EXPECT_TRUE(fs::exists(fs::symlink_status("dir-lst.mrk")));
  }
}

// A list that the cut-off rewrite cannot have left (another file put in its
// place, records added or taken away since) holds what its writer put there:
// nothing is put back over it, and the marker stays for the user to look at.
TEST_F(ListRecoveryTest, AListChangedSinceTheCutOffIsNotOverwritten) {
  const std::string old = std::string(96 * 3, 'o');
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"replaced by another file",
       [&] {
         writeFile("new", std::string(96 * 3, 'e'));
         std::filesystem::rename("new", "dir.lst");
       }},
      {"a record added", [&] { writeFile("dir.lst", std::string(96 * 4, 'e')); }},
      {"a record taken away", [&] { writeFile("dir.lst", std::string(96 * 2, 'e')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("dir-lst.old", old);
    writeFile("dir.lst", std::string(96, 'n') + old.substr(96));
    mark(static_cast<std::int64_t>(old.size()));
    c.change();
    const std::string changed = readFile("dir.lst");
    const errors::RaisedError error = raisedError([&] { undo(); });
    EXPECT_EQ(error.code, base::ErrorCode::backupDoesNotMatchMarker);
    EXPECT_EQ(error.subject, "dir.lst");
    EXPECT_EQ(readFile("dir.lst"), changed);
    EXPECT_EQ(readFile("dir-lst.old"), old);
    EXPECT_TRUE(std::filesystem::exists("dir-lst.mrk"));
  }
}

// The rewrite was cut off while the list was reached as lists/dir.lst; this
// run reaches the same file by another name. The file's note leads to the
// marker, and the list gets its backup back from beside that marker.
TEST_F(ListRecoveryTest, ARewriteCutOffUnderAnotherNameIsUndoneThroughTheListsNote) {
  std::filesystem::create_directory("lists");
  writeFile("lists/dir.lst", "half rewrite");
  writeFile("lists/dir-lst.old", "the old list");
  mark(12, "./lists/dir.lst");
  noteMarkerOnList(host, "./lists/dir.lst", "./lists/dir-lst.mrk");
  std::string note;
  if (!host.fileNote("./lists/dir.lst", "readfil5.rewrite-marker", note).ok()) {
    GTEST_SKIP() << "this file system keeps no notes";
  }
  std::filesystem::create_symlink("lists/dir.lst", "link.lst");
  std::filesystem::create_hard_link("lists/dir.lst", "hard.lst");

  // Under its own name the marker is not there; through the note it is.
  EXPECT_FALSE(undoInterruptedRewrite(host, "hard", "hard.lst", "./hard.lst"));
  EXPECT_TRUE(undoRewriteCutOffElsewhere(host, "hard.lst", "./hard.lst"));
  EXPECT_EQ(readFile("lists/dir.lst"), "the old list");
  EXPECT_FALSE(std::filesystem::exists("lists/dir-lst.mrk"));
  EXPECT_EQ(markerNotedOnList(host, "./link.lst"), "");
  EXPECT_FALSE(undoRewriteCutOffElsewhere(host, "link.lst", "./link.lst"));
}

// A note whose marker is gone (the rewrite ended, the marker was deleted by
// hand), that names something this program never writes, or whose marker is
// another file's (a copy of the list took the note along) or names no file,
// is dropped, and the list is left to sort as it is.
TEST_F(ListRecoveryTest, ANoteWithoutThisListsMarkerIsDropped) {
  writeFile("dir.lst", "a list");
  std::filesystem::create_directory("elsewhere");
  writeFile("elsewhere/other.lst", "a list");
  writeFile("elsewhere/other-lst.old", "the old list");
  mark(6, "./elsewhere/other.lst");
  writeFile("elsewhere/bare-lst.old", "a list");
  writeFile("elsewhere/bare-lst.mrk", "readfil5 is rewriting bare.lst\nbackup-size 6\n");
  std::filesystem::create_directory("elsewhere/folder-lst.mrk");
  const std::string there = std::filesystem::absolute("elsewhere").string();
  for (const std::string& noted : {std::string("/nowhere/dir-lst.mrk"), std::string("/etc/passwd"),
                                   std::string("relative-lst.mrk"), there + "/other-lst.mrk",
                                   there + "/bare-lst.mrk", there + "/folder-lst.mrk"}) {
    SCOPED_TRACE(noted);
    if (!host.setFileNote("./dir.lst", "readfil5.rewrite-marker", noted).ok()) {
      GTEST_SKIP() << "this file system keeps no notes";
    }
    EXPECT_FALSE(undoRewriteCutOffElsewhere(host, "dir.lst", "./dir.lst"));
    EXPECT_EQ(markerNotedOnList(host, "./dir.lst"), "");
    EXPECT_EQ(readFile("dir.lst"), "a list");
  }
  // The other list's marker is still there for that list.
  EXPECT_TRUE(std::filesystem::exists("elsewhere/other-lst.mrk"));
}

// Putting the list back fails part-way: the marker stays, so the next run
// tries again from the same backup.
TEST_F(ListRecoveryTest, AFailureWhilePuttingBackLeavesTheMarker) {
  writeFile("dir.lst", "half rewrite");
  writeFile("dir-lst.old", "the old list");
  mark(12);
  host.failCall(platform::HostCall::sync, platform::HostFailure::deviceError);
  EXPECT_EQ(raisedError([&] { undo(); }).code, base::ErrorCode::deviceIoError);
  EXPECT_TRUE(std::filesystem::exists("dir-lst.mrk"));
  EXPECT_TRUE(undo());
  EXPECT_EQ(readFile("dir.lst"), "the old list");
}

TEST(RewriteMarker, TheTextRecordsTheBackupsSizeAndReadsBack) {
  const std::string text = markerText("lists/music.lst", "lists/music-lst.old", 9600,
                                      {2049, 18446744073709551615u}, {2050, 7});
  EXPECT_EQ(text,
            "readfil5 is rewriting lists/music.lst in place; its old order is in "
            "lists/music-lst.old.\nThe next sort of lists/music.lst puts that back first. "
            "Delete this file only if\nyou have put lists/music.lst right yourself.\n"
            "backup-size 9600\nlist-file 2049 18446744073709551615\nbackup-file 2050 7\n");
  test_support::TemporaryDirectory directory;
  directory.enter();
  platform::FakeHostFiles host;
  writeMarker(host, "./m", text);
  const MarkerFound found = readMarker(host, "./m");
  EXPECT_TRUE(found.present);
  EXPECT_EQ(found.backupSize, 9600);
  EXPECT_EQ(found.listFile, (FileIdentity{2049, 18446744073709551615u}));
  EXPECT_EQ(found.backupFile, (FileIdentity{2050, 7}));
  EXPECT_FALSE(std::filesystem::exists("./m.new"));
  removeMarker(host, "./m");
  EXPECT_FALSE(readMarker(host, "./m").present);
}

// The marker is on the disk or not at all: a failing step leaves no marker
// (nothing is rewritten then) and no half-written file.
TEST(RewriteMarker, AFailedWriteLeavesNoMarker) {
  test_support::TemporaryDirectory directory;
  directory.enter();
  for (platform::HostCall call : {platform::HostCall::createNew, platform::HostCall::write,
                                  platform::HostCall::sync, platform::HostCall::rename}) {
    platform::FakeHostFiles host;
    host.failCall(call, platform::HostFailure::diskFull);
    EXPECT_NE(raisedError([&] { writeMarker(host, "./m", "text"); }).code, base::ErrorCode::none);
    EXPECT_FALSE(std::filesystem::exists("./m"));
    EXPECT_FALSE(std::filesystem::exists("./m.new"));
  }
}

}  // namespace
}  // namespace sorting
