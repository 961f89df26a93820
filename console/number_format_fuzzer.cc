// Fuzzes formatNumber against a slow formatter of its own: the float's exact
// decimal expansion worked out digit by digit in a big number, rounded to 7
// significant digits with a half rounded up, then written by the notation rules.
//
// Input: 4 bytes, the float's bit pattern.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "console/number_format.h"

namespace {

// A whole number as decimal digits, least significant first.
class Decimal {
 public:
  explicit Decimal(std::uint32_t value) {
    do {
      digits_.push_back(static_cast<int>(value % 10));
      value /= 10;
    } while (value > 0);
  }
  void multiplyBy(int factor) {
    int carry = 0;
    for (int& digit : digits_) {
      int product = digit * factor + carry;
      digit = product % 10;
      carry = product / 10;
    }
    while (carry > 0) {
      digits_.push_back(carry % 10);
      carry /= 10;
    }
  }
  // Most significant first.
  std::string text() const {
    std::string text;
    for (auto it = digits_.rbegin(); it != digits_.rend(); ++it)
      text += static_cast<char>('0' + *it);
    return text;
  }

 private:
  std::vector<int> digits_;
};

std::string slowFormat(float value) {
  // The formatter's own choice for values a count never takes: not a number
  // shows as zero, an infinity as the largest float of its sign.
  if (std::isnan(value)) value = 0.0f;
  if (std::isinf(value)) value = std::copysign(std::numeric_limits<float>::max(), value);
  std::string out = value < 0 ? "-" : " ";
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const int biased = static_cast<int>((bits >> 23) & 0xff);
  std::uint32_t mantissa = bits & 0x7fffff;
  if (biased == 0 && mantissa == 0) return out + "0";
  int power2 = biased == 0 ? -149 : biased - 150;
  if (biased != 0) mantissa |= 0x800000;

  // The exact value: digits × 10^power10.
  Decimal exact(mantissa);
  int power10 = 0;
  if (power2 >= 0) {
    for (int i = 0; i < power2; ++i) exact.multiplyBy(2);
  } else {
    // m / 2^k = m × 5^k / 10^k
    for (int i = 0; i < -power2; ++i) exact.multiplyBy(5);
    power10 = power2;
  }
  std::string digits = exact.text();
  int firstPower = static_cast<int>(digits.size()) - 1 + power10;

  // Seven significant digits, a half rounded up.
  if (digits.size() > 7) {
    const bool up = digits[7] >= '5';
    digits.resize(7);
    if (up) {
      int i = 6;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        digits = "1";
        ++firstPower;
      }
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int d = static_cast<int>(digits.size());
  const int e = firstPower - (d - 1);

  if (std::abs(e) <= 7 && d + e <= 7) {
    if (e >= 0) return out + digits + std::string(e, '0');
    if (e > -d) return out + digits.substr(0, d + e) + "." + digits.substr(d + e);
    return out + "." + std::string(-(d + e), '0') + digits;
  }
  out += digits[0];
  if (d > 1) out += "." + digits.substr(1);
  const int x = e + d - 1;
  out += x < 0 ? "E-" : "E+";
  const std::string power = std::to_string(std::abs(x));
  if (power.size() < 2) out += '0';
  return out + power;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size != 4) return -1;  // not a float: kept out of the corpus
  std::uint32_t bits;
  std::memcpy(&bits, data, 4);
  const float value = std::bit_cast<float>(bits);
  if (console::formatNumber(value) != slowFormat(value)) std::abort();
  return 0;
}
