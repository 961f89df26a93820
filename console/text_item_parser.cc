/*
 * Cuts the answer down as views into the caller's line, first by leading blanks, then by quote or
 * comma, and copies only the value it returns.
 */
#include "console/text_item_parser.h"

namespace console {

namespace {
constexpr char kBlank = ' ';
constexpr char kQuote = '"';
constexpr char kComma = ',';
}  // namespace

std::optional<std::string> parseTextItem(std::string_view line) {
  std::size_t start = line.find_first_not_of(kBlank);
  // A blank answer is an empty value, not a refusal, so promptLine accepts it.
  if (start == std::string_view::npos) return std::string();
  std::string_view rest = line.substr(start);

  if (rest.front() == kQuote) {
    rest.remove_prefix(1);
    std::size_t closing = rest.find(kQuote);
    if (closing == std::string_view::npos) return std::string(rest);
    std::string_view after = rest.substr(closing + 1);
    if (after.find_first_not_of(kBlank) != std::string_view::npos) return std::nullopt;
    return std::string(rest.substr(0, closing));
  }

  if (rest.find(kComma) != std::string_view::npos) return std::nullopt;
  // The text starts with a non-blank here, so the search always finds one.
  std::size_t last = rest.find_last_not_of(kBlank);
  return std::string(rest.substr(0, last + 1));
}

}  // namespace console
