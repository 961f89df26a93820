#pragma once
// Runs a real program with arguments for the tests, in a fresh scratch
// directory: its standard input from a file, its standard output, standard
// error and exit status read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "test_support/file_bytes.h"
#include "test_support/temporary_directory.h"
#include "test_support/whole_program/reachable_program.h"

namespace whole_program {

class ProgramRun {
 public:
  ProgramRun() : base_(scratch_.path()), work_(base_ / "work") {
    std::filesystem::create_directories(work_);
  }

  struct Result {
    int status = -1;
    std::string output;
    std::string errors;
  };

  // Runs `program` with `arguments` in the scratch directory ("work").
  Result run(const std::string& program, const std::vector<std::string>& arguments,
             std::string_view input = "") {
    writePath(base_ / "stdin", input);
    // Built piece by piece: GCC 12 warns falsely about "literal" + temporary.
    std::string command = "cd ";
    for (const std::string& piece :
         {quoted(work_.string()), std::string(" && "), quoted(program)}) {
      command += piece;
    }
    for (const std::string& argument : arguments) {
      command += ' ';
      command += quoted(argument);
    }
    for (const auto& [redirection, name] :
         {std::pair{" < ", "stdin"}, std::pair{" > ", "stdout"}, std::pair{" 2> ", "stderr"}}) {
      const std::string& instead =
          std::string_view(name) == "stdout" ? outputRedirection_ : errorRedirection_;
      if (std::string_view(name) != "stdin" && !instead.empty()) {
        command += " " + instead;
        continue;
      }
      command += redirection;
      command += quoted((base_ / name).string());
    }
    command += "; echo $? > ";
    command += quoted((base_ / "status").string());
    if (std::system(command.c_str()) == -1) ADD_FAILURE() << "could not run " << command;
    return {std::atoi(readPath(base_ / "status").c_str()), readPath(base_ / "stdout"),
            readPath(base_ / "stderr")};
  }

  // Standard output of the later runs goes as the shell redirection says
  // (">/dev/full", ">&-") instead of into a file; the result's output is empty.
  void redirectOutput(std::string redirection) { outputRedirection_ = std::move(redirection); }
  // The same for standard error ("2>&-"); the result's errors are empty.
  void redirectErrors(std::string redirection) { errorRedirection_ = std::move(redirection); }

  // A copy of `program` that another user may run (see copyOthersMayReach).
  std::string programOthersMayReach(const std::string& program) const {
    return copyOthersMayReach(program, base_);
  }

  std::filesystem::path path(std::string_view name) const { return work_ / name; }
  void write(std::string_view name, std::string_view bytes) const {
    writePath(work_ / name, bytes);
  }
  std::string read(std::string_view name) const { return readPath(work_ / name); }
  // The names in the scratch directory, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(work_)) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  static std::string quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
      if (c == '\'') {
        out += "'\\''";
      } else {
        out += c;
      }
    }
    out += '\'';
    return out;
  }
  static void writePath(const std::filesystem::path& path, std::string_view bytes) {
    test_support::writeFile(path, bytes);
  }
  static std::string readPath(const std::filesystem::path& path) {
    return test_support::readFile(path);
  }

  test_support::TemporaryDirectory scratch_;
  std::filesystem::path base_;
  std::filesystem::path work_;
  std::string outputRedirection_;
  std::string errorRedirection_;
};

}  // namespace whole_program
