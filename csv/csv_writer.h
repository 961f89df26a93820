#pragma once

#include <string>
#include <string_view>

namespace csv {

// Appends `value` to `out` as one CSV value (RFC 4180) of a CSV whose values
// are separated by `separator`. It goes between double quotes, each quote
// inside doubled, when it holds the separator, a double quote, a CR or an LF,
// or begins or ends with a blank (which some readers would otherwise drop); as
// it is otherwise, the empty value included.
void appendCsvValue(std::string& out, std::string_view value, char separator = ',');

}  // namespace csv
