/*
 * Names separators in messages and as arguments of -d, and reads such arguments back. The two
 * naming functions treat any character other than semicolon, tab and bar as the comma.
 */
#include "csv/separators.h"

namespace csv {

// Zero is never a separator, so separatorNamed can return it for "none".
bool isSeparator(char c) { return c != '\0' && kSeparators.find(c) != std::string_view::npos; }

std::string_view separatorWord(char separator) {
  switch (separator) {
    case ';':
      return "semicolons";
    case '\t':
      return "tabs";
    case '|':
      return "vertical bars";
    default:
      return "commas";
  }
}

std::string_view separatorArgument(char separator) {
  switch (separator) {
    case ';':
      return "';'";
    case '\t':
      return "tab";
    case '|':
      return "'|'";
    default:
      return "','";
  }
}

char separatorNamed(std::string_view argument) {
  // "\\t" is a backslash and a "t", as typed; a real tab character is matched below.
  if (argument == "tab" || argument == "\\t") return '\t';
  return argument.size() == 1 && isSeparator(argument[0]) ? argument[0] : '\0';
}

std::string looksSeparatedBy(long long line, char seen, char used) {
  return "line " + std::to_string(line) + " looks separated by " +
         std::string(separatorWord(seen)) + ", not " + std::string(separatorWord(used)) + ": -d " +
         std::string(separatorArgument(seen)) + " reads it";
}

}  // namespace csv
