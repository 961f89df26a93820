#pragma once

#include <string>

namespace console {

// The number format: a sign place ("-" or a blank), then at most 7 significant
// digits, plain or in exponent notation.
std::string formatNumber(float value);

}  // namespace console
