/*
 * Turns column names into field numbers and field numbers into a header line, both from the same
 * table of names. nameColumns looks up one name after another with fieldNamed, marks the fields
 * already taken and stops at the first fault. It sets `fields` only when the three fields are
 * named once each.
 */
#include "csv/column_names.h"

namespace csv {
namespace {

// A name between single quotes. (Built by appending: GCC 12 warns falsely
// about a literal added to a temporary string.)
std::string quoted(const std::string& name) {
  std::string text = "'";
  text += name;
  text += '\'';
  return text;
}

constexpr std::string_view kFieldNames[3] = {"first field", "second field", "key"};
constexpr std::string_view kShortNames[3] = {"first", "second", "key"};

// Ignores letter case in `a` only: `b` must already be in lower case, as both tables above are.
bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

}  // namespace

// `field` must be 0 to 2, as it indexes the table directly.
std::string_view fieldName(int field) { return kFieldNames[field]; }

std::string columnNamesLine(const ColumnFields& columns, char separator) {
  std::string line;
  for (std::size_t column = 0; column < columns.size(); ++column) {
    if (column > 0) line += separator;
    line += kFieldNames[columns[column]];
  }
  return line;
}

std::optional<int> fieldNamed(std::string_view name) {
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  // A character other than a blank was found, so the last such character exists too and the length
  // is at least 1: for "  key " it is 4 + 1 - 2 = 3.
  name = name.substr(first, name.find_last_not_of(' ') + 1 - first);
  for (int field = 0; field < 3; ++field) {
    if (sameLetters(name, kFieldNames[field]) || sameLetters(name, kShortNames[field])) {
      return field;
    }
  }
  return std::nullopt;
}

ColumnNaming nameColumns(std::span<const std::string_view> names,
                         const std::function<std::string(std::string_view)>& shown) {
  ColumnNaming naming;
  ColumnFields fields{};
  std::array<bool, 3> named{};
  for (std::size_t column = 0; column < names.size(); ++column) {
    // Set before the checks, so that both returns inside the loop carry the column at fault.
    naming.column = column + 1;
    const std::optional<int> field = fieldNamed(names[column]);
    if (!field) {
      naming.problem = names[column].find_first_not_of(' ') == std::string_view::npos
                           ? "the name is empty"
                           : quoted(shown(names[column])) + " names no field of a list";
      return naming;
    }
    // fieldNamed gives 0 to 2.
    const auto index = static_cast<std::size_t>(*field);
    if (named[index]) {
      naming.problem = quoted(shown(names[column])) + " names the " +
                       std::string(kFieldNames[*field]) + " a second time";
      return naming;
    }
    named[index] = true;
    // A fourth name never gets here: with three fields taken it either repeats one or names none,
    // and was refused above.
    if (column < fields.size()) fields[column] = *field;
  }
  // A missing field is not the fault of a single column.
  naming.column = 0;
  for (std::size_t field = 0; field < named.size(); ++field) {
    if (!named[field]) {
      naming.problem = "no column is named for the " + std::string(kFieldNames[field]);
      return naming;
    }
  }
  naming.fields = fields;
  return naming;
}

}  // namespace csv
