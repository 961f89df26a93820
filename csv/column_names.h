#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace csv {

// The fields of a list record as columns of a CSV: 0 the first field, 1 the
// second field, 2 the key. ColumnFields holds the field of each column, from
// the first column on.
using ColumnFields = std::array<int, 3>;
inline constexpr ColumnFields kListOrder = {0, 1, 2};

// The field's name as the header line has it: "first field", "second field",
// "key".
std::string_view fieldName(int field);

// The names of the fields joined by `separator`, in the order of `columns`:
// the header line without its line end ("first field,second field,key").
std::string columnNamesLine(const ColumnFields& columns, char separator);

// The field that a column name names: the names fieldName gives and the short
// forms "first" and "second", in any letter case and with blanks around them;
// none for another name.
std::optional<int> fieldNamed(std::string_view name);

// The names that fieldNamed knows, for messages.
inline constexpr std::string_view kKnownColumnNames =
    "first field, second field and key (or first, second, key), in any order and letter case";

// The columns that `names` (a header line, or the list of --columns) name,
// or what is wrong with them: in `column` the column at fault, counted from
// 1 (0 when no single one is), and in `problem` why, such as "'Phone' names
// no field of a list". `shown` turns a name into the text a message may show.
struct ColumnNaming {
  std::optional<ColumnFields> fields;
  std::size_t column = 0;
  std::string problem;
};
ColumnNaming nameColumns(std::span<const std::string_view> names,
                         const std::function<std::string(std::string_view)>& shown);

}  // namespace csv
