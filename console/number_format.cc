#include "console/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace console {

namespace {

constexpr std::size_t kSignificantDigits = 7;

// The largest single-precision value below 2^63: every whole value up to it
// is exactly a 64-bit number.
constexpr float kLargestWhole = 9223371487098961920.0f;

// A whole magnitude of more than seven digits: rounded to seven significant
// digits, a half rounded up, trailing zeros dropped, then "d.ddddddE+XX".
void appendExponentForm(std::string& out, std::uint64_t magnitude) {
  std::array<char, 20> text{};
  const char* end = std::to_chars(text.data(), text.data() + text.size(), magnitude).ptr;
  const int length = static_cast<int>(end - text.data());
  std::array<char, kSignificantDigits> digits{};
  std::copy_n(text.begin(), kSignificantDigits, digits.begin());
  int power = length - 1;
  // The first digit not kept decides: 5 or more is at least a half; the
  // value is whole, so the digits after it are exact.
  if (text[kSignificantDigits] >= '5') {
    // The nines at the end become zeros and carry into the digit before them.
    std::size_t carried = kSignificantDigits;
    while (carried > 0 && digits[carried - 1] == '9') digits[--carried] = '0';
    if (carried > 0) {
      ++digits[carried - 1];
    } else {
      // A carry out of the first digit: 1 and one more power of ten.
      digits[0] = '1';
      ++power;
    }
  }
  std::size_t count = kSignificantDigits;
  while (count > 1 && digits[count - 1] == '0') --count;
  out += digits[0];
  if (count > 1) {
    out += '.';
    out.append(digits.data() + 1, count - 1);
  }
  out += "E+";
  if (power < 10) out += '0';
  out += std::to_string(power);
}

}  // namespace

std::string formatNumber(float value) {
  std::string out;
  if (std::isnan(value)) value = 0.0f;
  out += value < 0 ? '-' : ' ';
  const float magnitude = std::fmin(std::trunc(std::fabs(value)), kLargestWhole);
  const auto whole = static_cast<std::uint64_t>(magnitude);
  if (whole < 10000000) {
    out += std::to_string(whole);
  } else {
    appendExponentForm(out, whole);
  }
  return out;
}

}  // namespace console
