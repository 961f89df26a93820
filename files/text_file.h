#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "files/open_file_table.h"

namespace files {

// Sequential text files through a 512-byte buffer; the work files' lines are
// three double-quoted values separated by commas and ended by CR LF.
//
// Text output opens (or creates) the file without emptying it; its old contents
// are cut away at the first write-out of the buffer, or at closing, so a file
// opened and closed without a write ends up empty. Opening for output a path
// that is open under another number is refused (fileAlreadyOpen).
void openTextOutput(OpenFileTable& table, std::string_view name, FileNumber number);
// The file must exist. The same file may be open for input under several numbers.
void openTextInput(OpenFileTable& table, std::string_view name, FileNumber number);
// The same two opens for a sort's work files, which are this run's own: the
// output is made new (one already there is refused, never opened or emptied),
// writable by no one but its owner; both then check, on the very handle the
// file is read or written through, that it is a regular file of the user the
// program runs as, with no other name, that no one else may write
// (workFileNotOwn, naming the file and why, when it is not).
void openWorkFileOutput(OpenFileTable& table, std::string_view name, FileNumber number);
void openWorkFileInput(OpenFileTable& table, std::string_view name, FileNumber number);
// Writes "value1","value2","value3" and CR LF, every byte of the values as it is.
void writeQuotedLine(OpenFileTable& table, FileNumber number, std::string_view value1,
                     std::string_view value2, std::string_view value3);
// Writes bytes as they are (the file print target); the column follows them.
void writeTextBytes(OpenFileTable& table, FileNumber number, std::string_view bytes);
// Reads one value, quoted or not (blanks skipped before it, NUL bytes dropped,
// a Ctrl-Z ends the file and is never consumed); inputPastEndOfFile
// when the file is at its end.
std::string readFieldValue(OpenFileTable& table, FileNumber number);
// Reads three values into fixed-width fields: left-aligned, blank-filled, cut at the width.
// Exactly as readFieldValue followed by the store, without building the values.
void readQuotedFields(OpenFileTable& table, FileNumber number, std::span<char> field1,
                      std::span<char> field2, std::span<char> field3);
// True when no byte is left or the next one is a Ctrl-Z.
bool textInputAtEnd(OpenFileTable& table, FileNumber number);

// How many complete lines (ended by CR LF) the reads of a text input file have
// passed so far.
std::int64_t completeLinesRead(OpenFileTable& table, FileNumber number);

}  // namespace files
