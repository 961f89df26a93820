#include "console/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace console {

namespace {

constexpr int kSignificantDigits = 7;

// Every float's exact decimal expansion has at most 112 significant digits
// (m * 5^149 for a 24-bit m), so this many digits show it without rounding.
constexpr int kExactDigits = 120;

// The magnitude as D * 10^exponent, D being `count` digits without trailing zeros.
struct RoundedDigits {
  std::array<char, kSignificantDigits> digits{};
  int count = 0;
  int exponent = 0;
};

// Rounds the exact decimal value to 7 significant digits, a half rounded up.
// The library's own rounding at 7 digits would round a half to even, so the
// exact expansion is produced and the rounding done here.
RoundedDigits roundToSignificantDigits(float magnitude) {
  std::array<char, kExactDigits + 16> text{};
  auto result =
      std::to_chars(text.data(), text.data() + text.size(), static_cast<double>(magnitude),
                    std::chars_format::scientific, kExactDigits - 1);
  // The text is "d.ddd...e+XX".
  const char* digits = text.data();
  const char* end = result.ptr;
  const char* exponentMark = std::find(digits, end, 'e');
  int firstDigitPower = 0;
  std::from_chars(exponentMark + 1 + (exponentMark[1] == '+' ? 1 : 0), end, firstDigitPower);

  RoundedDigits rounded;
  rounded.digits[0] = digits[0];
  for (int i = 1; i < kSignificantDigits; ++i) rounded.digits[i] = digits[i + 1];
  // The first digit not kept decides: 5 or more is at least a half.
  if (digits[kSignificantDigits + 1] >= '5') {
    int i = kSignificantDigits - 1;
    while (i >= 0 && rounded.digits[i] == '9') rounded.digits[i--] = '0';
    if (i >= 0) {
      ++rounded.digits[i];
    } else {
      // A carry out of the first digit: 1 and one more power of ten.
      rounded.digits[0] = '1';
      ++firstDigitPower;
    }
  }
  int count = kSignificantDigits;
  while (count > 1 && rounded.digits[count - 1] == '0') --count;
  rounded.count = count;
  rounded.exponent = firstDigitPower - (count - 1);
  return rounded;
}

void appendPlainOrExponent(std::string& out, const RoundedDigits& number) {
  const int d = number.count;
  const int e = number.exponent;
  const char* digits = number.digits.data();
  if (std::abs(e) <= kSignificantDigits && d + e <= kSignificantDigits) {
    if (e >= 0) {
      out.append(digits, d);
      out.append(e, '0');
    } else if (e > -d) {
      out.append(digits, d + e);
      out += '.';
      out.append(digits + d + e, -e);
    } else {
      out += '.';
      out.append(-(d + e), '0');
      out.append(digits, d);
    }
    return;
  }
  out += digits[0];
  if (d > 1) {
    out += '.';
    out.append(digits + 1, d - 1);
  }
  int power = e + d - 1;
  out += 'E';
  out += power < 0 ? '-' : '+';
  int magnitude = std::abs(power);
  if (magnitude < 10) out += '0';
  std::array<char, 4> powerText{};
  auto end = std::to_chars(powerText.data(), powerText.data() + powerText.size(), magnitude).ptr;
  out.append(powerText.data(), end);
}

}  // namespace

std::string formatNumber(float value) {
  std::string out;
  // Not a number has no place in a single-precision item; it shows as zero.
  if (std::isnan(value)) value = 0.0f;
  // An infinity shows as the largest single-precision value of its sign.
  if (std::isinf(value)) value = std::copysign(std::numeric_limits<float>::max(), value);
  out += value < 0 ? '-' : ' ';
  float magnitude = std::fabs(value);
  if (magnitude == 0.0f) {
    out += '0';
    return out;
  }
  // Whole numbers below ten million (the counts the program prints) are their
  // own digits; this keeps the common case quick.
  if (magnitude < 1e7f && magnitude == std::floor(magnitude)) {
    std::array<char, 8> digits{};
    auto end = std::to_chars(digits.data(), digits.data() + digits.size(),
                             static_cast<std::uint32_t>(magnitude))
                   .ptr;
    out.append(digits.data(), end);
    return out;
  }
  appendPlainOrExponent(out, roundToSignificantDigits(magnitude));
  return out;
}

}  // namespace console
