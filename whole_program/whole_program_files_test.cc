// The real binary in batch mode on the files users really have: names that
// the name rules cut or fold, old files in other letter cases, leftovers of
// earlier runs, and links, pipes and devices under the names the program
// writes. Each list is either sorted, with its backup beside it, or left
// exactly as it was.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "test_support/platform/background_program.h"
#include "test_support/whole_program/batch_run_test_support.h"

namespace whole_program {
namespace {

namespace fs = std::filesystem;
using test_support::listRecord;

std::string unsortedList(const std::string& tag = "") {
  return listRecord("a3", "b3", "CHARLIE" + tag) + listRecord("a1", "b1", "ALPHA" + tag) +
         listRecord("a2", "b2", "BRAVO" + tag);
}

std::string sortedList(const std::string& tag = "") {
  return listRecord("a1", "b1", "ALPHA" + tag) + listRecord("a2", "b2", "BRAVO" + tag) +
         listRecord("a3", "b3", "CHARLIE" + tag);
}

// Every file of the program's directory, with its bytes (links as "-> target").
std::vector<std::string> snapshot(const BatchRun& run) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(run.path(""))) {
    const std::string name = fs::relative(entry.path(), run.path("")).string();
    if (entry.is_symlink()) {
      files.push_back(name + " -> " + fs::read_symlink(entry.path()).string());
    } else if (entry.is_regular_file()) {
      files.push_back(name + " = " + run.read(name));
    } else {
      files.push_back(name + "/");
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A typed name means one file: the list the opens find is the one sorted, and
// its backup lies beside it. The old list elsewhere, that the host would reach
// by another reading of the name, is never touched.
TEST(WholeProgramFiles, EveryNameMeansTheFileTheOpensFind) {
  struct Case {
    const char* typed;
    std::vector<std::string> directories;
    const char* list;    // where the list is, and so what is sorted
    const char* backup;  // where its backup must be
  } cases[] = {
      {"zz/../lst1", {}, "lst1.lst", "lst1-lst.old"},
      {"abcdefghijk/lst1", {"abcdefgh.ijk"}, "abcdefgh.ijk/lst1.lst", "abcdefgh.ijk/lst1-lst.old"},
      {"sub./x", {"sub"}, "sub/x.lst", "sub/x-lst.old"},
      {"abc.defgh/x", {"abc.def"}, "abc.def/x.lst", "abc.def/x-lst.old"},
      {"longdirname/x", {"longdirn.ame"}, "longdirn.ame/x.lst", "longdirn.ame/x-lst.old"},
      {"LISTS/Music", {"Lists"}, "Lists/music.lst", "Lists/Music-lst.old"},
      {"lnk/../x", {}, "x.lst", "x-lst.old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    BatchRun run;
    for (const std::string& directory : c.directories) fs::create_directories(run.path(directory));
    fs::create_directories(run.path("far/deep"));
    fs::create_directory_symlink("far/deep", run.path("lnk"));
    run.write(c.list, unsortedList());
    // What a host reading of "lnk/../x" would reach instead.
    run.write("far/x.lst", unsortedList("-far"));
    auto result = run.run(std::string(c.typed) + "\nn\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(run.read(c.list), sortedList());
    EXPECT_EQ(run.read(c.backup), unsortedList());
    EXPECT_EQ(run.read("far/x.lst"), unsortedList("-far"));
    EXPECT_FALSE(run.exists("far/x-lst.old"));
    EXPECT_EQ(result.screen.at(23, 9, 5), "Your ");
  }
}

// A name the opens refuse is refused before anything is copied or created.
TEST(WholeProgramFiles, ARefusedNameCopiesAndCreatesNothing) {
  struct Case {
    std::string typed;
    std::string message;  // row 23
  } cases[] = {
      {"d:lst1", "     dont know the error"},
      {"my.list", "         * * Error - invalid file name"},
      {"../../../../../../../../../../../../../../etc/x", "         * * Error - invalid file name"},
      {"nosuch/lst1", "         * * ERROR * * File or pathname not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    BatchRun run;
    run.write("lst1.lst", unsortedList());
    run.write("lst1-lst.old", "an older backup");
    run.write("dir.lst", sortedList());  // what the print offer opens
    const std::vector<std::string> before = snapshot(run);
    auto result = run.run(c.typed + "\nn\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.screen.row(23), c.message);
    EXPECT_EQ(snapshot(run), before);
  }
}

// Old files in other letter cases are the program's files: the DIR file is
// backed up before it is rewritten, and work files of an earlier run are
// replaced, never read back into the list.
TEST(WholeProgramFiles, OldFilesInOtherLetterCasesAreTheProgramsFiles) {
  for (const char* dirName : {"Dir", "DIR"}) {
    SCOPED_TRACE(dirName);
    BatchRun run;
    run.write("dir.lst", unsortedList());
    run.write(dirName, "the old listing\r\n");
    auto result = run.run("\ny\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(run.read("dir.old"), "the old listing\r\n");
    EXPECT_EQ(run.read(dirName).substr(0, 3), "\xC9\xCD\xCD");
    EXPECT_FALSE(run.exists("dir"));
    EXPECT_EQ(result.screen.at(22, 1, 72),
              "  Your Dir new dir file has been printed - the old backed up as dir.old ");
  }

  BatchRun run;
  run.write("dir.lst", unsortedList());
  const std::string foreign = "\"ZULU" + std::string(32, ' ') + "\",\"" + std::string(30, 'f') +
                              "\",\"" + std::string(30, 'f') + "\"\r\n";
  run.write("SORTDIR2", foreign + foreign);
  run.write("SORTDIR3", foreign + foreign + foreign);
  run.write("SortDir4", foreign);
  auto result = run.run("\nn\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(run.read("dir.lst"), sortedList());
  EXPECT_EQ(run.names(), (std::vector<std::string>{"dir-lst.old", "dir.lst"}));
}

// An interpreter that does not carry out "/C text" makes no sort output; one
// an earlier run left is never taken for it.
// A name with a letter beyond ASCII, typed as its code page code (é is 130, as
// a UTF-8 terminal delivers it), finds the list that other programs named in
// UTF-8, and sorts it in place.
TEST(WholeProgramFiles, ALetterBeyondAsciiFindsTheListNamedInUtf8) {
  BatchRun run;
  run.write("caf\xC3\xA9.lst", unsortedList());
  auto result = run.run("caf\x82\nn\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(run.read("caf\xC3\xA9.lst"), sortedList());
  EXPECT_FALSE(run.exists("caf\x82.lst"));
  EXPECT_EQ(result.screen.at(23, 9, 22), "Your caf\xC3\xA9.lst file has");
  // Its backup is named in UTF-8 beside it, as the screen shows it.
  EXPECT_EQ(run.read("caf\xC3\xA9-lst.old"), unsortedList());
}

TEST(WholeProgramFiles, AnOldSortOutputIsNeverTakenForThisRunsOne) {
  for (const char* comspec : {"/bin/true", "/bin/sh"}) {
    SCOPED_TRACE(comspec);
    BatchRun run;
    run.write("dir.lst", unsortedList());
    std::string stale;
    for (const char* key : {"OTHER1", "OTHER2", "OTHER3"}) {
      stale.append("\"").append(key).append(30, ' ').append("\",\"").append(30, 'x');
      stale.append("\",\"").append(30, 'y').append("\"\r\n");
    }
    run.write("sortdir3", stale);
    auto result = run.run("\nn\n", std::string("COMSPEC=") + comspec);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(run.read("dir.lst"), unsortedList());
    EXPECT_EQ(result.screen.row(23), "         * * ERROR * * File or pathname not found");
  }
}

// What stands under a name the program writes: a link is never written
// through (nor removed), a pipe never waited on, and the list is either
// sorted or left as it was.
TEST(WholeProgramFiles, LinksPipesAndDevicesUnderTheProgramsNames) {
  enum class Kind { link, pipe };
  struct Case {
    const char* name;
    bool listSorted;  // the refusal comes after the rewrite
    const char* message;
  } cases[] = {
      {"dir-lst.old", false, "    * * ERROR * * dir-lst.old is not a regular file - left as it is"},
      {"sortdir", false, "    * * ERROR * * sortdir is not a regular file - left as it is"},
      {"sortdir2", false, "    * * ERROR * * sortdir2 is not a regular file - left as it is"},
      {"sortdir3", false, "    * * ERROR * * sortdir3 is not a regular file - left as it is"},
      {"sortdir4", false, "    * * ERROR * * sortdir4 is not a regular file - left as it is"},
      {"dir", true, "    * * ERROR * * dir is not a regular file - left as it is"},
      {"dir.old", true, "    * * ERROR * * dir.old is not a regular file - left as it is"},
  };
  for (const Case& c : cases) {
    for (Kind kind : {Kind::link, Kind::pipe}) {
      SCOPED_TRACE(std::string(c.name) + (kind == Kind::link ? " as a link" : " as a pipe"));
      BatchRun run;
      run.write("dir.lst", unsortedList());
      run.write("dir", "the old listing\r\n");
      fs::remove(run.path(c.name));
      const fs::path precious = run.outside("precious");
      std::ofstream(precious) << "keep";
      if (kind == Kind::link) {
        fs::create_symlink(precious, run.path(c.name));
      } else {
        ASSERT_TRUE(platform::makeNamedPipe(run.path(c.name)));
      }
      auto result = run.run("\nn\n");
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(run.read("dir.lst"), c.listSorted ? sortedList() : unsortedList());
      EXPECT_EQ(BatchRun::readOutside(precious), "keep");
      EXPECT_EQ(result.screen.row(23).substr(0, std::string(c.message).size()), c.message);
      if (kind == Kind::link) {
        EXPECT_TRUE(fs::is_symlink(run.path(c.name)));
      } else {
        EXPECT_TRUE(fs::is_fifo(run.path(c.name)));
      }
    }
  }
}

// The list itself may be a link to a regular file: the file it leads to is
// sorted and the link stays. One that leads to a device, a pipe or nowhere is
// refused before anything is copied.
TEST(WholeProgramFiles, AListThatIsALink) {
  {
    BatchRun run;
    const fs::path real = run.outside("real.lst");
    std::ofstream(real, std::ios::binary) << unsortedList();
    fs::create_symlink(real, run.path("dir.lst"));
    auto result = run.run("\nn\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(fs::is_symlink(run.path("dir.lst")));
    EXPECT_EQ(BatchRun::readOutside(real), sortedList());
    EXPECT_EQ(run.read("dir-lst.old"), unsortedList());
  }
  for (const char* target : {"/dev/zero", "/dev/null", "nowhere"}) {
    SCOPED_TRACE(target);
    BatchRun run;
    fs::create_symlink(target, run.path("dir.lst"));
    auto result = run.run("\nn\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.screen.row(23),
              "    * * ERROR * * dir.lst is not a regular file - left as it is");
    EXPECT_EQ(run.names(), std::vector<std::string>{"dir.lst"});
    EXPECT_FALSE(run.exists("nowhere"));
  }
  BatchRun run;
  ASSERT_TRUE(platform::makeNamedPipe(run.path("dir.lst")));
  auto result = run.run("\nn\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(run.names(), std::vector<std::string>{"dir.lst"});
}

// The earlier DIR file is emptied only once dir.old holds it: a copy cut off
// by a file-size limit, or one kept from happening by a directory, leaves it
// as it was, with a message that says so.
TEST(WholeProgramFiles, AnEarlierDirFileThatWasNotCopiedIsNotEmptied) {
  std::string earlier;
  for (int i = 0; i < 4000; ++i)
    earlier += "an earlier listing, line " + std::to_string(i) + "\r\n";
  for (bool directoryInTheWay : {false, true}) {
    SCOPED_TRACE(directoryInTheWay ? "dir.old is a directory" : "the copy is cut off");
    BatchRun run;
    run.write("dir.lst", unsortedList());
    run.write("dir", earlier);  // about 130 KB
    if (directoryInTheWay) fs::create_directory(run.path("dir.old"));
    auto result = run.run("\ny\ny\n", "", directoryInTheWay ? "" : "ulimit -f 100;");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(run.read("dir.lst"), sortedList());
    EXPECT_EQ(run.read("dir"), earlier);
    EXPECT_EQ(result.screen.at(23, 5, 67),
              "* * ERROR * * dir could not be backed up as dir.old - left as it is");
  }
}

// A file-size limit makes a write come short (disk full), not a signal that
// ends the program; the backup's half-made copy does not stay behind.
TEST(WholeProgramFiles, AFileSizeLimitIsADiskFull) {
  BatchRun run;
  std::string list;
  for (int i = 2000; i > 0; --i) list += listRecord("a", "b", "KEY" + std::to_string(i));
  run.write("dir.lst", list);
  auto result = run.run("\nn\n", "", "ulimit -f 200;");  // 100 KiB; the list is 192 KB
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(run.read("dir.lst"), list);
  EXPECT_EQ(result.screen.row(23).substr(0, 24), "     dont know the error");
  for (const std::string& name : run.names()) {
    EXPECT_TRUE(name == "dir.lst" || name == "sortdir") << name;
  }
  // What the screen cannot tell, the line after the end does.
  EXPECT_EQ(BatchRun::readOutside(run.outside("stderr")),
            "readfil5: writing sortdir: File too large\n");
}

// A list of 8000 records (768 KB).
std::string largeList() {
  std::string list;
  for (int i = 8000; i > 0; --i) list += listRecord("a", "b", "KEY" + std::to_string(i));
  return list;
}

// After the end, standard error names the cause of the run's last failure,
// by the names the user knows; the screen shows what it always showed.
TEST(WholeProgramFiles, TheCauseOfAFullDiskFollowsTheEnd) {
  BatchRun run;
  // A file system of its own, room for the list and its backup but not for
  // the first work file as well.
  if (::geteuid() != 0 ||
      ::mount("tmpfs", run.path("").c_str(), "tmpfs", 0, "size=1700k,mode=0755") != 0) {
    GTEST_SKIP() << "no small file system can be mounted here";
  }
  const std::string list = largeList();
  run.write("dir.lst", list);
  const BatchRun::Result result = run.run("\nn\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.screen.row(23).substr(0, 24), "     dont know the error");
  EXPECT_EQ(BatchRun::readOutside(run.outside("stderr")),
            "readfil5: writing sortdir: No space left on device\n");
  EXPECT_EQ(run.read("dir.lst"), list);
  EXPECT_EQ(::umount(run.path("").c_str()), 0);
}

TEST(WholeProgramFiles, TheCauseOfTheLastFailureFollowsTheEnd) {
  const std::string list = largeList();
  {
    SCOPED_TRACE("a refused access");
    BatchRun run;
    run.write("dir.lst", list);
    // A directory its user may not write in: as root, the program runs as
    // nobody.
    std::string asAnother;
    if (::geteuid() == 0) {
      asAnother = "setpriv --reuid=65534 --regid=65534 --clear-groups";
      run.runCopyOthersMayReach();
    }
    fs::permissions(run.path(""),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const BatchRun::Result result = run.run("\nn\n", asAnother);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.screen.row(23).substr(0, 24), "     dont know the error");
    EXPECT_EQ(BatchRun::readOutside(run.outside("stderr")),
              "readfil5: creating sortdir: Permission denied\n");
    EXPECT_EQ(run.read("dir.lst"), list);
  }
  {
    SCOPED_TRACE("a missing directory");
    BatchRun run;
    const BatchRun::Result result = run.run("nosuch/list\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.screen.at(23, 10, 40), "* * ERROR * * File or pathname not found");
    EXPECT_EQ(BatchRun::readOutside(run.outside("stderr")),
              "readfil5: finding the folder nosuch: No such file or directory\n");
  }
  {
    SCOPED_TRACE("no failure");
    BatchRun run;
    run.write("dir.lst", list);
    EXPECT_EQ(run.run("\nn\n").status, 0);
    EXPECT_EQ(BatchRun::readOutside(run.outside("stderr")), "");
  }
}

// The final screen written into a pipe nobody reads any more: the program
// still ends with status 0.
TEST(WholeProgramFiles, AClosedStandardOutputLeavesStatusZero) {
  BatchRun run;
  run.write("dir.lst", unsortedList());
  const std::string status = run.outside("piped-status").string();
  const std::string command = "cd '" + run.path("").string() +
                              "' && ( sleep 0.3; printf '\\nn\\n' | '" READFIL5_BINARY
                              "'; echo $? > '" +
                              status + "' ) | true";
  ASSERT_NE(std::system(command.c_str()), -1);
  for (int i = 0; i < 100 && !fs::exists(status); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(BatchRun::readOutside(status), "0\n");
  EXPECT_EQ(run.read("dir.lst"), sortedList());
}

}  // namespace
}  // namespace whole_program
