/*
 * Turns the outcome of a run under a fault into the text columns of a matrix row, splits such a
 * row back into its parts, and judges whether the bytes of a DIR file form a complete listing.
 * Writing and reading share the two text tables, so a text made by textOf can be turned back into
 * its enum value by the matching lookup. The listing checks first split the bytes into lines, then
 * test the box line by line. The functions keep no state between calls.
 */
#include "test_support/whole_program/fault_matrix_outcome.h"

#include <cctype>

namespace whole_program {
namespace {

// Indexed by the enum's numeric value, so the order must follow the enumerators of ListOutcome; a
// new one needs a text here and a higher bound in listOutcomeNamed.
constexpr const char* kListTexts[] = {"list unchanged", "list sorted",
                                      "list put back by the next run", "LIST DAMAGED"};
constexpr const char* kListingTexts[] = {"earlier listing kept", "new listing complete",
                                         "new listing complete after its cut-off start",
                                         "LISTING DAMAGED"};

// The box of a DIR file, made here from its character codes: 201 '╔', 205 '═',
// 187 '╗'; 200 '╚', 188 '╝'; 186 '║'.
const std::string kTop = "\xC9" + std::string(78, '\xCD') + "\xBB";
const std::string kBottom = "\xC8" + std::string(78, '\xCD') + "\xBC";
constexpr char kSide = '\xBA';

// "then": what followed the first message, a run of the same message again
// counted once.
std::string thenText(const std::vector<std::string>& after) {
  if (after.empty()) return "-";
  std::string text;
  for (std::size_t index = 0; index < after.size();) {
    // Only "again" is folded: "again", "again", "end" gives "again x2, end", while two "listing"
    // events stay two items.
    std::size_t next = index + 1;
    while (next < after.size() && after[next] == after[index] && after[index] == "again") ++next;
    if (!text.empty()) text += ", ";
    text += after[index];
    if (next - index > 1) text += " x" + std::to_string(next - index);
    index = next;
  }
  return text;
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

const char* textOf(ListOutcome outcome) { return kListTexts[static_cast<int>(outcome)]; }
const char* textOf(ListingOutcome outcome) { return kListingTexts[static_cast<int>(outcome)]; }

// The match is exact, including case; parseRow has already taken off the blanks around a column.
std::optional<ListOutcome> listOutcomeNamed(const std::string& text) {
  for (int index = 0; index < 4; ++index) {
    if (text == kListTexts[index]) return static_cast<ListOutcome>(index);
  }
  return std::nullopt;
}

std::optional<ListingOutcome> listingOutcomeNamed(const std::string& text) {
  for (int index = 0; index < 4; ++index) {
    if (text == kListingTexts[index]) return static_cast<ListingOutcome>(index);
  }
  return std::nullopt;
}

// Gives the last five of a row's eight columns; the three of the key go before them. A message or
// cause containing " | " would add a column, and parseRow would then refuse the row.
std::string outcomeColumns(const RunOutcome& outcome) {
  const std::string message = outcome.message.empty() ? "no message" : outcome.message;
  const std::string cause = outcome.cause.empty() ? "-" : outcome.cause;
  return message + " | " + cause + " | " + thenText(outcome.after) + " | " + textOf(outcome.list) +
         " | " + textOf(outcome.listing);
}

std::optional<MatrixRow> parseRow(const std::string& line) {
  std::vector<std::string> columns;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = line.find(" | ", start);
    // On the last column `bar` is npos, which as a length makes substr take the rest of the line.
    // Trimming lets the columns be padded for alignment.
    columns.push_back(trimmed(line.substr(start, bar == std::string::npos ? bar : bar - start)));
    if (bar == std::string::npos) break;
    start = bar + 3;
  }
  if (columns.size() != 8) return std::nullopt;
  return MatrixRow{columns[0] + " | " + columns[1] + " | " + columns[2],
                   columns[3],
                   columns[4],
                   columns[5],
                   columns[6],
                   columns[7]};
}

namespace {

// The lines of `bytes`, each ended by CR LF; none when the last is not ended.
std::optional<std::vector<std::string>> linesOf(const std::string& bytes) {
  // Empty input gives an empty list, not nullopt, so callers must cope with having no lines.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) return std::nullopt;
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Whether lines [first, last) are the box's top line and then rows numbered
// from 1 on in order, each between the box's sides.
bool isListingStart(const std::vector<std::string>& lines, std::size_t first, std::size_t last) {
  if (first >= last || lines[first] != kTop) return false;
  for (std::size_t row = 1; first + row < last; ++row) {
    const std::string& line = lines[first + row];
    // The size test comes first because front(), back() and the fixed indexes 1 and 2 below rely
    // on it.
    if (line.size() < 79 || line.front() != kSide || line.back() != kSide) return false;
    // The number item of the row: a blank, its digits, a blank.
    std::size_t digit = 2;
    std::size_t number = 0;
    while (digit < line.size() && std::isdigit(static_cast<unsigned char>(line[digit])) != 0) {
      number = number * 10 + static_cast<std::size_t>(line[digit++] - '0');
    }
    // `digit` still at 2 means that no digit was found.
    if (line[1] != ' ' || digit == 2 || number != row) return false;
  }
  return true;
}

// Needs at least three lines from `first` on: top, one row and bottom, so a box without rows is
// not whole. The bottom line is left out of the range given to isListingStart, which would reject
// it as a row.
bool isWhole(const std::vector<std::string>& lines, std::size_t first) {
  return lines.size() >= first + 3 && lines.back() == kBottom &&
         isListingStart(lines, first, lines.size() - 1);
}

}  // namespace

bool isWholeListing(const std::string& bytes) {
  const auto lines = linesOf(bytes);
  return lines && isWhole(*lines, 0);
}

bool isListingAfterCutOffStart(const std::string& bytes) {
  const auto lines = linesOf(bytes);
  if (!lines) return false;
  // Tries each line as the start of the second listing. For top, row 1, row 2, top, row 1, bottom
  // it succeeds at `first` = 3. Starting from 1 leaves the cut-off part at least its top line,
  // which is enough for it.
  for (std::size_t first = 1; first < lines->size(); ++first) {
    if (isListingStart(*lines, 0, first) && isWhole(*lines, first)) return true;
  }
  return false;
}

}  // namespace whole_program
