/*
 * Reads the quoted lines of one work file and writes them to another through run.workRecord,
 * counting each in sort.linesToSort after its write. The loop has two exits: a blank key, tested
 * before the write so that its line is left out, and the end of the input, tested after it so that
 * a last line with a key is still copied.
 */
#include "sorting/compact_pass.h"

#include <algorithm>

#include "files/text_file.h"
#include "steps/file_numbers.h"

namespace sorting {
namespace {

constexpr files::FileNumber kSortdir = steps::file_numbers::kCompactSortdir;
constexpr files::FileNumber kSortdir2 = steps::file_numbers::kCompactSortdir2;

bool isBlank(const std::array<char, 36>& field) {
  return std::all_of(field.begin(), field.end(), [](char byte) { return byte == ' '; });
}

}  // namespace

void compactPass(console::Console& console, files::OpenFileTable& table, steps::RunState& run,
                 SortState& sort) {
  // The extract pass leaves "sortdir" open for output, and it has to be closed before it is opened
  // again here for reading.
  table.closeAllFiles();
  files::openWorkFileInput(table, "sortdir", kSortdir);
  files::openWorkFileOutput(table, "sortdir2", kSortdir2);
  sort.workFiles.note(table, "sortdir2");
  console.clearTextWindow();
  console.resetTextWindow();
  console.setColour(15, 0);

  files::ListRecord& record = run.workRecord;
  // A blank key ends the copy: the past-the-end line always has one, and a
  // record with a blank key cuts the list there.
  sort.linesToSort = 0;
  for (;;) {
    console.endIfRequestedBetweenRecords();
    files::readQuotedFields(table, kSortdir, record.keyField, record.fieldA, record.fieldB);
    if (isBlank(record.keyField)) break;
    const std::string_view key = files::fieldText(record.keyField);
    const std::string_view fieldA = files::fieldText(record.fieldA);
    const std::string_view fieldB = files::fieldText(record.fieldB);
    files::writeQuotedLine(table, kSortdir2, key, fieldA, fieldB);
    ++sort.linesToSort;
    if (files::textInputAtEnd(table, kSortdir)) break;
  }
}

}  // namespace sorting
