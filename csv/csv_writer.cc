#include "csv/csv_writer.h"

namespace csv {
namespace {

bool needsQuotes(std::string_view value, char separator) {
  if (value.empty()) return false;
  if (value.front() == ' ' || value.back() == ' ') return true;
  // A plain loop: find_first_of looks each byte up in the set with a call.
  for (char c : value) {
    if (c == separator || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

}  // namespace

void appendCsvValue(std::string& out, std::string_view value, char separator) {
  if (!needsQuotes(value, separator)) {
    out += value;
    return;
  }
  out += '"';
  for (std::size_t start = 0;;) {
    const std::size_t quote = value.find('"', start);
    if (quote == std::string_view::npos) {
      out += value.substr(start);
      break;
    }
    out += value.substr(start, quote + 1 - start);
    out += '"';
    start = quote + 1;
  }
  out += '"';
}

}  // namespace csv
