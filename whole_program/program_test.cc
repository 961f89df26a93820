// Whole runs inside the test process: the program object with a scripted
// terminal, the real shell and sort, and host files that fail on request, for
// the failures that a real disk will not produce on demand.

#include "app/program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/process/posix_child_process.h"
#include "test_support/list_records.h"
#include "test_support/platform/fake_host_files.h"
#include "test_support/platform/fake_power_cut_disk.h"
#include "test_support/platform/fake_terminal.h"
#include "test_support/temporary_directory.h"

namespace whole_program {

using app::Program;
namespace {

std::string record(std::string_view key) {
  return test_support::listRecord("first", "second", key);
}

// The real runner, with a hook that sees each command before it runs.
class WatchedRunner final : public platform::ChildProcessRunner {
 public:
  std::function<void(const std::vector<std::string>&)> beforeRun;
  platform::ChildOutcome run(const std::string& program, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment,
                             const OutputSink& onOutput) override {
    if (beforeRun) beforeRun(arguments);
    return real_.run(program, arguments, environment, onOutput);
  }

 private:
  platform::PosixChildProcessRunner real_;
};

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() { directory.enter(); }

  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(directory.file(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) {
    std::ifstream in(directory.file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string row(int number) const {
    const auto& image = *terminal.lastPresented;
    std::string text;
    for (int column = 1; column <= 80; ++column)
      text += static_cast<char>(image.at(number, column).code);
    return text;
  }
  int run(std::vector<std::string> environment = {"PATH=/usr/bin:/bin"}) {
    Program program(terminal, hostFiles, runner, std::move(environment));
    return program.run();
  }

  test_support::TemporaryDirectory directory;
  platform::FakeTerminal terminal;
  platform::FakeHostFiles hostFiles;
  WatchedRunner runner;
};

// A drive that stays not ready when the print offer opens dir.lst (after the
// sort opened it twice): the offer is tried again twice, then the program ends
// with the message in view.
TEST_F(ProgramTest, ADriveThatStaysNotReadyEndsTheRetriesOfThePrintOffer) {
  write("dir.lst", record("B") + record("A"));
  hostFiles.failCall(platform::HostCall::openExisting, platform::HostFailure::notReady, 2, 0,
                     "dir.lst");
  terminal.typeText("\r");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(read("dir.lst"), record("A") + record("B"));
  EXPECT_EQ(row(23).substr(9, 34), "* * ERROR * * Disk Drive not ready");
  EXPECT_EQ(row(12).find("Do you want"), std::string::npos);
  int opens = 0;
  for (const auto& call : hostFiles.calls()) {
    if (call.path.find("dir.lst") != std::string::npos &&
        (call.call == platform::HostCall::openExisting ||
         call.call == platform::HostCall::createNew)) {
      ++opens;
    }
  }
  EXPECT_EQ(opens, 2 + 3);
  EXPECT_EQ(terminal.finishes, 1);
}

// The drive fails while the DIR file is half written; the offer comes back,
// and "dir.old" still holds the listing from before this run.
TEST_F(ProgramTest, AResumedListingKeepsTheEarlierDirFileInDirOld) {
  std::string list;
  for (char key = 'X'; key >= 'A'; --key) list += record(std::string(1, key));
  write("dir.lst", list);
  write("dir", "previous listing\r\n");
  // The second write into the new DIR file, halfway through the listing.
  hostFiles.failCall(platform::HostCall::write, platform::HostFailure::notReady, 1, 1,
                     "dir.readfil5-new");
  terminal.typeText("\ry\ry\r");
  EXPECT_EQ(run(), 0);
  int listingsBegun = 0;
  for (const auto& call : hostFiles.calls()) {
    if (call.call == platform::HostCall::createNew &&
        call.path.find("dir.readfil5-new") != std::string::npos) {
      ++listingsBegun;
    }
  }
  EXPECT_EQ(listingsBegun, 2);
  EXPECT_EQ(read("dir.old"), "previous listing\r\n");
  const std::string dir = read("dir");
  EXPECT_EQ(dir.substr(0, 1), "\xC9");
  // One whole listing, nothing left of the broken one, and the same listing a
  // run without the failure writes: 24 records pair up in 13 rows of 80
  // characters between the two box lines.
  EXPECT_EQ(dir.size(), 15u * 82u);
  EXPECT_EQ(dir.substr(82, 82).substr(0, 7), "\xBA 1   A");
  EXPECT_EQ(dir.substr(82, 82).substr(40, 6), " 13  M");
  EXPECT_EQ(dir.find("\xC9"), 0u);
  EXPECT_EQ(dir.find("\xC9", 1), std::string::npos);
  EXPECT_EQ(dir.substr(dir.size() - 82), "\xC8" + std::string(78, '\xCD') + "\xBC\r\n");
  EXPECT_EQ(row(23).substr(11, 54), "You may have to edit the DIR file for incomplete words");
}

// The first work file cannot be read back: a code the trap does not name, so
// the listing would come next; but file 2 is that work file, not the DIR file,
// so the print offer asks first, and "n" ends the run. The list itself is
// never touched, and nothing is written into the work file.
TEST_F(ProgramTest, AWorkFileThatCannotBeReadLeavesTheListAsItWas) {
  const std::string list = record("B") + record("A");
  write("dir.lst", list);
  // Sequential reads are the text files'; the first is the compaction pass's.
  hostFiles.failCall(platform::HostCall::read, platform::HostFailure::accessRefused);
  terminal.typeText("\rn\r");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(read("dir.lst"), list);
  EXPECT_EQ(row(23).substr(0, 24), "     dont know the error");
  EXPECT_EQ(row(12).substr(16, 50), "Do you want to print A new Directory (DIR) file? n");
  // The work files the run made go with its end.
  EXPECT_FALSE(std::ifstream(directory.file("sortdir")).is_open());
  EXPECT_EQ(terminal.finishes, 1);
}

// The first write-out of "sortdir" fails with a device error: the listing
// would come next, but file 2 is "sortdir", so the print offer asks and opens
// "dir" first. The listing goes into "dir" only.
TEST_F(ProgramTest, TheListingNeverGoesIntoAWorkFile) {
  std::string list;
  for (char key = 'F'; key >= 'A'; --key) list += record(std::string(1, key));
  write("dir.lst", list);
  hostFiles.failCall(platform::HostCall::write, platform::HostFailure::deviceError);
  terminal.typeText("\ry\r");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(read("dir.lst"), list);
  EXPECT_EQ(read("sortdir").find('\xC9'), std::string::npos);
  EXPECT_EQ(read("dir").substr(0, 1), "\xC9");
  EXPECT_EQ(row(22).substr(0, 40), "  Your Dir new dir file has been printed");
}

// A drive that stays not ready, and an interpreter that cannot start: the
// failures alternate between the print offer and the listing, and the bound on
// resumes holds whatever the point, with no prompt answered.
TEST_F(ProgramTest, FailuresAlternatingBetweenResumePointsEndAfterTwoResumes) {
  write("dir.lst", record("B") + record("A"));
  hostFiles.failCall(platform::HostCall::openExisting, platform::HostFailure::notReady, 0, 0,
                     "dir.lst");
  int commands = 0;
  runner.beforeRun = [&](const std::vector<std::string>&) { ++commands; };
  terminal.typeText("\r");
  EXPECT_EQ(run({"PATH=/usr/bin:/bin", "COMSPEC=/nonexistent/command.com"}), 0);
  EXPECT_EQ(commands, 2);
  EXPECT_EQ(terminal.finishes, 1);
  EXPECT_EQ(read("dir.lst"), record("B") + record("A"));
}

// A list only its owner may read, sorted and listed under the usual file
// creation mask, which lets everyone read a new file: after every change the
// run makes to its files, none of them is open to anyone but its owner.
TEST_F(ProgramTest, APrivateListsFilesArePrivateAfterEveryChange) {
  std::string list;
  for (char key = 'Z'; key >= 'A'; --key) list += record(std::string(1, key));
  write("dir.lst", list);
  write("dir", "the earlier listing\r\n");
  write("dir.old", "the one before it\r\n");
  for (const char* name : {"dir.lst", "dir", "dir.old"}) {
    ASSERT_EQ(::chmod(directory.file(name).c_str(), 0600), 0);
  }
  const mode_t mask = ::umask(022);
  platform::FakePowerCutDisk disk;
  std::set<std::string> seen;
  std::set<std::string> open;
  disk.afterChange = [&](bool) {
    for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
      const std::string name = entry.path().filename().string();
      struct stat status;
      if (::lstat(entry.path().c_str(), &status) != 0) continue;
      seen.insert(name.substr(0, name.find(".readfil5-copy-")));
      if ((status.st_mode & 077) != 0) open.insert(name);
    }
  };
  terminal.typeText("\ry\r");
  Program program(terminal, disk, runner, {"PATH=/usr/bin:/bin"});
  EXPECT_EQ(program.run(), 0);
  ::umask(mask);
  EXPECT_EQ(open, std::set<std::string>{});
  for (const char* name : {"sortdir", "sortdir2", "sortdir3", "sortdir4", "dir-lst.mrk",
                           "dir-lst.old", "dir.old", "dir.readfil5-new"}) {
    EXPECT_TRUE(seen.count(name)) << name << " was never seen";
  }
  EXPECT_EQ(read("dir.old"), "the earlier listing\r\n");
}

}  // namespace
}  // namespace whole_program
