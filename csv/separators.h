#pragma once

#include <string>
#include <string_view>

namespace csv {

// The characters that separate the values of a CSV line, as spreadsheets and
// other tools write them: the comma, the semicolon (a spreadsheet set to a
// European language), the tab and the vertical bar.
inline constexpr std::string_view kSeparators = ",;\t|";

// Whether `c` is one of kSeparators.
bool isSeparator(char c);

// The separator as a message names it: "commas", "semicolons", "tabs",
// "vertical bars".
std::string_view separatorWord(char separator);

// The separator as the option -d takes it: "','", "';'", "tab", "'|'".
std::string_view separatorArgument(char separator);

// The separator that -d ARGUMENT names: one of kSeparators itself, "\t" or
// "tab" for the tab; 0 for any other argument.
char separatorNamed(std::string_view argument);

// The message for a line that the separator `used` does not split, but
// `seen` plainly does: "line 4 looks separated by semicolons, not commas:
// -d ';' reads it".
std::string looksSeparatedBy(long long line, char seen, char used);

}  // namespace csv
