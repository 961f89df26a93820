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
      {9999999, " 9999999"},
      {-9999999, "-9999999"},
      {2.5f, " 2.5"},
      {0.5f, " .5"},
      {-0.05f, "-.05"},
      {0.012f, " .012"},
      {100, " 100"},
      {1234567, " 1234567"},
      {0.1234567f, " .1234567"},
      {1e-7f, " .0000001"},
      {123.456f, " 123.456"},
      {0.1f, " .1"},
      {-1.5f, "-1.5"},
  };
  expectFormats(std::begin(cases), std::end(cases));
}

TEST(FormatNumber, ExponentNotationBeyondSevenDigits) {
  const Case cases[] = {
      {1e7f, " 1E+07"},
      {1e-8f, " 1E-08"},
      {12345678.0f, " 1.234568E+07"},
      {123456789.0f, " 1.234568E+08"},
      {1.5e-7f, " 1.5E-07"},
      {-2.5e-8f, "-2.5E-08"},
      {1e20f, " 1E+20"},
      {std::numeric_limits<float>::max(), " 3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
      {std::numeric_limits<float>::min(), " 1.175494E-38"},
  };
  expectFormats(std::begin(cases), std::end(cases));
}

// The float nearest a power of ten often lies just below it: rounding to seven
// digits carries out of the first digit.
TEST(FormatNumber, RoundingCarriesIntoANewPowerOfTen) {
  const Case cases[] = {
      {0.01f, " .01"},          // 0.0099999997...
      {1e-5f, " .00001"},       // 9.9999997e-06
      {1e-6f, " .000001"},      // 9.99999997e-07
      {1e11f, " 1E+11"},        // 99999997952
      {9999999.5f, " 1E+07"},   // the float is ten million itself
      {99999999.0f, " 1E+08"},  // 100000000 as a float
  };
  expectFormats(std::begin(cases), std::end(cases));
}

// Exact halves at the eighth digit round up, not to even.
TEST(FormatNumber, AHalfRoundsUp) {
  const Case cases[] = {
      {1234568.5f, " 1234569"},   {1234567.5f, " 1234568"},       {123456.25f, " 123456.3"},
      {-123456.25f, "-123456.3"}, {16777216.0f, " 1.677722E+07"},  // 16777216: the digit after
                                                                   // seven is 6
  };
  expectFormats(std::begin(cases), std::end(cases));
}

TEST(FormatNumber, ValuesWithoutADecimalFormStillFormat) {
  EXPECT_EQ(formatNumber(std::numeric_limits<float>::infinity()), " 3.402823E+38");
  EXPECT_EQ(formatNumber(-std::numeric_limits<float>::infinity()), "-3.402823E+38");
  EXPECT_EQ(formatNumber(std::nanf("")), " 0");
}

}  // namespace
}  // namespace console
