// Two users in a directory they share (mode 1777, as /tmp). A list that only
// its owner may read has, at no stage of a run, a copy that the other user
// may read, whatever the file creation mask; and a "dir" that the other user
// swaps for a link to the first user's private file, over and over while the
// first one's runs go on, never brings that file into dir.old. Root makes the
// files; the runs are those of two ordinary users, through setpriv, of a copy
// of the binary that both may reach.

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "test_support/platform/background_program.h"
#include "test_support/process_group.h"
#include "test_support/temporary_directory.h"
#include "test_support/whole_program/batch_run_test_support.h"
#include "test_support/whole_program/reachable_program.h"
#include "test_support/whole_program/run_moments_test_support.h"

namespace whole_program {
namespace {

namespace fs = std::filesystem;
using test_support::listRecord;

struct User {
  uid_t uid = 0;
  gid_t gid = 0;
  std::string asThisUser;  // the setpriv command that acts as the user
};

std::optional<User> userNamed(const char* name) {
  const passwd* entry = ::getpwnam(name);
  if (entry == nullptr) return std::nullopt;
  User user{entry->pw_uid, entry->pw_gid, ""};
  user.asThisUser = "setpriv --reuid=" + std::to_string(user.uid) +
                    " --regid=" + std::to_string(user.gid) + " --clear-groups";
  return user;
}

void writeScript(const fs::path& path, const std::string& text) {
  test_support::writeFile(path, "#!/bin/sh\n" + text);
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
}

class PrivateListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as two users needs root";
    if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is not installed";
    const std::optional<User> owner = userNamed("cloudsdk");
    const std::optional<User> other = userNamed("nobody");
    if (!owner || !other) GTEST_SKIP() << "the users cloudsdk and nobody are needed";
    owner_ = *owner;
    other_ = *other;
    ASSERT_EQ(::chmod(run.outside("").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(run.path("").c_str(), 01777), 0);
    // What the users run lies where both may reach it.
    binary_ = copyOthersMayReach(READFIL5_BINARY, programs_.path());
  }

  // A file of `user` in the shared directory.
  void writeAs(const User& user, const std::string& name, const std::string& bytes, mode_t mode) {
    run.write(name, bytes);
    ASSERT_EQ(::chown(run.path(name).c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(::chmod(run.path(name).c_str(), mode), 0);
  }

  // A script that runs the binary as `user` with the usual file creation
  // mask, which would let everyone read what the program makes.
  fs::path programAs(const User& user, const std::string& name) {
    const fs::path script = fs::path(programs_.path()) / name;
    writeScript(script, "umask 022\nexec " + user.asThisUser + " env PATH=/usr/bin:/bin '" +
                            binary_.string() + "'\n");
    return script;
  }

  // The entries of the shared directory that `user` may read, and those
  // whose permissions let anyone but their owner read them.
  std::vector<std::string> readableBy(const User& user) {
    const std::string command =
        "cd '" + run.path("").string() + "' && " + user.asThisUser +
        " sh -c 'for f in * .[!.]*; do [ -f \"$f\" ] && cat -- \"$f\" > /dev/null 2>&1 && "
        "printf \"%s\\n\" \"$f\"; done; exit 0' > '" +
        run.outside("readable").string() + "' 2> /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> names;
    const std::string text = BatchRun::readOutside(run.outside("readable"));
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      names.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return names;
  }
  std::vector<std::string> openToOthers() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(run.path(""))) {
      struct stat status;
      if (::lstat(entry.path().c_str(), &status) == 0 && (status.st_mode & 077) != 0) {
        names.push_back(entry.path().filename().string());
      }
    }
    return names;
  }

  BatchRun run;
  test_support::TemporaryDirectory programs_;
  fs::path binary_;
  User owner_;
  User other_;
};

// The names in the shared directory now, a copy in progress by the part of
// its name before its random letters.
std::set<std::string> namesIn(const fs::path& directory) {
  std::set<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    const std::size_t copy = name.find(".readfil5-copy-");
    if (copy != std::string::npos) name = name.substr(0, copy) + ".readfil5-copy-";
    names.insert(name);
  }
  return names;
}

std::string privateList() {
  std::string list;
  for (int i = 0; i < 100000; ++i) {
    const std::string number = std::to_string(i * 7919 % 100000);
    list += listRecord("private " + number, "of cloudsdk", "KEY " + number);
  }
  return list;
}

