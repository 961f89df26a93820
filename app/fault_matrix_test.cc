// Every host file operation of a whole run, failing in every way a disk fails,
// once and for good: what the user is told, and what becomes of the list. The
// expected outcomes are kept in fault_matrix.txt beside this file, so that any
// change of outcome shows in review; READFIL5_WRITE_FAULT_MATRIX=path writes
// the outcomes found to that path instead of comparing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/process/posix_child_process.h"
#include "platform/terminal/terminal.h"
#include "test_support/list_records.h"
#include "test_support/platform/fake_host_files.h"
#include "test_support/temporary_directory.h"

namespace app {
namespace {

using platform::HostCall;
using platform::HostFailure;

std::string record(std::string_view key) {
  return test_support::listRecord("first " + std::string(key), "second", key);
}

// Seven records: enough for every work file and the DIR file to fill their
// 512-byte buffers more than once.
const std::string kList = record("GOLF") + record("CHARLIE") + record("ECHO") + record("ALPHA") +
                          record("FOXTROT") + record("BRAVO") + record("DELTA");
const std::string kSorted = record("ALPHA") + record("BRAVO") + record("CHARLIE") +
                            record("DELTA") + record("ECHO") + record("FOXTROT") + record("GOLF");

// Answers every prompt as a user would who wants the list sorted and listed:
// Enter at the first name prompt, "y" at the first print question; after a
// failure, "n", and a break at a second name prompt. Keeps the messages that
// row 23 showed at every wait.
class AnsweringTerminal final : public platform::Terminal {
 public:
  bool interactive() const override { return false; }
  void changed(const platform::ScreenSource&) override {}
  void present(const platform::ScreenImage& screen) override {
    last_ = screen;
    const std::string message = row(23);
    if (isTrapMessage(message) && (messages.empty() || messages.back() != message)) {
      messages.push_back(message);
    }
  }
  void bell() override {}
  platform::Key waitKey() override {
    if (keys_.empty()) {
      const bool atName = row(10).find("(C/R for dir)") != std::string::npos &&
                          row(12).find("Do you want") == std::string::npos;
      if (atName) {
        keys_ = namePrompts_++ == 0 ? "\r" : "\x03";
      } else {
        keys_ = printPrompts_++ == 0 ? "y\r" : "n\r";
      }
    }
    const char key = keys_.front();
    keys_.erase(0, 1);
    return platform::Key::character(static_cast<std::uint8_t>(key));
  }
  std::optional<platform::Key> peekKey() override {
    if (keys_.empty()) return std::nullopt;
    return platform::Key::character(static_cast<std::uint8_t>(keys_.front()));
  }
  void discardKeys() override { keys_.clear(); }
  void pause(std::chrono::milliseconds) override {}
  void finish(const platform::ScreenImage& screen) override { present(screen); }

