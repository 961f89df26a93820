#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// The longest text the program can hold or build.
constexpr std::size_t kMaxTextLength = 32767;

// One-character text of a code from 0 to 255, else illegalFunctionCall.
std::string charFromCode(int code);

// `count` copies of the first character of `text`; a negative count or an empty
// text raises illegalFunctionCall.
std::string repeatChar(int count, std::string_view text);

// The first text followed by the second; over kMaxTextLength characters raises
// illegalFunctionCall.
std::string joinText(std::string_view first, std::string_view second);

}  // namespace console
