#pragma once

namespace files {

// The two letter rules of names: either slash separates the parts of a path,
// and letter case does not tell names apart (only ASCII letters have a case).
constexpr bool isSeparator(char c) { return c == '\\' || c == '/'; }

constexpr char foldLetter(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace files
