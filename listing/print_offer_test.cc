#include "listing/print_offer.h"

#include <gtest/gtest.h>

#include <string>

#include "console/print_items.h"
#include "errors/end_actions.h"
#include "files/text_file_target.h"
#include "listing/print_listing.h"
#include "test_support/console/screen_contents.h"
#include "test_support/listing/listing_test_support.h"

namespace listing {
namespace {

const std::string kQuestion = "Do you want to print A new Directory (DIR) file? ";

// Here ended stands for an EndRequest of kind normal, and brokenOff for one of another kind.
enum class Outcome { returned, ended, brokenOff };

class PrintOfferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::writeFile("dir", "THE EARLIER LISTING\r\n");
    test_support::writeFile("dir.lst", ListingWorld::listBytes({"ONE", "TWO"}));
    world.run.recordIndex = 3;
  }

  Outcome offer(std::string_view typed) {
    world.terminal.typeText(typed);
    try {
      printOffer(world.console, world.table, world.run, world.interpreter);
    } catch (const errors::EndRequest& end) {
      return end.kind == errors::EndKind::normal ? Outcome::ended : Outcome::brokenOff;
    }
    return Outcome::returned;
  }

  ListingWorld world;
};

struct AnswerCase {
  const char* typed;
  Outcome outcome;
};

// The keys with Enter shown as "<Enter>", so a failing case says what was typed.
std::string shownKeys(std::string_view typed) {
  std::string shown;
  for (char c : typed) shown += c == '\r' ? std::string("<Enter>") : std::string(1, c);
  return shown;
}

void PrintTo(const AnswerCase& answer, std::ostream* out) { *out << shownKeys(answer.typed); }

// A test name of letters and digits only: each Enter becomes "E", a blank "_".
std::string answerName(const ::testing::TestParamInfo<AnswerCase>& info) {
  std::string name;
  for (char c : std::string_view(info.param.typed)) {
    if (c == '\r')
      name += 'E';
    else if (c == ' ')
      name += '_';
    else
      name += c;
  }
  return name;
}

class AnswerTest : public PrintOfferTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, OnlyTheFourOneLetterAnswersAreTaken) {
  const AnswerCase& c = GetParam();
  EXPECT_EQ(offer(c.typed), c.outcome);

  // The backup is made before the question, whatever the answer.
  EXPECT_EQ(test_support::readFile("dir.old"), "THE EARLIER LISTING\r\n");
  EXPECT_TRUE(world.table.isOpen(kListFile));
  EXPECT_EQ(world.table.isOpen(kDirFile), c.outcome == Outcome::returned);
  if (c.outcome == Outcome::returned) {
    EXPECT_FALSE(world.terminal.peekKey().has_value()) << "every answer was read";
  } else {
    EXPECT_EQ(test_support::readFile("dir"), "THE EARLIER LISTING\r\n");
  }

  // Every asking happens at (12,17), over the earlier one: nothing else shows.
  EXPECT_EQ(rowCodes(world.console, 12).substr(16, kQuestion.size()), kQuestion);
  EXPECT_EQ(cellAt(world.console, 12, 17).attribute, 0x0F);
  for (int row = 1; row <= 25; ++row) {
    if (row == 12) continue;
    EXPECT_EQ(rowCodes(world.console, row), std::string(80, ' ')) << row;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTest,
    ::testing::Values(AnswerCase{"y\r", Outcome::returned}, AnswerCase{"Y\r", Outcome::returned},
                      AnswerCase{"n\r", Outcome::ended}, AnswerCase{"N\r", Outcome::ended},
                      AnswerCase{"yes\ry\r", Outcome::returned},
                      AnswerCase{"\ry\r", Outcome::returned}, AnswerCase{"x\rN\r", Outcome::ended},
                      // Refused answers are asked again until the keys run out.
                      AnswerCase{"yes\r", Outcome::brokenOff}, AnswerCase{"\r", Outcome::brokenOff},
                      AnswerCase{"n o\r", Outcome::brokenOff}),
    answerName);

TEST_F(PrintOfferTest, KeepsTheRecordIndexAsTheSavedCount) {
  world.run.recordIndex = 25;
  world.run.savedCount = 7;
  ASSERT_EQ(offer("y\r"), Outcome::returned);
  EXPECT_EQ(world.run.savedCount, 25);
  EXPECT_EQ(world.run.recordIndex, 25);
}

TEST_F(PrintOfferTest, AResumeAfterTheListingBeganKeepsTheCountItTookBefore) {
  world.run.recordIndex = 3;
  ASSERT_EQ(offer("y\r"), Outcome::returned);
  // The listing counts its own rows and leaves the count of the sort alone.
  EXPECT_THROW(printListing(world.console, world.table, world.run), errors::EndRequest);
  EXPECT_EQ(world.run.listingRow, 2);
  ASSERT_EQ(offer("y\r"), Outcome::returned);
  EXPECT_EQ(world.run.savedCount, 3);
}

TEST_F(PrintOfferTest, BacksTheDirFileUpOnlyOnTheFirstEntryOfARun) {
  ASSERT_EQ(offer("y\r"), Outcome::returned);
  EXPECT_EQ(world.interpreter.commands, std::vector<std::string>{"copy dir dir.old >nul"});
  EXPECT_TRUE(world.run.dirBackedUp);

  // A listing that broke off halfway, then a resume at the offer: the half
  // listing never becomes "dir", and the earlier one stays in "dir.old".
  files::TextFileTarget dirFile(world.table, kDirFile);
  for (int line = 0; line < 50; ++line) {
    console::printText(dirFile, "HALF A LISTING", console::PrintSeparator::endOfLine);
  }
  ASSERT_EQ(offer("n\r"), Outcome::ended);
  EXPECT_EQ(world.interpreter.commands.size(), 1u);
  EXPECT_EQ(test_support::readFile("dir"), "THE EARLIER LISTING\r\n");
  EXPECT_EQ(test_support::readFile("dir.old"), "THE EARLIER LISTING\r\n");
  EXPECT_FALSE(std::filesystem::exists("dir.readfil5-new"));
}

TEST_F(PrintOfferTest, GoesOnWithoutAnEarlierDirFile) {
  std::filesystem::remove("dir");
  ASSERT_EQ(offer("y\r"), Outcome::returned);
  // The copy is tried even with no "dir" to copy, and its failure does not stop the offer.
  EXPECT_EQ(world.interpreter.commands.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists("dir.old"));
}

}  // namespace
}  // namespace listing
