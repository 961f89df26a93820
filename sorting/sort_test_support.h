#pragma once
// What the sorting tests share: a temporary current directory with the real
// host files, a console on a scripted terminal, and records and files to put
// into it and read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "errors/raise.h"
#include "files/open_file_table.h"
#include "files/program_variables.h"
#include "platform/fake_host_files.h"
#include "platform/fake_terminal.h"
#include "sorting/sort_state.h"

namespace sorting::testing {

// A 96-byte list record of three texts, each blank-filled to its width (or
// cut at it).
inline std::string makeRecord(std::string_view keyField, std::string_view fieldA = "",
                              std::string_view fieldB = "") {
  auto fit = [](std::string_view text, std::size_t width) {
    std::string field(text.substr(0, width));
    field.resize(width, ' ');
    return field;
  };
  return fit(fieldA, 30) + fit(fieldB, 30) + fit(keyField, 36);
}

inline std::string joinRecords(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& record : records) bytes += record;
  return bytes;
}

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The code a call raises, or none when it returns.
inline errors::RaisedError raisedBy(const std::function<void()>& call) {
  try {
    call();
  } catch (const errors::RaisedError& error) {
    return error;
  }
  return {};
}

// The characters of a screen row, blanks for NULs, as a person reads them.
inline std::string rowText(const console::Console& console, int row) {
  std::string text = console.rowCodes(row);
  for (char& code : text) {
    if (code == '\0') code = ' ';
  }
  return text;
}

// Runs each test in a fresh temporary directory, made the current one; the
// old current directory comes back afterwards.
class TemporaryDirectoryTest : public ::testing::Test {
 protected:
  TemporaryDirectoryTest() { directory_.enter(); }

  // The names in the directory, sorted.
  std::vector<std::string> directoryNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  platform::TemporaryDirectory directory_;
};

// The state the three passes share, as the title screen leaves it: the
// screen cleared, colour 15 on 0, the text window at rows 1 to 24.
class SortStateTest : public TemporaryDirectoryTest {
 protected:
  SortStateTest() {
    console.clearScreen();
    console.setColour(15, 0);
    variables.listName = "dir";
  }

  platform::FakeTerminal terminal;
  console::Console console{terminal};
  platform::FakeHostFiles host;  // the real host files, unless a test injects a failure
  files::OpenFileTable table{host};
  files::ProgramVariables variables;
  SortState sortState{host};
};

}  // namespace sorting::testing
