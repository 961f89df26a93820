#pragma once

#include "files/open_file_table.h"

namespace steps {

// The file numbers under which the steps open their files, in one table: each
// pass closes all files before it opens its own.
namespace file_numbers {
// Extraction: the list read by record, "sortdir" written.
constexpr files::FileNumber kExtractList = 1;
constexpr files::FileNumber kExtractSortdir = 2;
// Compaction: "sortdir" read, "sortdir2" written.
constexpr files::FileNumber kCompactSortdir = 2;
constexpr files::FileNumber kCompactSortdir2 = 4;
// Reorder: "sortdir3" (the sort's output) read, "sortdir4" written; rebuild:
// "sortdir4" read back, the list written by record.
constexpr files::FileNumber kReorderSortdir3 = 1;
constexpr files::FileNumber kReorderSortdir4 = 2;
constexpr files::FileNumber kRebuildList = 3;
// Print offer and listing: the list read by record, the DIR file written.
constexpr files::FileNumber kListingList = 1;
constexpr files::FileNumber kListingDir = 2;
}  // namespace file_numbers

}  // namespace steps
