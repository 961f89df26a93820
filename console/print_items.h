#pragma once

#include <string>
#include <string_view>

#include "console/print_target.h"

namespace console {

// The longest text the program can hold or build.
constexpr std::size_t kMaxTextLength = 32767;

// A text item: the fit rule, the item's bytes, then the separator.
void printText(PrintTarget& target, std::string_view text, PrintSeparator separator);

// A number item: formatNumber of the value and one blank, as a text item.
void printNumber(PrintTarget& target, float value, PrintSeparator separator);

// The number format: a sign place ("-" or a blank), then at most 7 significant
// digits, plain or in exponent notation.
std::string formatNumber(float value);

// One-character text of a code from 0 to 255, else ErrorCode 5.
std::string charFromCode(int code);

// `count` copies of the first character of `text`; a negative count or an empty
// text raises ErrorCode 5.
std::string repeatChar(int count, std::string_view text);

// The first text followed by the second; over 32767 characters raises ErrorCode 5.
std::string joinText(std::string_view first, std::string_view second);

}  // namespace console