  std::string row(int number) const {
    std::string text;
    for (int column = 1; column <= 80; ++column) {
      const auto code = static_cast<char>(last_.at(number, column).code);
      text += code == '\0' ? ' ' : code;
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  std::vector<std::string> messages;

 private:
  static bool isTrapMessage(const std::string& text) {
    return text.find("ERROR") != std::string::npos ||
           text.find("dont know the error") != std::string::npos;
  }

  platform::ScreenImage last_;
  std::string keys_;
  int namePrompts_ = 0;
  int printPrompts_ = 0;
};

// The real shell and sort, or a start that fails for the given commands.
class CommandRunner final : public platform::ChildProcessRunner {
 public:
  platform::ChildOutcome run(const std::string& program, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment,
                             const OutputSink& onOutput) override {
    const int number = commands++;
    if (number >= failFrom && number < failUntil) {
      platform::ChildOutcome outcome;
      outcome.startFailure = platform::StartFailure::other;
      return outcome;
    }
    return real_.run(program, arguments, environment, onOutput);
  }
  int commands = 0;
  int failFrom = -1;
  int failUntil = -1;

 private:
  platform::PosixChildProcessRunner real_;
};

// The ways a disk fails; none stands for a transfer that moves fewer bytes
// than asked.
constexpr HostFailure kFaults[] = {HostFailure::diskFull,      HostFailure::deviceError,
                                   HostFailure::accessRefused, HostFailure::writeProtected,
                                   HostFailure::notReady,      HostFailure::none};

std::string nameOf(HostFailure fault) {
  if (fault == HostFailure::none) return "short";
  std::ostringstream name;
  name << fault;
  return name.str();
}

bool isTransfer(HostCall call) {
  return call == HostCall::read || call == HostCall::write || call == HostCall::readAt ||
         call == HostCall::writeAt;
}

const char* nameOf(HostCall call) {
  static const std::map<HostCall, const char*> names = {
      {HostCall::openExisting, "openExisting"},
      {HostCall::createNew, "createNew"},
      {HostCall::readAt, "readAt"},
      {HostCall::writeAt, "writeAt"},
      {HostCall::read, "read"},
      {HostCall::write, "write"},
      {HostCall::truncate, "truncate"},
      {HostCall::sync, "sync"},
      {HostCall::close, "close"},
      {HostCall::handleInfo, "handleInfo"},
      {HostCall::pathInfo, "pathInfo"},
      {HostCall::linkInfo, "linkInfo"},
      {HostCall::unlink, "unlink"},
      {HostCall::rename, "rename"},
      {HostCall::syncDirectory, "syncDirectory"},
      {HostCall::copyFile, "copyFile"},
      {HostCall::lockDirectory, "lockDirectory"},
      {HostCall::lockFile, "lockFile"},
      {HostCall::setFileNote, "setFileNote"},
      {HostCall::fileNote, "fileNote"},
      {HostCall::removeFileNote, "removeFileNote"},
      {HostCall::currentDirectory, "currentDirectory"},
      {HostCall::listDirectory, "listDirectory"},
  };
  return names.at(call);
}

// One operation of the reference run: the call, its path, which pass made it,
// and how many calls before it a rule must let pass to hit it.
struct Operation {
  HostCall call;
  std::string path;
  std::string stage;
  int skip;
};

class FaultMatrixTest : public ::testing::Test {
 protected:
  struct Run {
    std::vector<std::string> messages;
    std::string list;
    std::string backup;
    bool backupExists = false;
    std::vector<platform::FakeHostFiles::LoggedCall> calls;
  };

  // A whole run in a fresh directory, with whatever `prepare` sets up.
  Run runOnce(const std::function<void(platform::FakeHostFiles&, CommandRunner&)>& prepare,
              const std::string& list = kList) {
    test_support::TemporaryDirectory directory;
    directory.enter();
    std::ofstream(directory.file("dir.lst"), std::ios::binary) << list;
    Run result;
    {
      platform::FakeHostFiles host;
      CommandRunner runner;
      AnsweringTerminal terminal;
      prepare(host, runner);
      Program program(terminal, host, runner, {"PATH=/usr/bin:/bin"});
      EXPECT_EQ(program.run(), 0);
      result.messages = terminal.messages;
      result.calls = host.calls();
    }
    result.list = read(directory.file("dir.lst"));
    result.backupExists = std::filesystem::exists(directory.file("dir-lst.old"));
    result.backup = read(directory.file("dir-lst.old"));
    if (result.list != kList && result.list != kSorted) {
      // Cut off during the rewrite: the next run must put it right.
      platform::FakeHostFiles host;
      CommandRunner runner;
      AnsweringTerminal terminal;
      Program program(terminal, host, runner, {"PATH=/usr/bin:/bin"});
      EXPECT_EQ(program.run(), 0);
      result.list =
          read(directory.file("dir.lst")) == kSorted ? "sorted by the next run" : "LOST RECORDS";
    }
    return result;
  }

  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The operations of a whole run, each (stage, call, path) once: the first
  // time it is made in that stage.
  std::vector<Operation> operationsOf(const Run& reference) {
    std::vector<Operation> operations;
    std::set<std::string> seen;
    std::map<std::pair<HostCall, std::string>, int> earlier;
    std::string stage = "extraction";
    for (const auto& call : reference.calls) {
      stage = stageAfter(stage, call);
      const std::string key = stage + " " + nameOf(call.call) + " " + call.path;
      // Rules match paths by what they contain: count the calls that would match.
      int skip = 0;
      for (const auto& [previous, count] : earlier) {
        if (previous.first == call.call && previous.second.find(call.path) != std::string::npos) {
          skip += count;
        }
      }
      if (seen.insert(key).second) operations.push_back({call.call, call.path, stage, skip});
      ++earlier[{call.call, call.path}];
    }
    return operations;
  }

  // Which pass a call belongs to, told from the files the passes open.
  static std::string stageAfter(const std::string& stage,
                                const platform::FakeHostFiles::LoggedCall& call) {
    const bool opens = call.call == HostCall::openExisting || call.call == HostCall::createNew;
    if (opens && call.path == "./sortdir2") return "compaction";
    if (opens && call.path == "./sortdir3") return "reorder";
    if (call.call == HostCall::createNew && call.path == "./dir-lst.mrk.new") return "rewrite";
    if (call.call == HostCall::unlink && call.path == "./dir-lst.mrk") return "clean-up";
    if (opens && call.path == "./dir.lst" && stage == "clean-up") return "print offer";
    if (opens && call.path == "./dir") return "listing";
    return stage;
  }

  static std::string outcome(const Run& run) {
    std::string text = run.messages.empty() ? "no message" : run.messages.front();
    const std::size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? text : text.substr(first);
    std::string list = run.list == kList ? "unchanged" : run.list == kSorted ? "sorted" : run.list;
    std::string line = text + " | list " + list;
    if (list != "unchanged" && !(run.backupExists && run.backup == kList)) {
      line += " | BACKUP NOT THE OLD LIST";
    }
    return line;
  }
};

TEST_F(FaultMatrixTest, EveryOperationFailingInEveryWay) {
  const Run reference = runOnce([](platform::FakeHostFiles&, CommandRunner&) {});
  ASSERT_EQ(reference.list, kSorted);
  ASSERT_TRUE(reference.messages.empty());

  std::ostringstream matrix;
  matrix << "# stage | operation path | fault, once or always -> first message | list\n";
  for (const Operation& operation : operationsOf(reference)) {
    for (const HostFailure fault : kFaults) {
      if (fault == HostFailure::none && !isTransfer(operation.call)) continue;
      for (const bool always : {false, true}) {
        const Run run = runOnce([&](platform::FakeHostFiles& host, CommandRunner&) {
          if (fault == HostFailure::none) {
            host.shortenTransfer(operation.call, 1, operation.skip, always ? 0 : 1, operation.path);
          } else {
            host.failCall(operation.call, fault, operation.skip, always ? 0 : 1, operation.path);
          }
        });
        const std::string line = outcome(run);
        EXPECT_EQ(line.find("LOST"), std::string::npos) << line;
        EXPECT_EQ(line.find("BACKUP NOT"), std::string::npos) << line;
        matrix << operation.stage << " | " << nameOf(operation.call) << " " << operation.path
               << " | " << nameOf(fault) << (always ? " always" : " once") << " -> " << line
               << "\n";
      }
    }
  }
  // The two commands: the sort, and the copy of the DIR file.
  for (const auto& [name, index] : {std::pair{"sort command", 0}, {"copy command", 1}}) {
    for (const bool always : {false, true}) {
      const Run run = runOnce([&](platform::FakeHostFiles&, CommandRunner& runner) {
        runner.failFrom = index;
        runner.failUntil = always ? 1000 : index + 1;
      });
      matrix << name << " | interpreter does not start" << (always ? " always" : " once") << " -> "
             << outcome(run) << "\n";
    }
  }

  const char* write = std::getenv("READFIL5_WRITE_FAULT_MATRIX");
  if (write != nullptr) {
    std::ofstream(write) << matrix.str();
    GTEST_SKIP() << "written to " << write;
  }
  const std::string expected = read(FAULT_MATRIX_PATH);
  EXPECT_TRUE(matrix.str() == expected)
      << "the outcomes differ from fault_matrix.txt; with READFIL5_WRITE_FAULT_MATRIX=path the "
         "test writes what it found, for comparing:\n"
      << matrix.str();
}

}  // namespace
}  // namespace app
