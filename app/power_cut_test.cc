// The power fails at every moment of a whole run: what the disk still holds is
// only what the run made durable (a file's data once it was synced, a name once
// its directory was), with none, all or some of the writes not yet synced. A
// fresh run on what survived must end with the list completely sorted: the
// old list, or the sorted one, was on the disk at every moment, and nothing
// in between.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/fake_host_files.h"
#include "platform/fake_power_cut_disk.h"
#include "platform/fake_terminal.h"
#include "platform/posix_child_process.h"
#include "platform/posix_host_files.h"
#include "test_support/file_bytes.h"
#include "test_support/list_records.h"
#include "test_support/temporary_directory.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using platform::FakePowerCutDisk;

// The cut leaves its disk as copies in another directory; on a real disk the
// list and its backup would still be the same files, so the marker is told
// they are.
void keepTheFilesIdentities(const fs::path& target) {
  const fs::path marker = target / "dir-lst.mrk";
  if (!fs::exists(marker)) return;
  platform::PosixHostFiles host;
  std::string text = test_support::readFile(marker);
  for (const auto& [key, file] :
       {std::pair{"list-file ", "dir.lst"}, std::pair{"backup-file ", "dir-lst.old"}}) {
    platform::FileInfo info;
    if (!fs::exists(target / file)) continue;
    ASSERT_TRUE(host.pathInfo((target / file).string(), info).ok());
    const std::size_t line = text.find(std::string("\n") + key);
    if (line == std::string::npos) continue;
    text.replace(line + 1, text.find('\n', line + 1) - line - 1,
                 key + std::to_string(info.device) + " " + std::to_string(info.inode));
  }
  test_support::writeFile(marker, text);
}

// A whole run in the current directory: sort dir.lst, write the DIR file.
void runProgram(platform::HostFiles& host, const std::string& answers) {
  platform::FakeTerminal terminal;
  terminal.typeText(answers);
  platform::PosixChildProcessRunner runner;
  Program program(terminal, host, runner, {"PATH=/usr/bin:/bin"});
  EXPECT_EQ(program.run(), 0);
}

TEST(PowerCut, AfterEveryOperationTheNextRunFindsTheListWhole) {
  // Enough records for every pass to make many transfers; the cuts inside the
  // long passes are a sample of them, the other operations are all cut after.
  constexpr int kRecords = 300;
  constexpr int kEveryNthTransfer = 4;
  const std::string list = test_support::scrambledList(kRecords, "", 1009);
  test_support::TemporaryDirectory cuts;

  std::string sorted;
  int operations = 0;
  int transfers = 0;
  std::vector<fs::path> cutDirectories;
  {
    test_support::TemporaryDirectory directory;
    directory.enter();
    std::ofstream("dir.lst", std::ios::binary) << list;
    FakePowerCutDisk disk;
    disk.afterChange = [&](bool transfer) {
      ++operations;
      if (transfer && ++transfers % kEveryNthTransfer != 1) return;
      for (auto unsynced : {FakePowerCutDisk::Unsynced::lost, FakePowerCutDisk::Unsynced::kept,
                            FakePowerCutDisk::Unsynced::someKept}) {
        const fs::path target =
            fs::path(cuts.path()) /
            (std::to_string(operations) + "-" + std::to_string(static_cast<int>(unsynced)));
        fs::create_directory(target);
        disk.cutInto(target.string(), unsynced, static_cast<unsigned>(operations));
        cutDirectories.push_back(target);
      }
    };
    runProgram(disk, "\ry\r");
    sorted = test_support::readFile("dir.lst");
    ASSERT_EQ(sorted.size(), list.size());
    ASSERT_NE(sorted, list);
  }

  int recordsLost = 0;
  const fs::path home = fs::current_path();
  for (const fs::path& target : cutDirectories) {
    SCOPED_TRACE("power cut " + target.filename().string());
    keepTheFilesIdentities(target);
    fs::current_path(target);
    platform::PosixHostFiles host;
    runProgram(host, "\rn\r");
    const std::string after = test_support::readFile(target / "dir.lst");
    if (after != sorted) ++recordsLost;
    EXPECT_TRUE(after == sorted) << "the list after the next run is not the sorted old list";
    EXPECT_FALSE(fs::exists(target / "dir-lst.mrk"));
    fs::current_path(home);
    fs::remove_all(target);
  }
  std::printf("power cuts: %zu after %d operations, records lost in %d\n", cutDirectories.size(),
              operations, recordsLost);
}

}  // namespace
}  // namespace app
