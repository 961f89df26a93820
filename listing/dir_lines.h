#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/print_target.h"

namespace listing {

// How much of a key each half of a row shows.
constexpr std::size_t kLeftTextLength = 34;
constexpr std::size_t kRightTextLength = 33;

// The lines that close the box of the DIR file, 80 characters each:
// 201 '╔', 78 x 205 '═', 187 '╗' on top and 200 '╚', 78 x 205 '═', 188 '╝' below.
std::string boxTopLine();
std::string boxBottomLine();

// Writes one row line of the DIR file as print items: '║', the number item of
// the row, one blank more for rows 1 to 9 (so that one- and two-digit rows line
// up), the separator blank, leftText, the number item of the right-hand record,
// the separator blank, rightText, a blank, and '║' with the line end.
void writeRowLine(console::PrintTarget& file, std::int64_t row, std::int64_t rightRow,
                  std::string_view leftText, std::string_view rightText);

}  // namespace listing
