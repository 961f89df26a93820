// Every host file operation of a whole run, failing in every way a disk fails,
// once and for good: what the user is told, what the program did next, and what
// becomes of the list and of the DIR listing. fault_matrix.txt beside this file
// states for every case the outcome that is right, in a small closed set of
// classes; the test tells each class from what the run left (the files, the
// screen, the next run), compares it with the row column by column, and checks
// that what the row states really holds. The cases are checked stage by stage,
// each stage a test of its own, so that the stages run side by side.
// READFIL5_WRITE_FAULT_MATRIX=path writes the outcomes found to that path
// instead of comparing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

#include "app/cause_line.h"
#include "app/program.h"
#include "platform/process/posix_child_process.h"
#include "platform/terminal/terminal.h"
#include "test_support/file_bytes.h"
#include "test_support/list_records.h"
#include "test_support/platform/fake_host_files.h"
#include "test_support/temporary_directory.h"
#include "test_support/whole_program/fault_matrix_outcome.h"
#include "test_support/whole_program/fault_matrix_terminal.h"

namespace whole_program {

using app::causeLine;
using app::Program;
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

// The DIR file of an earlier run, there before every run: one row, made here
// from its character codes so that no listing of this run can look like it.
const std::string kEarlierDir = "\xC9" + std::string(78, '\xCD') + "\xBB\r\n" + "\xBA 1  " +
                                std::string(34, 'E') + " 2  " + std::string(33, 'F') + " \xBA\r\n" +
                                "\xC8" + std::string(78, '\xCD') + "\xBC\r\n";

// What a run that finds a cut-off rewrite shows on row 25.
constexpr std::string_view kRestoredNotice = "put back from its backup";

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
      {HostCall::openInput, "openInput"},
      {HostCall::readAt, "readAt"},
      {HostCall::writeAt, "writeAt"},
      {HostCall::read, "read"},
      {HostCall::write, "write"},
      {HostCall::truncate, "truncate"},
      {HostCall::setPermissions, "setPermissions"},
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
      {HostCall::shareLockFile, "shareLockFile"},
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

// The stages of a run in the order it goes through them, each with the
// operations the run makes in it; then the one command a run starts, the sort.
const std::string kStages[] = {"extraction", "compaction", "reorder",     "rewrite",
                               "clean-up",   "listing",    "sort command"};

class FaultMatrix : public ::testing::Test {
 protected:
  // What one run left.
  struct Run {
    std::vector<std::string> messages;
    std::vector<std::string> after;
    std::string list;
    std::optional<std::string> backup;
    bool markerLeft = false;
    std::string dir;
    std::optional<std::string> dirOld;
    std::vector<platform::FakeHostFiles::LoggedCall> calls;
    errors::FailureCause cause;
    // With a marker left, the next two runs: one whose sort cannot start
    // (so that what it restored stays in view), then an ordinary one.
    bool restoredNoticeShown = false;
    std::string listAfterRestore;
    std::string listAfterNextSort;
  };
  // A case of the matrix, as the first columns of its row name it, and its run.
  struct Found {
    std::string key;
    Run run;
  };

  static std::optional<std::string> readIfThere(const std::string& path) {
    if (!std::filesystem::exists(path)) return std::nullopt;
    return test_support::readFile(path);
  }

  // A run in the current directory; the terminal is kept in `terminal`.
  static void runProgram(
      const std::function<void(platform::FakeHostFiles&, CommandRunner&)>& prepare,
      FaultMatrixTerminal& terminal, Run* result = nullptr) {
    platform::FakeHostFiles host;
    CommandRunner runner;
    prepare(host, runner);
    Program program(terminal, host, runner, {"PATH=/usr/bin:/bin"});
    EXPECT_EQ(program.run(), 0);
    if (result != nullptr) {
      result->calls = host.calls();
      // The last of the causes the lines after the end name.
      const std::vector<errors::FailureCause>& causes = program.failureCauses();
      if (!causes.empty()) result->cause = causes.back();
    }
  }

