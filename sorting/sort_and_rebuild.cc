#include "sorting/sort_and_rebuild.h"

#include <cstdint>
#include <string>

#include "console/print_items.h"
#include "console/work_frame.h"
#include "files/record_file.h"
#include "files/text_file.h"
#include "sorting/backup.h"
#include "sorting/work_files.h"

namespace sorting {
namespace {

using console::PrintSeparator;

// File numbers of the reorder pass and the rebuild.
constexpr files::FileNumber kSortdir3 = 1;
constexpr files::FileNumber kSortdir4 = 2;
constexpr files::FileNumber kListFile = 3;

void showSortingStatus(console::Console& console, std::string_view listFileName) {
  console.moveCursor(12, 29);
  console::printText(console, std::string(30, ' '), PrintSeparator::endOfLine);
  console.moveCursor(12, 27);
  console::printText(console, "  Sorting ", PrintSeparator::noSeparator);
  console::printText(console, listFileName, PrintSeparator::noSeparator);
  console::printText(console, " file", PrintSeparator::endOfLine);
}

void showWritingStatus(console::Console& console, std::string_view listFileName) {
  console.moveCursor(12, 27);
  console::printText(console, std::string(24, ' '), PrintSeparator::endOfLine);
  console.moveCursor(12, 27);
  console::printText(console, "Writing new ", PrintSeparator::noSeparator);
  console::printText(console, listFileName, PrintSeparator::endOfLine);
}

// Reads the sorted lines (key, fieldA, fieldB) and writes them again in the
// record's own field order; gives the number of lines.
std::int64_t reorderSortedLines(console::Console& console, files::OpenFileTable& table,
                                files::ListRecord& record) {
  files::openTextInput(table, "sortdir3", kSortdir3);
  files::openTextOutput(table, "sortdir4", kSortdir4);
  std::int64_t sortedCount = 0;
  for (;;) {
    ++sortedCount;
    files::readQuotedFields(table, kSortdir3, record.keyField, record.fieldA, record.fieldB);
    console::printText(console, files::fieldText(record.keyField), PrintSeparator::nextZone);
    console::printText(console, files::fieldText(record.fieldA), PrintSeparator::endOfLine);
    files::writeQuotedLine(table, kSortdir4, files::fieldText(record.fieldA),
                           files::fieldText(record.fieldB), files::fieldText(record.keyField));
    if (files::textInputAtEnd(table, kSortdir3)) break;
  }
  return sortedCount;
}

void rebuildList(console::Console& console, files::OpenFileTable& table,
                 files::ProgramVariables& variables, std::int64_t sortedCount) {
  files::openRecordFile(table, variables.listFileName, kListFile);
  files::openTextInput(table, "sortdir4", kSortdir4);
  files::ListRecord& record = variables.rebuildRecord;
  for (variables.recordIndex = 1; variables.recordIndex <= sortedCount; ++variables.recordIndex) {
    files::readQuotedFields(table, kSortdir4, record.fieldA, record.fieldB, record.keyField);
    files::writeRecord(table, kListFile, static_cast<double>(variables.recordIndex), record);
    console::printText(console, files::fieldText(record.fieldA), PrintSeparator::nextZone);
    console::printText(console, files::fieldText(record.keyField), PrintSeparator::endOfLine);
  }
}

void showBackupSentence(console::Console& console, const files::ProgramVariables& variables) {
  console.moveCursor(23, 9);
  console::printText(console, "Your ", PrintSeparator::endOfLine);
  console.moveCursor(23, 14);
  console::printText(console, variables.listFileName, PrintSeparator::noSeparator);
  console::printText(console, " file has been backed up to a file named ",
                     PrintSeparator::noSeparator);
  console::printText(console, console::joinText(backupName(variables.listName), "."),
                     PrintSeparator::endOfLine);
}

}  // namespace

void sortAndRebuild(console::Console& console, files::OpenFileTable& table,
                    files::ProgramVariables& variables, CommandInterpreter& interpreter) {
  table.closeAllFiles();
  console::printText(console, "", PrintSeparator::endOfLine);
  showSortingStatus(console, variables.listFileName);
  console::drawWorkFrame(console);

  interpreter.run(kSortCommand);
  const std::int64_t sortedCount = reorderSortedLines(console, table, variables.workRecord);

  table.closeAllFiles();
  console.clearTextWindow();
  console.resetTextWindow();
  console.setColour(15, 0);

  // Nothing of the list has been written yet: stop here unless its old order
  // is safe in the backup.
  requireBackup(table.host(), variables.listName, variables.listFileName);

  showWritingStatus(console, variables.listFileName);
  console::drawWorkFrame(console);
  rebuildList(console, table, variables, sortedCount);

  table.closeAllFiles();
  console.resetTextWindow();
  console.setColour(1, 7);
  showBackupSentence(console, variables);

  deleteWorkFiles(table);
}

}  // namespace sorting
