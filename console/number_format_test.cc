#include "console/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace console {
namespace {

struct Case {
  float value;
  const char* text;
};

void expectFormats(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(formatNumber(c->value), c->text) << "value " << static_cast<double>(c->value);
  }
}

TEST(FormatNumber, SignPlaceThenPlainDigits) {
  const Case cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {5, " 5"},
      {17, " 17"},
      {-5, "-5"},
      {100, " 100"},
      {1234567, " 1234567"},
      {9999999, " 9999999"},
      {-9999999, "-9999999"},
  };
  expectFormats(std::begin(cases), std::end(cases));
}

TEST(FormatNumber, ExponentNotationBeyondSevenDigits) {
  const Case cases[] = {
      {1e7f, " 1E+07"},
      {12345678.0f, " 1.234568E+07"},
      {123456789.0f, " 1.234568E+08"},
      {-123456789.0f, "-1.234568E+08"},
      {2147483647.0f, " 2.147484E+09"},
      {1e18f, " 1E+18"},  // 999999984306749440
  };
  expectFormats(std::begin(cases), std::end(cases));
}

// A count as a single-precision value: beyond 2^24 it is the nearest float,
// and that is what is rounded to seven digits.
TEST(FormatNumber, TheSingleValueIsRounded) {
  const Case cases[] = {
      {1e11f, " 1E+11"},                // 99999997952: the carry makes a new power of ten
      {99999999.0f, " 1E+08"},          // 100000000 as a float
      {16777216.0f, " 1.677722E+07"},   // the digit after seven is 6
      {12345675.0f, " 1.234568E+07"},   // an exact half rounds up, not to even
      {123456749.0f, " 1.234568E+08"},  // 123456749 is 123456752 as a float
  };
  expectFormats(std::begin(cases), std::end(cases));
}

// Values the program never prints still give a number.
TEST(FormatNumber, OtherValuesGiveTheNearestWholeNumber) {
  EXPECT_EQ(formatNumber(2.75f), " 2");
  EXPECT_EQ(formatNumber(-0.5f), "-0");
  EXPECT_EQ(formatNumber(std::nanf("")), " 0");
  EXPECT_EQ(formatNumber(std::numeric_limits<float>::infinity()), " 9.223371E+18");
  EXPECT_EQ(formatNumber(-std::numeric_limits<float>::max()), "-9.223371E+18");
}

}  // namespace
}  // namespace console
