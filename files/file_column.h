#pragma once

#include <cstdint>
#include <string_view>

namespace files {

// The current column of a text file target after `bytes` were written to it at
// `column`: characters of code 32 or more since the last carriage return (13);
// other codes below 32 do not count.
std::int64_t fileColumnAfter(std::int64_t column, std::string_view bytes);

}  // namespace files
