#pragma once

#include <string>

namespace console {

// The number format of the counts the program prints (the DIR listing's row
// numbers, whole numbers as single-precision values): a sign place ("-" or a
// blank), then the digits, or beyond seven digits seven significant ones in
// exponent notation, a half rounded up (" 1.234568E+07"). A value that is not
// a whole number is taken without its fraction, and one beyond 2^63 (or not a
// number) as the nearest that is; the program gives neither.
std::string formatNumber(float value);

}  // namespace console
