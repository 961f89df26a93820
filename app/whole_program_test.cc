// The real binary in batch mode: answers from standard input, the final screen
// from standard output, the files in a scratch directory.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "app/batch_run_test_support.h"

namespace app {
namespace {

using testing::BatchRun;

const std::string kNamePromptRow =
    " Name of the Directory list file without .LST ext - (C/R for dir) ";

void expectTitle(const testing::BatchScreen& screen) {
  EXPECT_EQ(screen.row(3), std::string(32, ' ') + "╔═════════╗");
  EXPECT_EQ(screen.row(4), std::string(32, ' ') + "║ TALVORN ║");
  EXPECT_EQ(screen.row(5), std::string(32, ' ') + "╚═════════╝");
  EXPECT_EQ(screen.row(7), std::string(16, ' ') + " Directory List (DIR.LST) Alphabetizer Utility");
  EXPECT_EQ(screen.row(8), std::string(15, ' ') + std::string(49, '_'));
  // Only the 66 columns of the prompt are compared, because what follows them on row 10 depends on
  // the run, such as "*Break*" when input ends.
  EXPECT_EQ(screen.at(10, 1, 66), kNamePromptRow);
}

TEST(WholeProgram, NoInputBreaksAtTheNamePrompt) {
  BatchRun run;
  auto result = run.runWithNoInput();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.screen.lineCount(), 25);
  EXPECT_TRUE(result.screen.endsWithLineFeed());
  expectTitle(result.screen);
  EXPECT_EQ(result.screen.row(10), kNamePromptRow + "*Break*");
  for (int row : {1, 2, 6, 9, 11, 12, 13, 23, 24, 25}) EXPECT_EQ(result.screen.row(row), "");
  EXPECT_TRUE(run.names().empty());
}

TEST(WholeProgram, AnAnswerWithACommaIsAskedAgain) {
  BatchRun run;
  // The first answer has a bare comma and is refused; the second has the same comma inside double
  // quotes and is accepted as one value.
  auto result = run.run("a,b\n\"a,b\"\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.screen.row(10), kNamePromptRow + "a,b");
  EXPECT_EQ(result.screen.at(12, 1, 16), "Redo from start ");
  // "Redo from start " fills 16 columns, and the 66 of the prompt after it would make 82 on an
  // 80-column screen, so the prompt's tail and the second answer, quotes included, are expected on
  // row 13.
  EXPECT_EQ(result.screen.row(13), "(C/R for dir) \"a,b\"");
}

}  // namespace
}  // namespace app
