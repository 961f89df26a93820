#pragma once

#include <string_view>

#include "files/full_path.h"
#include "files/open_file_table.h"

namespace files {

// The checks every open makes before it touches the file, in their order: an
// empty name 52, the name rules of makeFullPath, a wildcard 64, a number outside
// 1 to 255 52, a number in use 55. Returns the full path.
FullPath checkOpen(OpenFileTable& table, std::string_view name, FileNumber number);

// Enters a file that the host has opened as `handle` under `number`.
void addOpenedFile(OpenFileTable& table, FileNumber number, FileMode mode, const FullPath& fullPath,
                   int handle, int recordLength = 0, bool stillToEmpty = false);

// Whether a regular file (not a terminal, pipe or other device) is behind a handle.
bool isDeviceHandle(OpenFileTable& table, int handle);

}  // namespace files
