// The real readfil5-csv started at every stage of a sort of 100,000 records by
// the real readfil5, its output read slowly: a conversion reads the list as it
// was before the sort or as the sort left it, whole, and replaces it only
// before or after the sort; or, while a sort holds the list for too long, it
// is refused with status 1 and says so.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "csv/list_csv_conversion.h"
#include "test_support/platform/fake_byte_streams.h"
#include "test_support/platform/piped_program.h"
#include "test_support/whole_program/batch_run_test_support.h"

namespace whole_program {
namespace {

namespace fs = std::filesystem;
using test_support::listRecord;

constexpr int kRecords = 100000;

std::string scrambled(int count, unsigned seed) {
  std::mt19937 random(seed);
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij 0123456789";
  std::string list;
  list.reserve(static_cast<std::size_t>(count) * 96);
  for (int i = 0; i < count; ++i) {
    std::string key;
    for (int k = 0; k < 12; ++k) key += letters[random() % letters.size()];
    list += listRecord("first " + std::to_string(i), "second " + std::to_string(seed), key);
  }
  return list;
}

std::string csvOf(const std::string& list) {
  platform::StringSource source(list, 1 << 16);
  platform::StringSink sink;
  csv::listToCsv(source, sink, {});
  return sink.bytes();
}

// What readfil5 makes of a list, run alone.
std::string sortedByReadfil5(const std::string& list) {
  BatchRun run;
  run.write("big.lst", list);
  BatchRun::runIn(run.path(""), "big\nn\n");
  return run.read("big.lst");
}

// The lists of every trial, worked out once.
struct Lists {
  std::string old = scrambled(kRecords, 1);
  std::string sorted = sortedByReadfil5(old);
  std::string other = scrambled(kRecords / 2, 2);
  std::string otherSorted = sortedByReadfil5(other);
  std::string oldCsv = csvOf(old);
  std::string sortedCsv = csvOf(sorted);
  std::string otherCsv = csvOf(other);
};
const Lists& lists() {
  static const Lists made;
  return made;
}

// The records of a list in byte order, whatever their order in the list.
std::vector<std::string> recordsOf(const std::string& list) {
  std::vector<std::string> records;
  for (std::size_t at = 0; at < list.size(); at += 96) records.push_back(list.substr(at, 96));
  std::sort(records.begin(), records.end());
  return records;
}

// Reads all that the program writes, a piece at a time with pauses, as a slow
// reader at the other end of a pipe would.
std::string readSlowly(platform::PipedProgram& program) {
  std::string got;
  char piece[16384];
  while (std::size_t count = program.read(piece, sizeof piece)) {
    got.append(piece, count);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return got;
}

// The stages of a sort, told by the files it makes and the list it rewrites.
enum class Moment { before, extraction, compaction, sort, reorder, marker, rewrite, after };

std::string nameOf(Moment moment) {
  const char* names[] = {"before",  "extraction", "compaction", "sort",
                         "reorder", "marker",     "rewrite",    "after"};
  return names[static_cast<int>(moment)];
}

void PrintTo(Moment moment, std::ostream* out) { *out << nameOf(moment); }

bool reached(const BatchRun& run, Moment moment, fs::file_time_type listWritten) {
  switch (moment) {
    case Moment::extraction:
      return run.exists("sortdir");
    case Moment::compaction:
      return run.exists("sortdir2");
    case Moment::sort:
      return run.exists("sortdir3");
    case Moment::reorder:
      return run.exists("sortdir4");
    case Moment::marker:
      return run.exists("big-lst.mrk");
    case Moment::rewrite:
      return fs::last_write_time(run.path("big.lst")) != listWritten;
    default:
      return true;
  }
}

bool isOneOf(const std::string& got, std::initializer_list<const std::string*> choices) {
  for (const std::string* choice : choices) {
    if (got == *choice) return true;
  }
  return false;
}

class CsvUnderSort : public ::testing::TestWithParam<Moment> {};

TEST_P(CsvUnderSort, AConversionSeesTheListWholeOrIsRefused) {
  const Lists& l = lists();
  for (const bool toCsv : {true, false}) {
    SCOPED_TRACE(toCsv ? "to-csv" : "to-list");
    const Moment moment = GetParam();
    BatchRun run;
    run.write("big.lst", l.old);
    run.write("../other.csv", l.otherCsv);
    const fs::file_time_type listWritten = fs::last_write_time(run.path("big.lst"));
    const std::vector<std::string> arguments =
        toCsv ? std::vector<std::string>{"to-csv", "big.lst"}
              : std::vector<std::string>{"to-list", run.outside("other.csv").string(), "big.lst"};
    std::optional<platform::PipedProgram> companion;
    const auto startCompanion = [&] {
      companion.emplace(READFIL5_CSV_BINARY, arguments, run.path("").string(), "/dev/null",
                        run.outside("errors").string());
    };
    if (moment == Moment::before) startCompanion();
    // The list is named on the command line, so that a sort refused because
    // the conversion holds the list ends there and makes nothing.
    platform::PipedProgram sort(READFIL5_BINARY, {"--no-dir", "big"}, run.path("").string(),
                                "/dev/null", run.outside("sort-errors").string());
    std::string sortScreen;
    if (moment == Moment::after) {
      sortScreen = readSlowly(sort);
    } else if (moment != Moment::before) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
      while (!reached(run, moment, listWritten) && std::chrono::steady_clock::now() < deadline &&
             sort.running()) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
    }
    if (moment != Moment::before) startCompanion();
    const std::string csv = readSlowly(*companion);
    const platform::ProgramEnding ending = companion->wait();
    sortScreen += readSlowly(sort);
    const platform::ProgramEnding sortEnding = sort.wait();
    const std::string errors = BatchRun::readOutside(run.outside("errors"));
    const std::string list = run.read("big.lst");

    if (!sortEnding.exitedWith(0)) {
      // Only a conversion started first can keep the sort out, and then the
      // sort changes nothing.
      EXPECT_EQ(moment, Moment::before);
      EXPECT_TRUE(sortEnding.exitedWith(1));
      EXPECT_NE(BatchRun::readOutside(run.outside("sort-errors"))
                    .find("Another run is sorting in this directory - list unchanged"),
                std::string::npos);
      EXPECT_TRUE(ending.exitedWith(0));
      EXPECT_EQ(errors, "");
      if (toCsv) {
        EXPECT_EQ(csv, l.oldCsv);
        EXPECT_TRUE(list == l.old);
      } else {
        EXPECT_TRUE(list == l.other);
      }
    } else if (ending.exitedWith(0)) {
      EXPECT_EQ(errors, "");
      if (toCsv) {
        EXPECT_TRUE(isOneOf(csv, {&l.oldCsv, &l.sortedCsv})) << csv.size() << " bytes";
        EXPECT_TRUE(isOneOf(list, {&l.old, &l.sorted}));
      } else {
        EXPECT_TRUE(isOneOf(list, {&l.other, &l.otherSorted}));
      }
    } else {
      EXPECT_TRUE(ending.exitedWith(1));
      EXPECT_EQ(csv, "");
      EXPECT_NE(errors.find("readfil5-csv: a sort of big.lst"), std::string::npos) << errors;
      EXPECT_NE(errors.find("is running; try again when it has ended"), std::string::npos)
          << errors;
      EXPECT_TRUE(list == l.sorted);
    }
    for (const std::string& name : run.names()) {
      EXPECT_TRUE(name == "big.lst" || name == "big-lst.old") << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, CsvUnderSort,
                         ::testing::Values(Moment::before, Moment::extraction, Moment::compaction,
                                           Moment::sort, Moment::reorder, Moment::marker,
                                           Moment::rewrite, Moment::after),
                         [](const auto& instance) { return nameOf(instance.param); });

// A sort that holds the list for longer than readfil5-csv waits (its sort
// filter is slow to start): both conversions give up, say why, and leave
// nothing behind; the sort ends as usual.
TEST(CsvUnderSort, ASortThatHoldsTheListTooLongRefusesTheConversions) {
  const std::string old = scrambled(1000, 3);
  BatchRun run;
  run.write("big.lst", old);
  run.write("../answers", "big\nn\n");
  run.write("../in.csv", csvOf(scrambled(10, 4)));
  run.write("../slow-shell",
            "#!/bin/sh\ncase \"$2\" in sort*) sleep 8;; esac\nshift\nexec /bin/sh -c \"$*\"\n");
  fs::permissions(run.outside("slow-shell"), fs::perms::owner_all);
  platform::PipedProgram sort(READFIL5_BINARY, {}, run.path("").string(),
                              run.outside("answers").string(), run.outside("sort-errors").string(),
                              {"COMSPEC=" + run.outside("slow-shell").string()});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!run.exists("sortdir2") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  platform::PipedProgram toCsv(READFIL5_CSV_BINARY, {"to-csv", "big.lst", "out.csv"},
                               run.path("").string(), "/dev/null",
                               run.outside("to-csv-errors").string());
  platform::PipedProgram toList(
      READFIL5_CSV_BINARY, {"to-list", run.outside("in.csv").string(), "big.lst"},
      run.path("").string(), "/dev/null", run.outside("to-list-errors").string());
  EXPECT_TRUE(toCsv.wait().exitedWith(1));
  EXPECT_TRUE(toList.wait().exitedWith(1));
  EXPECT_EQ(BatchRun::readOutside(run.outside("to-csv-errors")),
            "readfil5-csv: a sort of big.lst is running; try again when it has ended; out.csv "
            "was not written\n");
  EXPECT_EQ(BatchRun::readOutside(run.outside("to-list-errors")),
            "readfil5-csv: a sort of big.lst, or of another list in its directory, is running; "
            "try again when it has ended; big.lst was not written\n");
  EXPECT_EQ(run.read("big.lst"), old);
  readSlowly(sort);
  EXPECT_TRUE(sort.wait().exitedWith(0));
  // The slow shell's sort orders by its own rules: the same records, rewritten.
  EXPECT_TRUE(recordsOf(run.read("big.lst")) == recordsOf(old));
  EXPECT_FALSE(run.read("big.lst") == old);
  for (const std::string& name : run.names()) {
    // The slow shell runs the listing's copy command as it is, "nul" and all.
    EXPECT_TRUE(name == "big.lst" || name == "big-lst.old" || name == "nul") << name;
  }
}

}  // namespace
}  // namespace whole_program