// The run is stopped, it and everything it started, each time a file
// appears or goes in the shared directory: the other user may read none of
// its files then, and none of them is open to anyone but its owner. First a
// run that writes the first DIR file, then one that keeps a large earlier
// DIR file in dir.old and writes a new one.
TEST_F(PrivateListTest, APrivateListHasNoCopyAnotherUserMayReadAtAnyStage) {
  const std::string list = privateList();
  writeAs(owner_, "dir.lst", list, 0600);
  std::string earlierDir;
  while (earlierDir.size() < (16u << 20)) earlierDir += "\xBA A PRIVATE EARLIER LISTING \xBA\r\n";
  const fs::path program = programAs(owner_, "readfil5-as-owner");
  StageTally tally("stops", {{"sortdir", 1},
                             {"sortdir2", 1},
                             {"sortdir3", 1},
                             {"sortdir4", 1},
                             {"dir-lst.mrk", 1},
                             {"dir.readfil5-new", 2},
                             {"dir.old.readfil5-copy-", 1}});
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("run " + std::to_string(round));
    if (round == 2) writeAs(owner_, "dir", earlierDir, 0600);
    run.write("../answers", "\ny\n");
    platform::BackgroundProgram running(program.string(), run.path(""), run.outside("answers"));
    std::set<std::string> seen = namesIn(run.path(""));
    while (running.running()) {
      const std::set<std::string> now = namesIn(run.path(""));
      if (now == seen) {
        ::usleep(50);
        continue;
      }
      test_support::stopProcessTree(running.pid());
      for (const std::string& name : namesIn(run.path(""))) {
        if (!seen.count(name)) tally.count(name);
      }
      seen = namesIn(run.path(""));
      EXPECT_EQ(readableBy(other_), std::vector<std::string>{});
      EXPECT_EQ(openToOthers(), std::vector<std::string>{});
      for (int child : test_support::descendantsOf(running.pid())) ::kill(child, SIGCONT);
      running.sendSignal(SIGCONT);
    }
    EXPECT_TRUE(running.wait().exitedWith(0));
    EXPECT_EQ(readableBy(other_), std::vector<std::string>{});
    EXPECT_EQ(openToOthers(), std::vector<std::string>{});
    EXPECT_EQ(readableBy(owner_),
              (round == 1 ? std::vector<std::string>{"dir", "dir-lst.old", "dir.lst"}
                          : std::vector<std::string>{"dir", "dir-lst.old", "dir.lst", "dir.old"}));
  }
  EXPECT_TRUE(run.read("dir.old") == earlierDir);
  tally.check();
}

// While one user's runs go on, the other swaps "dir" between a file of his
// own and a link to a file that only the first user may read, as fast as he
// can. The first user's dir.old is the earlier one, or a copy of the other
// user's file where the list is his; never the private file. Each case 60
// runs.
TEST_F(PrivateListTest, ADirSwappedForALinkNeverBringsAnotherFileIntoDirOld) {
  const std::string secret = "THE PRIVATE FILE OF CLOUDSDK\r\n";
  const std::string earlier = "THE EARLIER DIR.OLD OF CLOUDSDK\r\n";
  const std::string others = "THE DIR OF NOBODY\r\n";
  const fs::path home = run.outside("home");
  fs::create_directory(home);
  ASSERT_EQ(::chown(home.c_str(), owner_.uid, owner_.gid), 0);
  ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
  test_support::writeFile(home / "secret", secret);
  ASSERT_EQ(::chown((home / "secret").c_str(), owner_.uid, owner_.gid), 0);
  ASSERT_EQ(::chmod((home / "secret").c_str(), 0600), 0);
  const fs::path program = programAs(owner_, "readfil5-as-owner");
  const fs::path swapper = fs::path(programs_.path()) / "swap-dir";
  writeScript(swapper, "exec " + other_.asThisUser +
                           " sh -c 'while :; do ln -sfn \"$0\" link.new && mv -Tf link.new dir; "
                           "cp own own.new && mv -Tf own.new dir; done' '" +
                           (home / "secret").string() + "'\n");
  const std::string list =
      listRecord("", "", "charlie") + listRecord("", "", "bravo") + listRecord("", "", "alpha");

  constexpr int kRuns = 60;
  struct Case {
    const char* what;
    bool listOfTheOther;
  } cases[] = {{"the other user's list", true}, {"the user's own list", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& left : run.names()) fs::remove(run.path(left));
    if (c.listOfTheOther) {
      writeAs(other_, "dir.lst", list, 0666);
    } else {
      writeAs(owner_, "dir.lst", list, 0600);
    }
    writeAs(owner_, "dir.old", earlier, 0600);
    writeAs(other_, "own", others, 0644);
    writeAs(other_, "dir", others, 0644);
    run.write("../answers", "\nn\n");
    int kept = 0;
    int copied = 0;
    int another = 0;
    {
      platform::BackgroundProgram swapping(swapper.string(), run.path(""), "/dev/null");
      for (int i = 0; i < kRuns; ++i) {
        platform::BackgroundProgram victim(program.string(), run.path(""), run.outside("answers"));
        EXPECT_TRUE(victim.wait().exitedWith(0));
        const std::string backup = run.read("dir.old");
        if (backup == earlier) {
          ++kept;
        } else if (backup == others) {
          ++copied;
        } else {
          ++another;
          ADD_FAILURE() << "dir.old holds " << backup;
        }
      }
      for (int child : test_support::descendantsOf(swapping.pid())) ::kill(child, SIGKILL);
      swapping.kill();
      swapping.wait();
    }
    struct stat status;
    ASSERT_EQ(::stat(run.path("dir.old").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, owner_.uid);
    // Another user's "dir" is copied only from the owner of the list.
    if (!c.listOfTheOther) {
      EXPECT_EQ(copied, 0);
    }
    std::printf(
        "%s, %d runs while dir was swapped: dir.old kept %d, a copy of the real dir %d, "
        "another file %d\n",
        c.what, kRuns, kept, copied, another);
  }
}

}  // namespace
}  // namespace whole_program
