#pragma once

#include "files/open_file_table.h"

namespace files {

// The one end test of every kind of open file, behind recordFileAtEnd and
// textInputAtEnd: a record file's end flag; for text input, whether no byte is
// left or the next one is a Ctrl-Z. A number that is not open raises
// badFileNameOrNumber, a file open for text output badFileMode.
bool fileAtEnd(OpenFileTable& table, FileNumber number);

}  // namespace files
