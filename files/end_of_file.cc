/*
 * Asks the record file or the text reader behind a file number whether it is at its end.
 */
#include "files/end_of_file.h"

#include "errors/raise.h"

namespace files {

bool fileAtEnd(OpenFileTable& table, FileNumber number) {
  if (table.entry(number) == nullptr) errors::raiseError(base::ErrorCode::badFileNameOrNumber);
  if (const OpenRecordFile* record = table.recordFile(number)) return record->atEnd();
  if (TextReader* text = table.textReader(number)) return text->atEnd();
  // Reached by a number that is open but has neither a record file nor a text reader.
  errors::raiseError(base::ErrorCode::badFileMode);
}

}  // namespace files
