#pragma once

#include <cstdint>
#include <string_view>

namespace sorting {

// A digest of one work-file line's three values. Summed over all the lines of
// a file, it does not depend on their order, so the lines handed to the sort
// and the lines it gives back have the same sum exactly when the sort only
// reordered them (up to the chance of a 64-bit collision): a line dropped
// while another came twice, or a value changed, shows.
std::uint64_t lineDigest(std::string_view first, std::string_view second, std::string_view third);

}  // namespace sorting
