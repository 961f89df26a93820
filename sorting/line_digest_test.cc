/*
 * Checks that the sum of lineDigest over a set of lines ignores their order yet differs once a
 * line is lost, repeated or altered. Both tests compare against the sum over the same three given
 * lines.
 */
#include "sorting/line_digest.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sorting {
namespace {

using Line = std::array<std::string, 3>;

std::uint64_t sumOf(const std::vector<Line>& lines) {
  // Unsigned addition wraps modulo 2^64 and stays independent of order, so an overflowing sum does
  // no harm.
  std::uint64_t sum = 0;
  for (const Line& line : lines) sum += lineDigest(line[0], line[1], line[2]);
  return sum;
}

const std::vector<Line> kGiven = {
    {"Zimmermann", "Bridge Street", "Ashford"},
    {"Abernathy", "Mill Lane", "Fenwick"},
    {"Rossi", "Park Avenue", "Ashford"},
};

TEST(LineDigest, TheSumDoesNotDependOnTheOrder) {
  const std::vector<Line> sorted = {kGiven[1], kGiven[2], kGiven[0]};
  EXPECT_EQ(sumOf(sorted), sumOf(kGiven));
}

// What a faulty sort can give back with the right number of lines.
TEST(LineDigest, ALineLostOrChangedShows) {
  // Each case keeps three lines, so a count alone could not tell it from the given ones.
  struct Case {
    const char* what;
    std::vector<Line> back;
  } cases[] = {
      {"one line dropped, another twice", {kGiven[0], kGiven[1], kGiven[1]}},
      {"one letter changed", {kGiven[0], kGiven[1], {"Rossi", "Park Avenue", "Ashforc"}}},
      {"a letter moved to the next value",
       {kGiven[0], kGiven[1], {"Ross", "iPark Avenue", "Ashford"}}},
      {"two values swapped", {kGiven[0], kGiven[1], {"Rossi", "Ashford", "Park Avenue"}}},
  };
  for (const Case& c : cases) {
    EXPECT_NE(sumOf(c.back), sumOf(kGiven)) << c.what;
  }
}

}  // namespace
}  // namespace sorting
