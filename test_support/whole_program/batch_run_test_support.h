#pragma once
// Runs the real readfil5 binary in batch mode for the whole-program tests: in a
// fresh directory, answers from a file, the final screen read back from its
// standard output.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cp437/cp437_glyphs.h"
#include "test_support/file_bytes.h"
#include "test_support/list_records.h"
#include "test_support/temporary_directory.h"
#include "test_support/whole_program/reachable_program.h"

namespace whole_program {

namespace fs = std::filesystem;

inline std::u32string decodeUtf8(std::string_view bytes) {
  std::u32string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t code = extra == 0 ? lead : lead & (0x3Fu >> extra);
    for (std::size_t k = 1; k <= extra && i + k < bytes.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    }
    out.push_back(code);
    i += 1 + extra;
  }
  return out;
}

inline std::string encodeUtf8(std::u32string_view codes) {
  std::string out;
  for (char32_t c : codes) cp437::appendUtf8(out, c);
  return out;
}

// The lines the batch front end writes at the end, as code points so that tests
// can address cells by (row, column).
class BatchScreen {
 public:
  BatchScreen() = default;
  explicit BatchScreen(const std::string& output) {
    std::size_t start = 0;
    while (start < output.size()) {
      std::size_t end = output.find('\n', start);
      if (end == std::string::npos) end = output.size();
      rows_.push_back(decodeUtf8(std::string_view(output).substr(start, end - start)));
      start = end + 1;
    }
    endsWithLineFeed_ = !output.empty() && output.back() == '\n';
  }

  int lineCount() const { return static_cast<int>(rows_.size()); }
  bool endsWithLineFeed() const { return endsWithLineFeed_; }
  // A row as printed (UTF-8, trailing blanks removed).
  std::string row(int row) const {
    const std::u32string* cells = cellsOf(row);
    return cells != nullptr ? encodeUtf8(*cells) : "";
  }
  // `length` cells from (row, column) as UTF-8; cells past the row's end are blanks.
  std::string at(int row, std::size_t column, std::size_t length) const {
    const std::u32string* printed = cellsOf(row);
    std::u32string cells = printed != nullptr ? *printed : U"";
    cells.resize(80, U' ');
    return encodeUtf8(std::u32string_view(cells).substr(column - 1, length));
  }

 private:
  // The cells of a row (from 1), or null for a row not printed.
  const std::u32string* cellsOf(int row) const {
    return row >= 1 && row <= lineCount() ? &rows_[static_cast<std::size_t>(row - 1)] : nullptr;
  }

  std::vector<std::u32string> rows_;
  bool endsWithLineFeed_ = false;
};

// A list of two records out of order, and the same list sorted.
inline const std::string kTwoRecordList =
    test_support::listRecord("b", "b", "KEY2") + test_support::listRecord("a", "a", "KEY1");
inline const std::string kTwoRecordListSorted =
    test_support::listRecord("a", "a", "KEY1") + test_support::listRecord("b", "b", "KEY2");

// Row 10 of the title screen while it asks for the list's name.
inline const std::string kNamePromptRow =
    " Name of the Directory list file without .LST ext - (C/R for dir) ";

// A scratch directory; the program runs in its "work" folder, its standard
// streams live beside it so they never show among the program's files.
class BatchRun {
 public:
  BatchRun() : base_(scratch_.path()), work_(base_ / "work") { fs::create_directories(work_); }

  struct Result {
    int status = -1;
    std::string output;
    BatchScreen screen;
  };

  // Runs readfil5 with `input` as its standard input; `environment` goes in
  // front of the command through env (for example "PATH=/nowhere"), `shell`
  // is run before it in the same shell (for example "ulimit -f 100;"). A run
  // that hangs is ended after two minutes, with status 124.
  Result run(std::string_view input, std::string_view environment = "",
             std::string_view shell = "") {
    writePath(base_ / "stdin", input);
    return runCommand("< '" + (base_ / "stdin").string() + "'", environment, shell);
  }
  Result runWithNoInput() { return runCommand("< /dev/null", ""); }

  // The scratch directory around the program's one, for files that must lie
  // outside it.
  fs::path outside(std::string_view name) const { return base_ / name; }
  static std::string readOutside(const fs::path& path) { return readPath(path); }

  // From here on runs a copy of readfil5 that lies in the scratch directory,
  // for runs as another user (see copyOthersMayReach).
  void runCopyOthersMayReach() { binary_ = copyOthersMayReach(READFIL5_BINARY, base_); }

  // Runs readfil5 in batch mode in another directory, answers from `input`, its
  // screen thrown away; gives the exit status.
  static int runIn(const fs::path& directory, std::string_view input) {
    const fs::path answers = directory / ".answers";
    writePath(answers, input);
    const std::string command = "cd '" + directory.string() +
                                "' && timeout -k 5 120 '" READFIL5_BINARY
                                "' < .answers > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    fs::remove(answers);
    return status;
  }

  fs::path path(std::string_view name) const { return work_ / name; }
  void write(std::string_view name, std::string_view bytes) const {
    writePath(work_ / name, bytes);
  }
  std::string read(std::string_view name) const { return readPath(work_ / name); }
  bool exists(std::string_view name) const { return fs::exists(work_ / name); }
  // The names in the program's directory, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(work_)) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  static void writePath(const fs::path& path, std::string_view bytes) {
    test_support::writeFile(path, bytes);
  }
  static std::string readPath(const fs::path& path) { return test_support::readFile(path); }

  Result runCommand(const std::string& inputRedirect, std::string_view environment,
                    std::string_view shell = "") {
    const std::string out = (base_ / "stdout").string();
    const std::string command =
        "cd '" + work_.string() + "' && " + std::string(shell) + " timeout -k 5 120 env " +
        std::string(environment) + " '" + binary_ + "' " + inputRedirect + " > '" + out + "' 2> '" +
        (base_ / "stderr").string() + "'; echo $? > '" + (base_ / "status").string() + "'";
    if (std::system(command.c_str()) == -1) ADD_FAILURE() << "could not run " << command;
    Result result;
    result.status = std::atoi(readPath(base_ / "status").c_str());
    result.output = readPath(out);
    result.screen = BatchScreen(result.output);
    return result;
  }

  test_support::TemporaryDirectory scratch_;
  fs::path base_;
  fs::path work_;
  std::string binary_ = READFIL5_BINARY;
};

}  // namespace whole_program
