#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "files/open_file_table.h"

namespace files {

// Sequential text files through a 512-byte buffer: a sort's work files, whose
// lines are three double-quoted values separated by commas and ended by CR LF.
//
// The work files are this run's own. The output is made new (one already there
// is refused, never opened or emptied), writable by no one but its owner;
// opening for output a path that is open under another number is refused
// (fileAlreadyOpen). The input must exist, and may be open for input under
// several numbers. Both then check, on the very handle the file is read or
// written through, that it is a regular file of the user the program runs as,
// with no other name, that no one else may write (workFileNotOwn, naming the
// file and why, when it is not).
void openWorkFileOutput(OpenFileTable& table, std::string_view name, FileNumber number);
void openWorkFileInput(OpenFileTable& table, std::string_view name, FileNumber number);
// Writes "value1","value2","value3" and CR LF, every byte of the values as it is.
void writeQuotedLine(OpenFileTable& table, FileNumber number, std::string_view value1,
                     std::string_view value2, std::string_view value3);
// Writes bytes as they are (the file print target); the column follows them.
void writeTextBytes(OpenFileTable& table, FileNumber number, std::string_view bytes);
// Reads three values into fixed-width fields: left-aligned, blank-filled, cut at
// the width. Each value is read by the rules of quoted_line::ValueReader: quoted
// or not, blanks skipped before it, NUL bytes dropped, a Ctrl-Z ends the file and
// is never consumed. inputPastEndOfFile when the file ends before the third
// value; the fields before it are stored by then.
void readQuotedFields(OpenFileTable& table, FileNumber number, std::span<char> field1,
                      std::span<char> field2, std::span<char> field3);
// True when no byte is left or the next one is a Ctrl-Z.
bool textInputAtEnd(OpenFileTable& table, FileNumber number);

// How many complete lines (ended by CR LF) the reads of a text input file have
// passed so far.
std::int64_t completeLinesRead(OpenFileTable& table, FileNumber number);

}  // namespace files
