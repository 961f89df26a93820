// Fuzzes the reading of an answer line as one text item against a plain
// model of its rules, written character by character.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/text_item_parser.h"

namespace {

// The rules step by step: skip blanks; a quoted value runs to the next quote
// or the end, and only blanks may follow it; any other value runs to a comma
// or the end, without its trailing blanks, and must end the line.
std::optional<std::string> modelTextItem(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && line[at] == ' ') ++at;
  std::string value;
  if (at < line.size() && line[at] == '"') {
    ++at;
    while (at < line.size() && line[at] != '"') value += line[at++];
    if (at == line.size()) return value;
    ++at;  // the closing quote
    while (at < line.size() && line[at] == ' ') ++at;
    if (at < line.size()) return std::nullopt;
    return value;
  }
  while (at < line.size() && line[at] != ',') value += line[at++];
  if (at < line.size()) return std::nullopt;  // a comma follows the item
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  if (console::parseTextItem(line) != modelTextItem(line)) std::abort();
  return 0;
}
