#pragma once
// For the fuzzers only: what every one of them needs besides its own model.

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// A broken rule stops the run at once, so that libFuzzer saves the input.
inline void require(bool condition) {
  if (!condition) std::abort();
}

// The parts of a text between the separators (n separators give n + 1 parts).
inline std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace fuzz
