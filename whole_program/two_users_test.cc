// The real binary in a directory that two users share (mode 1777, as /tmp):
// the files one user leaves there are never used, emptied or obeyed by the
// other's runs. Root makes the other user's files; the runs are nobody's,
// through setpriv.

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/posix_host_files.h"
#include "test_support/whole_program/batch_run_test_support.h"

namespace whole_program {
namespace {

namespace fs = std::filesystem;
using test_support::listRecord;

class TwoUsersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as two users needs root";
    if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is not installed";
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "there is no user nobody";
    nobodyUser_ = nobody->pw_uid;
    nobodyGroup_ = nobody->pw_gid;
    // The program's directory is shared; the scratch one around it only
    // needs to let nobody through.
    ASSERT_EQ(::chmod(run.outside("").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(run.path("").c_str(), 01777), 0);
    run.runCopyOthersMayReach();
  }

  // A file as nobody's own runs (or nobody by hand) leave it.
  void writeAsNobody(const std::string& name, const std::string& bytes, mode_t mode = 0644) {
    run.write(name, bytes);
    ASSERT_EQ(::chown(run.path(name).c_str(), nobodyUser_, nobodyGroup_), 0);
    ASSERT_EQ(::chmod(run.path(name).c_str(), mode), 0);
  }
  // A file the other user (root here) put there.
  void writeAsOther(const std::string& name, const std::string& bytes, mode_t mode = 0644) {
    run.write(name, bytes);
    ASSERT_EQ(::chmod(run.path(name).c_str(), mode), 0);
  }

  BatchRun::Result runAsNobody(std::string_view answers) {
    const std::string asNobody = "setpriv --reuid=" + std::to_string(nobodyUser_) +
                                 " --regid=" + std::to_string(nobodyGroup_) + " --clear-groups";
    return run.run(answers, "", asNobody);
  }

  platform::FileInfo infoOf(const std::string& name) {
    platform::FileInfo info;
    EXPECT_TRUE(host.pathInfo(run.path(name).string(), info).ok());
    return info;
  }

  // A marker as readfil5 writes it for dir.lst, its backup's size and which
  // files the list and the backup are.
  std::string markerFor(std::int64_t backupSize, const platform::FileInfo& list,
                        const platform::FileInfo& backup) {
    return "readfil5 is rewriting dir.lst in place; its old order is in dir-lst.old.\n"
           "The next sort of dir.lst puts that back first. Delete this file only if\n"
           "you have put dir.lst right yourself.\n"
           "backup-size " +
           std::to_string(backupSize) + "\nlist-file " + std::to_string(list.device) + " " +
           std::to_string(list.inode) + "\nbackup-file " + std::to_string(backup.device) + " " +
           std::to_string(backup.inode) + "\n";
  }

  BatchRun run;
  platform::PosixHostFiles host;