  // A whole run in a fresh directory holding the list and an earlier DIR
  // file, with whatever `prepare` sets up.
  Run runOnce(const std::function<void(platform::FakeHostFiles&, CommandRunner&)>& prepare) {
    test_support::TemporaryDirectory directory;
    directory.enter();
    test_support::writeFile(directory.file("dir.lst"), kList);
    test_support::writeFile(directory.file("dir"), kEarlierDir);
    Run result;
    FaultMatrixTerminal terminal;
    runProgram(prepare, terminal, &result);
    result.messages = terminal.messages();
    result.after = terminal.afterFirstMessage();
    result.list = test_support::readFile(directory.file("dir.lst"));
    result.backup = readIfThere(directory.file("dir-lst.old"));
    result.markerLeft = std::filesystem::exists(directory.file("dir-lst.mrk"));
    result.dir = test_support::readFile(directory.file("dir"));
    result.dirOld = readIfThere(directory.file("dir.old"));
    if (result.markerLeft) {
      FaultMatrixTerminal restoring;
      runProgram(
          [](platform::FakeHostFiles&, CommandRunner& runner) {
            runner.failFrom = 0;
            runner.failUntil = 1000;
          },
          restoring);
      result.restoredNoticeShown =
          restoring.presentedRow(25).find(kRestoredNotice) != std::string::npos;
      result.listAfterRestore = test_support::readFile(directory.file("dir.lst"));
      FaultMatrixTerminal sorting;
      runProgram([](platform::FakeHostFiles&, CommandRunner&) {}, sorting);
      result.listAfterNextSort = test_support::readFile(directory.file("dir.lst"));
    }
    return result;
  }

  // The classes, told from what the run left.
  static RunOutcome outcomeOf(const Run& run) {
    RunOutcome outcome;
    if (!run.messages.empty()) outcome.message = run.messages.front();
    // The line after the end, without its program name and line feed.
    const std::string line = causeLine(run.cause);
    if (!line.empty())
      outcome.cause = line.substr(line.find(": ") + 2, line.size() - 1 - line.find(": ") - 2);
    outcome.after = run.after;
    if (run.markerLeft) {
      outcome.list = ListOutcome::putBack;
    } else if (run.list == kList) {
      outcome.list = ListOutcome::unchanged;
    } else if (run.list == kSorted) {
      outcome.list = ListOutcome::sorted;
    }
    if (run.dir == kEarlierDir && (!run.dirOld || *run.dirOld == kEarlierDir)) {
      outcome.listing = ListingOutcome::earlierKept;
    } else if (isWholeListing(run.dir) && run.dirOld == kEarlierDir) {
      outcome.listing = ListingOutcome::newComplete;
    } else if (isListingAfterCutOffStart(run.dir) && run.dirOld == kEarlierDir) {
      outcome.listing = ListingOutcome::restartedComplete;
    }
    return outcome;
  }

  // What each class promises, checked on the run itself rather than on the
  // class the run was given: the row's claim must hold.
  static void expectListClaim(ListOutcome claim, const Run& run, const std::string& row) {
    SCOPED_TRACE(row);
    const bool backupIsOldList = run.backup == kList;
    switch (claim) {
      case ListOutcome::unchanged:
        EXPECT_TRUE(run.list == kList)
            << "the list is not byte for byte the one the run began with";
        EXPECT_FALSE(run.markerLeft) << "a rewrite marker was left";
        break;
      case ListOutcome::sorted:
        EXPECT_TRUE(run.list == kSorted) << "the list is not the reference sort";
        EXPECT_FALSE(run.markerLeft) << "a rewrite marker was left";
        EXPECT_TRUE(backupIsOldList) << "the backup does not hold the old list";
        break;
      case ListOutcome::putBack:
        EXPECT_TRUE(run.markerLeft) << "no rewrite marker was left for the next run";
        EXPECT_TRUE(backupIsOldList) << "the backup does not hold the old list";
        EXPECT_TRUE(run.restoredNoticeShown) << "the next run did not say it put the list back";
        EXPECT_TRUE(run.listAfterRestore == kList) << "the next run did not restore the old list";
        EXPECT_TRUE(run.listAfterNextSort == kSorted) << "the list was not sorted after that";
        break;
      case ListOutcome::damaged:
        ADD_FAILURE() << "a row may not state a damaged list";
        break;
    }
  }

  static void expectListingClaim(ListingOutcome claim, const Run& run, const std::string& row) {
    SCOPED_TRACE(row);
    switch (claim) {
      case ListingOutcome::earlierKept:
        EXPECT_TRUE(run.dir == kEarlierDir) << "dir does not hold the earlier listing";
        EXPECT_TRUE(!run.dirOld || *run.dirOld == kEarlierDir)
            << "dir.old does not hold the earlier listing";
        break;
      case ListingOutcome::newComplete:
        EXPECT_TRUE(isWholeListing(run.dir)) << "dir is not a whole listing";
        EXPECT_FALSE(run.dir == kEarlierDir) << "dir is still the earlier listing";
        EXPECT_TRUE(run.dirOld == kEarlierDir) << "dir.old does not hold the earlier listing";
        break;
      case ListingOutcome::restartedComplete:
        EXPECT_TRUE(isListingAfterCutOffStart(run.dir))
            << "dir is not the start of a listing followed by a whole one";
        EXPECT_TRUE(run.dirOld == kEarlierDir) << "dir.old does not hold the earlier listing";
        break;
      case ListingOutcome::damaged:
        ADD_FAILURE() << "a row may not state a damaged listing";
        break;
    }
  }

