#pragma once

#include <cstdint>
#include <string_view>

#include "files/list_record.h"

namespace sorting {

// A digest of one work-file line's three values. Summed over all the lines of
// a file, it does not depend on their order, so the lines handed to the sort
// and the lines it gives back have the same sum exactly when the sort only
// reordered them (up to the chance of a 64-bit collision): a line dropped
// while another came twice, or a value changed, shows.
std::uint64_t lineDigest(std::string_view first, std::string_view second, std::string_view third);

// The digest of the line a record's fields read back as from a work file,
// key first: NUL bytes drop out and each field is filled up with blanks to
// its width, as the reader stores it. Equal to lineDigest of the fields read
// back, without writing or reading the line.
std::uint64_t readBackDigest(const files::ListRecord& record);

}  // namespace sorting
