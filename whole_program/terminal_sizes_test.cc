// The real binary on pseudo-terminals of 24 and 25 rows, each run against the
// same run on a terminal taller than the screen, which shows all 25 rows and
// where the shell goes on below them: at 25 rows every screen of the ordinary
// runs shows whole, at 24 rows the 24 rows that matter; after the end the
// final screen stays, every cell in its colours, and what the shell writes
// next goes below it, the terminal scrolling where it has no room left.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "test_support/file_bytes.h"
#include "test_support/list_records.h"
#include "test_support/platform/vterm_session.h"
#include "test_support/temporary_directory.h"
#include "test_support/whole_program/batch_run_test_support.h"

namespace whole_program {
namespace {

namespace fs = std::filesystem;
using platform::VtermSession;

// What a terminal shows: every cell's glyph and colours, row by row, and the
// cursor.
struct Picture {
  std::vector<std::string> cells;  // [row - 1]
  std::vector<std::string> texts;  // [row - 1], for messages
  std::vector<std::vector<int>> backgrounds;
  int cursorRow = 0;
  int cursorColumn = 0;

  // Of a row on the terminal, counted from 1.
  const std::string& cellsOf(int row) const { return cells[indexOf(row)]; }
  const std::string& textOf(int row) const { return texts[indexOf(row)]; }
  const std::vector<int>& backgroundsOf(int row) const { return backgrounds[indexOf(row)]; }
  // How many of its cells have the terminal's own background.
  std::ptrdiff_t ownBackgrounds(int row) const {
    return std::count(backgroundsOf(row).begin(), backgroundsOf(row).end(), -1);
  }
  static std::size_t indexOf(int row) { return static_cast<std::size_t>(row - 1); }
};

Picture pictureOf(const VtermSession& session) {
  Picture picture;
  for (int row = 1; row <= session.rows(); ++row) {
    std::string cells;
    std::vector<int> backgrounds;
    for (int column = 1; column <= session.columns(); ++column) {
      const VtermSession::Cell cell = session.cell(row, column);
      cells += cell.text + "/" + std::to_string(cell.foreground) + "/" +
               std::to_string(cell.background) + (cell.bold ? "b" : "") + (cell.blink ? "k" : "") +
               " ";
      backgrounds.push_back(cell.background);
    }
    picture.cells.push_back(cells);
    picture.texts.push_back(session.rowText(row));
    picture.backgrounds.push_back(backgrounds);
  }
  picture.cursorRow = session.cursorRow();
  picture.cursorColumn = session.cursorColumn();
  return picture;
}

// One thing the user does, and what shows once it is done.
struct Step {
  std::string what;
  std::function<void(VtermSession&)> act;
  // A text to wait for (on a row that every size shows); empty when the
  // program ends with this step.
  std::string shows;
  // While the program runs: the first of the screen's 25 rows that a terminal
  // of 24 rows shows. After the end: the row on which the shell goes on, on a
  // terminal with room below the screen.
  int row = 1;
};

Step typing(std::string what, std::string keys, std::string shows, int row) {
  return Step{std::move(what), [keys](VtermSession& s) { s.send(keys); }, std::move(shows), row};
}

// The break at a prompt, and the key after the pause that ends the program.
std::vector<Step> breakOff(int firstRow, int shellRow) {
  return {
      typing("Ctrl+C", "\x03", "Hit any key to return to system", firstRow),
      Step{"a key after the pause",
           [](VtermSession& s) {
             s.pump(std::chrono::milliseconds(1700));
             s.send("x");
           },
           "", shellRow},
  };
}

struct Scenario {
  std::string name;
  std::function<void(const fs::path&)> setUp;
  std::vector<Step> steps;
  std::optional<std::string> term = "xterm-256color";
  // Rows that the program writes below the final screen before the shell goes
  // on (the line about TERM, the line that names the cause of a failure).
  int rowsAfterScreen = 0;
  // Whether the terminal has colours (a VT100 has none: every cell shows in
  // the terminal's own).
  bool colours = true;
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

std::string record(const std::string& key) {
  return test_support::listRecord("12 Mill Lane, Ashford", "Tel 01632 960000", key);
}

std::string listOf(int count) {
  std::string list;
  for (int i = count; i > 0; --i)
    list += record("Key " + std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i));
  return list;
}

void writeList(const fs::path& directory) {
  test_support::writeFile(directory / "dir.lst", listOf(30));
}

// A list whose rewrite was cut off: the next sort puts it back first and says
// so on row 25.
void leaveCutOffRewrite(const fs::path& directory) {
  const std::string old = listOf(30);
  test_support::writeFile(directory / "dir.lst", old);
  ASSERT_EQ(BatchRun::runIn(directory, "\nn\n"), 0);
  const std::string sorted = test_support::readFile(directory / "dir.lst");
  ASSERT_NE(sorted, old);
  test_support::writeFile(directory / "dir.lst", sorted.substr(0, 96 * 10) + old.substr(96 * 10));
  test_support::writeFile(
      directory / "dir-lst.mrk",
      "readfil5 is rewriting dir.lst in place\nbackup-size " + std::to_string(old.size()) + "\n");
  fs::remove(directory / "dir");
}

class TerminalSizesTest : public ::testing::TestWithParam<Scenario> {
 protected:
  // Runs the scenario in a fresh directory on a terminal of `rows` rows, and
  // gives what shows after each step. The program runs as a shell would run
  // it, with what the shell writes next ("after") right behind it.
  std::vector<Picture> runAt(int rows) {
    const Scenario& scenario = GetParam();
    test_support::TemporaryDirectory directory;
    if (scenario.setUp) scenario.setUp(directory.path());
    VtermSession::Options options;
    options.rows = rows;
    options.term = scenario.term;
    options.workingDirectory = directory.path();
    options.environment = {"TMUX=", "STY="};
    VtermSession session({"/bin/sh", "-c", "\"$0\"; printf after", READFIL5_BINARY}, options);
    std::vector<Picture> pictures;
    EXPECT_TRUE(session.waitForText("(C/R for dir)")) << session.screenText();
    session.settle();
    for (const Step& step : scenario.steps) {
      step.act(session);
      if (step.shows.empty()) {
        EXPECT_EQ(session.waitForExit(), 0) << step.what;
      } else {
        EXPECT_TRUE(session.waitForText(step.shows)) << step.what << "\n" << session.screenText();
      }
      session.settle();
      pictures.push_back(pictureOf(session));
    }
    return pictures;
  }
};

// The terminal of `rows` rows shows the rows of `tall` from `first` on.
void expectShows(const Picture& shown, const Picture& tall, int first, int rows,
                 const std::string& what) {
  for (int row = 1; row <= rows; ++row) {
    EXPECT_EQ(shown.cellsOf(row), tall.cellsOf(row + first - 1))
        << what << ": row " << row << " shows \"" << shown.textOf(row)
        << "\", not the screen's row " << row + first - 1 << " \"" << tall.textOf(row + first - 1)
        << "\"";
  }
  EXPECT_EQ(shown.cursorRow, tall.cursorRow - first + 1) << what;
  EXPECT_EQ(shown.cursorColumn, tall.cursorColumn) << what;
}

TEST_P(TerminalSizesTest, EveryScreenShowsWhatMatters) {
  const Scenario& scenario = GetParam();
  const std::vector<Picture> tall = runAt(30);
  const std::vector<Picture> rows25 = runAt(25);
  const std::vector<Picture> rows24 = runAt(24);
  ASSERT_EQ(tall.size(), scenario.steps.size());
  ASSERT_EQ(rows25.size(), scenario.steps.size());
  ASSERT_EQ(rows24.size(), scenario.steps.size());
  for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
    const Step& step = scenario.steps[i];
    if (!step.shows.empty()) {
      expectShows(rows25[i], tall[i], 1, 25, step.what + " at 25 rows");
      expectShows(rows24[i], tall[i], step.row, 24, step.what + " at 24 rows");
      // The cells the program has not written are black too, whatever the
      // terminal's own background.
      for (int row = 1; row <= 25 && scenario.colours; ++row) {
        EXPECT_EQ(tall[i].ownBackgrounds(row), 0)
            << step.what << ": row " << row << " shows the terminal's own background";
      }
      continue;
    }
    // After the end: the shell goes on where the step says, after the rows
    // the program writes below the screen; every row above them keeps the
    // colours of every cell, the shell's row has the terminal's own.
    const Picture& end = tall[i];
    const int shellRow = step.row + scenario.rowsAfterScreen;
    EXPECT_EQ(end.cursorRow, shellRow) << step.what << "\n" << end.textOf(shellRow);
    EXPECT_EQ(end.textOf(shellRow), "after") << step.what;
    if (scenario.colours) {
      EXPECT_EQ(end.backgroundsOf(shellRow)[10], -1) << step.what;
    }
    for (int row = 1; row < step.row && scenario.colours; ++row) {
      EXPECT_EQ(end.ownBackgrounds(row), 0)
          << step.what << ": row " << row << " \"" << end.textOf(row)
          << "\" shows the terminal's own background";
    }
    // A terminal with no room below scrolls the top rows away for the rows
    // below the screen, and shows all the rest the same.
    for (int rows : {25, 24}) {
      const int scrolled = std::max(0, shellRow - rows);
      const Picture& shown = rows == 25 ? rows25[i] : rows24[i];
      expectShows(shown, end, 1 + scrolled, rows,
                  step.what + " at " + std::to_string(rows) + " rows");
    }
  }
}

const std::string kPrintQuestion = "Do you want to print A new Directory (DIR) file?";

std::vector<Step> concat(std::vector<Step> steps, const std::vector<Step>& more) {
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

std::vector<Step> keypadDigits() {
  return concat({Step{"the keypad's digits",
                      [](VtermSession& s) {
                        for (char key : std::string("7894561230")) s.sendKeypadKey(key);
                      },
                      "(C/R for dir) 7894561230", 1},
                 Step{"Ctrl+U (the line cleared), then the keypad's signs",
                      [](VtermSession& s) {
                        s.send("\x15");
                        for (char key : std::string(".+-*/")) s.sendKeypadKey(key);
                      },
                      "(C/R for dir) .+-*/", 1}},
                breakOff(1, 13));
}

std::vector<Scenario> scenarios() {
  std::vector<Scenario> all = {
      {"EnterThenN",
       writeList,
       {typing("Enter", "\r", kPrintQuestion, 1), typing("n", "n\r", "", 25)}},
      {"EnterThenY",
       writeList,
       {typing("Enter", "\r", kPrintQuestion, 1), typing("y", "y\r", "", 25)}},
      {"BreakAtTheTitle", nullptr, breakOff(1, 13)},
      {"Refusal62",
       [](const fs::path& directory) { test_support::writeFile(directory / "dir.lst", ""); },
       concat({typing("Enter", "\r", "check file name", 1)}, breakOff(1, 25)), "xterm-256color", 1},
      // The line after the end says which rule the name broke.
      {"Refusal64",
       writeList,
       {typing("a bad name", "a*b\r", "invalid file name", 1), typing("n", "n\r", "", 24)},
       "xterm-256color",
       1},
      {"Refusal76",
       nullptr,
       {typing("a missing directory", "nosuch/list\r", "", 25)},
       "xterm-256color",
       1},
      {"PrintQuestionAskedAgain",
       writeList,
       {typing("Enter", "\r", kPrintQuestion, 1), typing("a,b", "a,b\r", "Redo from start", 1),
        typing("y", "y\r", "", 25)}},
      // At the title, rows 1 to 24 scroll: row 25 stays blank.
      {"RedoFromStartScrollsAtTheTitle", nullptr,
       concat(
           {typing("five answers with a comma", "a,b\ra,b\ra,b\ra,b\ra,b\r", "Redo from start", 1)},
           breakOff(1, 25))},
      // At the print question all 25 rows scroll: rows 1 and 25 both hold
      // something, the cursor is on row 25.
      {"RedoFromStartScrollsAtThePrintQuestion",
       writeList,
       {typing("Enter", "\r", kPrintQuestion, 1),
        typing("seven answers with a comma", "a,b\ra,b\ra,b\ra,b\ra,b\ra,b\ra,b\r",
               "Redo from start", 2),
        typing("n", "n\r", "", 26)}},
      // The notice on row 25: row 1 is blank, so rows 2 to 25 show.
      {"ListPutBackFromItsBackup",
       leaveCutOffRewrite,
       {typing("Enter", "\r", kPrintQuestion, 2), typing("n", "n\r", "", 26)}},
      {"WithoutTerm",
       writeList,
       {typing("Enter", "\r", kPrintQuestion, 1), typing("n", "n\r", "", 25)},
       std::nullopt,
       1},
  };
  for (const char* term : {"xterm", "xterm-256color", "vt100", "tmux-256color"}) {
    std::string name = std::string("KeypadUnder") + term;
    name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
    all.push_back({name, nullptr, keypadDigits(), term, 0, std::string(term) != "vt100"});
  }
  all.push_back({"KeypadWithoutTerm", nullptr, keypadDigits(), std::nullopt, 1});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Runs, TerminalSizesTest, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& instance) {
                           return instance.param.name;
                         });

// A terminal smaller than 80x24 shows a message instead of the screen. Ctrl+C
// there ends the program at once: no prompt waits for a key unseen, and the
// final screen, "*Break*" and all, is printed for the shell to go on below.
TEST(TerminalTooSmall, TheBreakEndsTheProgramAtOnce) {
  for (auto [rows, columns] : {std::pair{23, 80}, {30, 70}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    test_support::TemporaryDirectory directory;
    VtermSession::Options options;
    options.rows = rows;
    options.columns = columns;
    options.workingDirectory = directory.path();
    VtermSession session({READFIL5_BINARY}, options);
    ASSERT_TRUE(session.waitForText("Please make it larger.")) << session.screenText();
    EXPECT_TRUE(session.screenContains("at least 80 columns by 24 rows")) << session.screenText();
    session.settle();
    session.send("\x03");
    EXPECT_EQ(session.waitForExit(), 0);
    session.settle();
    // At 70 columns the prompt's row runs on into the next.
    EXPECT_TRUE(session.screenContains("(C/R for dir) *Bre")) << session.screenText();
    EXPECT_TRUE(session.screenContains("TALVORN")) << session.screenText();
    EXPECT_FALSE(session.screenContains("Hit any key")) << session.screenText();
    EXPECT_FALSE(session.screenContains("Please make it larger")) << session.screenText();
    EXPECT_TRUE(session.inLineMode());
  }
}

}  // namespace
}  // namespace whole_program