  // The operations of a whole run, each (stage, call, path) once: the first
  // time it is made in that stage.
  std::vector<Operation> operationsOf(const Run& reference) {
    std::vector<Operation> operations;
    std::set<std::string> seen;
    std::map<std::pair<HostCall, std::string>, int> earlier;
    std::string stage = "extraction";
    for (const auto& logged : reference.calls) {
      platform::FakeHostFiles::LoggedCall call = logged;
      call.path = withoutRandomPart(call.path);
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

  // A copy in progress has a name of its own in every run: it is known by
  // the part before its random letters, which a rule finds in any of them.
  static std::string withoutRandomPart(const std::string& path) {
    const std::size_t at = path.find(platform::kCopyInProgress);
    if (at == std::string::npos) return path;
    return path.substr(0, at + platform::kCopyInProgress.size());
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

  // Every case of `stage`, run: each of its operations failing in every way,
  // once and for good; for the sort command, its interpreter not starting.
  std::vector<Found> casesOf(const Run& reference, const std::string& stage) {
    std::vector<Found> found;
    for (const Operation& operation : operationsOf(reference)) {
      if (operation.stage != stage) continue;
      for (const HostFailure fault : kFaults) {
        if (fault == HostFailure::none && !isTransfer(operation.call)) continue;
        for (const bool always : {false, true}) {
          Run run = runOnce([&](platform::FakeHostFiles& host, CommandRunner&) {
            if (fault == HostFailure::none) {
              host.shortenTransfer(operation.call, 1, operation.skip, always ? 0 : 1,
                                   operation.path);
            } else {
              host.failCall(operation.call, fault, operation.skip, always ? 0 : 1, operation.path);
            }
          });
          run.calls.clear();
          const std::string path = operation.path.empty() ? "" : " " + operation.path;
          found.push_back({operation.stage + " | " + nameOf(operation.call) + path + " | " +
                               nameOf(fault) + (always ? " always" : " once"),
                           std::move(run)});
        }
      }
    }
    // The one command a run starts, the sort: the copy of the DIR file is the
    // program's own.
    if (stage == "sort command") {
      for (const bool always : {false, true}) {
        Run run = runOnce([&](platform::FakeHostFiles&, CommandRunner& runner) {
          runner.failFrom = 0;
          runner.failUntil = always ? 1000 : 1;
        });
        found.push_back({std::string("sort command | interpreter does not start | ") +
                             (always ? "always" : "once"),
                         std::move(run)});
      }
    }
    return found;
  }

  // The reference run: nothing fails.
  Run referenceRun() {
    Run reference = runOnce([](platform::FakeHostFiles&, CommandRunner&) {});
    EXPECT_EQ(reference.list, kSorted);
    EXPECT_TRUE(reference.messages.empty());
    EXPECT_TRUE(isWholeListing(reference.dir));
    return reference;
  }
};

// The stage a row of the matrix, or a case, belongs to: its first column.
std::string stageOf(const std::string& key) { return key.substr(0, key.find(" | ")); }

// The rows of fault_matrix.txt by case, in file order.
std::vector<MatrixRow> readMatrix(const std::string& path) {
  std::ifstream in(path);
  std::vector<MatrixRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line.front() == '#') continue;
    const std::optional<MatrixRow> row = parseRow(line);
    EXPECT_TRUE(row.has_value()) << "not a row of eight columns: " << line;
    if (row) rows.push_back(*row);
  }
  return rows;
}

constexpr std::string_view kHeader =
    "# Every host operation of a run, failing in every way, once or always, and the\n"
    "# outcome that is right for it. A run answers Enter at the name prompt, y at the\n"
    "# first print question, n at later ones and a break at a later name prompt; an\n"
    "# earlier DIR file is there before it. Columns, separated by ' | ':\n"
    "#   stage      the pass the operation belongs to\n"
    "#   operation  the host call and the path it is made on (a command: how it fails;\n"
    "#              a copy in progress: its name up to its random letters)\n"
    "#   fault      how it fails, once or always\n"
    "#   message    the first message the trap wrote on row 23, as it wrote it (a\n"
    "#              longer older text still showing after it is not part of it)\n"
    "#   cause      the cause of the run's last failure, as the line after the end\n"
    "#              names it (- when the run knows none)\n"
    "#   then       what the user saw next: title screen, print offer (the question),\n"
    "#              listing, again (the same message), other message, end; - without\n"
    "#              a message\n"
    "#   list       list unchanged (byte for byte the list the run began with) | list\n"
    "#              sorted (the reference sort, the backup the old list) | list put\n"
    "#              back by the next run (a marker left: the next run restores the old\n"
    "#              list, then sorts)\n"
    "#   listing    earlier listing kept (dir, and dir.old where there is one, the\n"
    "#              earlier DIR file whole) | new listing complete (dir a whole listing\n"
    "#              numbered from 1, dir.old the earlier DIR file)\n";

const char* writeTo() { return std::getenv("READFIL5_WRITE_FAULT_MATRIX"); }

// Every operation of a run, and every row of the matrix, belongs to one of
// the stages the tests below check, so that no case goes unchecked. With
// READFIL5_WRITE_FAULT_MATRIX set, this test runs every case of every stage
// and writes the matrix instead; the stages' tests then do nothing.
TEST_F(FaultMatrix, EveryCaseIsInAStage) {
  const Run reference = referenceRun();
  ASSERT_FALSE(HasFailure());
  const auto known = [](const std::string& stage) {
    return std::find(std::begin(kStages), std::end(kStages), stage) != std::end(kStages);
  };
  for (const Operation& operation : operationsOf(reference)) {
    EXPECT_TRUE(known(operation.stage))
        << "an operation in a stage no test checks: " << operation.stage << " "
        << nameOf(operation.call) << " " << operation.path;
  }
  for (const MatrixRow& row : readMatrix(FAULT_MATRIX_PATH)) {
    EXPECT_TRUE(known(stageOf(row.key))) << "a row in a stage no test checks: " << row.key;
  }

  if (writeTo() == nullptr) return;
  std::ofstream matrix(writeTo());
  matrix << kHeader;
  for (const std::string& stage : kStages) {
    for (const Found& row : casesOf(reference, stage)) {
      const RunOutcome outcome = outcomeOf(row.run);
      expectListClaim(outcome.list, row.run, row.key);
      expectListingClaim(outcome.listing, row.run, row.key);
      matrix << row.key << " | " << outcomeColumns(outcome) << "\n";
    }
  }
}

class FaultMatrixTest : public FaultMatrix, public ::testing::WithParamInterface<std::string> {};

// The cases of one stage against the matrix's rows of that stage.
TEST_P(FaultMatrixTest, EveryOperationFailingInEveryWay) {
  const std::string& stage = GetParam();
  if (writeTo() != nullptr)
    GTEST_SKIP() << "the matrix is written by FaultMatrix.EveryCaseIsInAStage";
  const Run reference = referenceRun();
  ASSERT_FALSE(HasFailure());
  const std::vector<Found> found = casesOf(reference, stage);

  std::vector<MatrixRow> expected;
  for (const MatrixRow& row : readMatrix(FAULT_MATRIX_PATH)) {
    if (stageOf(row.key) == stage) expected.push_back(row);
  }
  std::map<std::string, const MatrixRow*> byKey;
  for (const MatrixRow& row : expected) byKey[row.key] = &row;
  std::set<std::string> seen;
  for (const Found& row : found) {
    seen.insert(row.key);
    const auto it = byKey.find(row.key);
    if (it == byKey.end()) {
      ADD_FAILURE() << "a case fault_matrix.txt has no row for: " << row.key << " | "
                    << outcomeColumns(outcomeOf(row.run));
      continue;
    }
    const MatrixRow& claim = *it->second;
    const std::optional<MatrixRow> outcome =
        parseRow(row.key + " | " + outcomeColumns(outcomeOf(row.run)));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->list, claim.list) << row.key << ": the list's outcome is not the row's";
    EXPECT_EQ(outcome->message, claim.message) << row.key << ": another message";
    EXPECT_EQ(outcome->cause, claim.cause) << row.key << ": another cause";
    EXPECT_EQ(outcome->then, claim.then) << row.key << ": after the message, something else";
    EXPECT_EQ(outcome->listing, claim.listing)
        << row.key << ": the listing's outcome is not the row's";
    // What the row states must hold whatever the run was classed as.
    const std::optional<ListOutcome> list = listOutcomeNamed(claim.list);
    const std::optional<ListingOutcome> listing = listingOutcomeNamed(claim.listing);
    EXPECT_TRUE(list.has_value()) << row.key << ": no list class: " << claim.list;
    EXPECT_TRUE(listing.has_value()) << row.key << ": no listing class: " << claim.listing;
    if (list) expectListClaim(*list, row.run, row.key);
    if (listing) expectListingClaim(*listing, row.run, row.key);
  }
  for (const MatrixRow& row : expected) {
    EXPECT_TRUE(seen.count(row.key) == 1) << "a row of fault_matrix.txt no run made: " << row.key;
  }
}

INSTANTIATE_TEST_SUITE_P(Stages, FaultMatrixTest, ::testing::ValuesIn(kStages),
                         [](const ::testing::TestParamInfo<std::string>& instance) {
                           std::string name;
                           for (char c : instance.param) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

}  // namespace
}  // namespace whole_program
