#pragma once

#include <string_view>

#include "files/full_path.h"
#include "files/open_file_table.h"

namespace files {

// For deleting files named by the program (the work files): check each name
// with makeFullPath, ask existsAsOrdinaryFile, and delete those that are.

// True when the full path names a regular file on the host, as itself: false
// for a symbolic link (whatever it leads to), a directory, a device, and
// anything missing or unreadable. `looked`, when given, gets what the host
// said when the look itself failed.
bool existsAsOrdinaryFile(OpenFileTable& table, const FullPath& fullPath,
                          platform::HostStatus* looked = nullptr);

// Deletes the file (a link is removed, never what it leads to). A file open
// under any number raises fileAlreadyOpen and is kept; a refused deletion
// raises pathFileAccessError when access is denied and fileNotFound otherwise
// (device failures give their own codes: deviceIoError, permissionDenied when
// write-protected, diskNotReady, diskMediaError). `name` is the file's name as
// the program named it, for the failure's cause.
void deleteFile(OpenFileTable& table, const FullPath& fullPath, std::string_view name);

}  // namespace files
