#include "sorting/line_digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sorting {
namespace {

using Line = std::array<std::string, 3>;

// The lines as given, or as the work files carry them: each value filled
// with blanks to its field's width (key 36, then 30 and 30).
enum class Widths { asGiven, fullFields };

std::string padded(std::string value, std::size_t width) {
  value.resize(std::max(width, value.size()), ' ');
  return value;
}

std::uint64_t sumOf(const std::vector<Line>& lines, Widths widths = Widths::asGiven) {
  std::uint64_t sum = 0;
  for (const Line& line : lines) {
    if (widths == Widths::asGiven) {
      sum += lineDigest(line[0], line[1], line[2]);
    } else {
      sum += lineDigest(padded(line[0], 36), padded(line[1], 30), padded(line[2], 30));
    }
  }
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
  for (const Widths widths : {Widths::asGiven, Widths::fullFields}) {
    for (const Case& c : cases) {
      EXPECT_NE(sumOf(c.back, widths), sumOf(kGiven, widths))
          << c.what << (widths == Widths::asGiven ? "" : ", fields at full width");
    }
  }
}

// Values of the fields' widths and of any other length are digested alike:
// a value filled up to its field's width is another value than the bare one.
TEST(LineDigest, FullWidthValuesAreValuesLikeAnyOther) {
  const std::vector<Line> sorted = {kGiven[2], kGiven[0], kGiven[1]};
  EXPECT_EQ(sumOf(sorted, Widths::fullFields), sumOf(kGiven, Widths::fullFields));
  EXPECT_NE(sumOf(kGiven, Widths::fullFields), sumOf(kGiven));
  // One value one byte short of its width, the next one byte longer.
  const std::string key(36, 'k');
  const std::string a(30, 'a');
  EXPECT_NE(lineDigest(key, a, a), lineDigest(key.substr(1), "k" + a, a));
}

template <std::size_t N>
void fill(std::array<char, N>& field, std::string_view bytes) {
  field.fill(' ');
  std::copy(bytes.begin(), bytes.end(), field.begin());
}

// The extraction's digest of a record is the digest of the line as the next
// pass reads it back: NULs drop out wherever they stand and the field closes
// up, filled with blanks.
TEST(ReadBackDigest, IsTheDigestOfTheFieldsAsTheyReadBack) {
  using namespace std::string_literals;
  struct Case {
    std::string key, fieldA, fieldB;    // as the list holds them
    std::string keyBack, aBack, bBack;  // as a work file gives them back
  } cases[] = {
      {"Rossi", "Park Avenue", "Ashford", "Rossi", "Park Avenue", "Ashford"},
      {"Ro\0ssi"s, "\0Park"s, "Ash\0\0"s, "Rossi", "Park", "Ash"},
      {std::string(36, 'k'), std::string(29, 'a') + "\0"s, "b", std::string(36, 'k'),
       std::string(29, 'a'), "b"},
  };
  for (const Case& c : cases) {
    files::ListRecord record;
    fill(record.keyField, c.key);
    fill(record.fieldA, c.fieldA);
    fill(record.fieldB, c.fieldB);
    files::ListRecord back;
    fill(back.keyField, c.keyBack);
    fill(back.fieldA, c.aBack);
    fill(back.fieldB, c.bBack);
    EXPECT_EQ(readBackDigest(record),
              lineDigest(files::fieldText(back.keyField), files::fieldText(back.fieldA),
                         files::fieldText(back.fieldB)))
        << c.keyBack;
  }
}

}  // namespace
}  // namespace sorting