 private:
  uid_t nobodyUser_ = 0;
  gid_t nobodyGroup_ = 0;
};

const std::string kList =
    listRecord("", "", "charlie") + listRecord("", "", "bravo") + listRecord("", "", "alpha");

// The other user made a work file writable by all before the sort, to write
// into it while the sort uses it. It cannot be removed in a sticky directory:
// the sort stops before it reads or writes anything, naming the file and whose
// it is, and leaves it as it is.
TEST_F(TwoUsersTest, AnotherUsersWorkFileStopsTheSortBeforeAnything) {
  for (const char* name : {"sortdir", "sortdir4"}) {
    SCOPED_TRACE(name);
    for (const std::string& left : run.names()) fs::remove(run.path(left));
    writeAsNobody("dir.lst", kList);
    writeAsOther(name, "the other user's\r\n", 0666);
    const BatchRun::Result result = runAsNobody("\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.screen.row(23),
              "    * * ERROR * * " + std::string(name) + " belongs to root - list unchanged");
    EXPECT_EQ(run.read("dir.lst"), kList);
    EXPECT_EQ(run.read(name), "the other user's\r\n");
    EXPECT_EQ(run.names(), (std::vector<std::string>{"dir.lst", name}));
  }
}

// The list's owner edited the list since an old backup was made; the other
// user writes a marker that describes the list and the backup exactly. It is
// not obeyed: the run names it and whose it is, and the list, the backup and
// the marker stay as they are, run after run.
TEST_F(TwoUsersTest, AnotherUsersMarkerIsNotObeyed) {
  const std::string edited = listRecord("", "", "edited") + kList;
  writeAsNobody("dir-lst.old", kList);
  writeAsNobody("dir.lst", edited);
  const std::string marker =
      markerFor(static_cast<std::int64_t>(kList.size()), infoOf("dir.lst"), infoOf("dir-lst.old"));
  writeAsOther("dir-lst.mrk", marker);
  for (int run_ = 0; run_ < 2; ++run_) {
    const BatchRun::Result result = runAsNobody("\n");
    EXPECT_EQ(result.screen.row(23), "    * * ERROR * * dir-lst.mrk belongs to root - not obeyed");
    EXPECT_EQ(run.read("dir.lst"), edited);
    EXPECT_EQ(run.read("dir-lst.old"), kList);
    EXPECT_EQ(run.read("dir-lst.mrk"), marker);
  }
}

// A marker of the user's own that others may write, or one that names
// another backup than the one beside the list, is not obeyed either.
TEST_F(TwoUsersTest, AMarkerOthersMayWriteOrForAnotherBackupIsNotObeyed) {
  struct Case {
    const char* what;
    mode_t mode;
    bool anotherBackup;
    std::string row23;
  } cases[] = {
      {"group may write it", 0664, false,
       "    * * ERROR * * dir-lst.mrk of nobody can be written by others - not obeyed"},
      {"all may write it", 0666, false,
       "    * * ERROR * * dir-lst.mrk of nobody can be written by others - not obeyed"},
      {"it names another backup", 0644, true,
       "    * * ERROR * * dir-lst.old does not match the marker - nothing changed"},
  };
  const std::string half = listRecord("", "", "alpha") + kList.substr(96);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& left : run.names()) fs::remove(run.path(left));
    writeAsNobody("dir-lst.old", kList);
    writeAsNobody("dir.lst", half);
    platform::FileInfo backup = infoOf("dir-lst.old");
    if (c.anotherBackup) {
      writeAsNobody("other", kList);
      backup = infoOf("other");
    }
    const std::string marker =
        markerFor(static_cast<std::int64_t>(kList.size()), infoOf("dir.lst"), backup);
    writeAsNobody("dir-lst.mrk", marker, c.mode);
    const BatchRun::Result result = runAsNobody("\n");
    EXPECT_EQ(result.screen.row(23), c.row23);
    EXPECT_EQ(run.read("dir.lst"), half);
    EXPECT_EQ(run.read("dir-lst.old"), kList);
    EXPECT_EQ(run.read("dir-lst.mrk"), marker);
  }
}

// The same marker of nobody's own, safe from others, is obeyed: the list
// gets its old order back and is sorted, and only the list and its backup
// are left.
TEST_F(TwoUsersTest, TheUsersOwnMarkerIsObeyed) {
  const std::string half = listRecord("", "", "alpha") + kList.substr(96);
  writeAsNobody("dir-lst.old", kList);
  writeAsNobody("dir.lst", half);
  writeAsNobody("dir-lst.mrk", markerFor(static_cast<std::int64_t>(kList.size()), infoOf("dir.lst"),
                                         infoOf("dir-lst.old")));
  const BatchRun::Result result = runAsNobody("\nn\n");
  EXPECT_EQ(result.screen.row(25),
            "    * * The list was put back from its backup after a cut-off rewrite");
  EXPECT_EQ(run.read("dir.lst"), listRecord("", "", "alpha") + listRecord("", "", "bravo") +
                                     listRecord("", "", "charlie"));
  EXPECT_EQ(run.read("dir-lst.old"), kList);
  EXPECT_EQ(run.names(), (std::vector<std::string>{"dir-lst.old", "dir.lst"}));
}

}  // namespace
}  // namespace whole_program
