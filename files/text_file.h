#pragma once

#include <span>
#include <string>
#include <string_view>

#include "files/open_file_table.h"

namespace files {

// Sequential text files through a 512-byte buffer; the work files' lines are
// three double-quoted values separated by commas and ended by CR LF.
void openTextOutput(OpenFileTable& table, std::string_view name, FileNumber number);
void openTextInput(OpenFileTable& table, std::string_view name, FileNumber number);
void writeQuotedLine(OpenFileTable& table, FileNumber number, std::string_view value1,
                     std::string_view value2, std::string_view value3);
std::string readFieldValue(OpenFileTable& table, FileNumber number);
// Reads three values into fixed-width fields: left-aligned, blank-filled, cut at the width.
void readQuotedFields(OpenFileTable& table, FileNumber number, std::span<char> field1,
                      std::span<char> field2, std::span<char> field3);
bool textInputAtEnd(OpenFileTable& table, FileNumber number);

}  // namespace files
