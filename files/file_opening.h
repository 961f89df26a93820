#pragma once

#include <string>
#include <string_view>

#include "files/full_path.h"
#include "files/host_error.h"
#include "files/open_file_table.h"
#include "platform/files/host_files.h"

namespace files {

// The checks every open makes before it touches the file, in their order: an
// empty name badFileNameOrNumber, the name rules of makeFullPath, a wildcard
// badFileName, a number outside 1 to 255 badFileNameOrNumber, a number in use
// fileAlreadyOpen. Returns the full path.
FullPath checkOpen(OpenFileTable& table, std::string_view name, FileNumber number);

// Only regular files are opened: a handle to anything else (a pipe, a socket, a
// device) is closed again and notRegularFile raised, naming `name`.
void requireRegularFile(OpenFileTable& table, int handle, std::string_view name);

// Refuses (notRegularFile, naming `name`) a file that the program must not
// write through, before anything is written: with LinkRule::follow a path that
// leads to a pipe, a socket or a device, or a symbolic link that leads nowhere;
// with LinkRule::refuse any symbolic link too. A missing file, a regular file
// and a directory pass (the opens deal with those).
void refuseSpecialFile(platform::HostFiles& host, const std::string& hostPath,
                       std::string_view name, platform::LinkRule links);

// An open that the host refused: notRegularFile when what stands there is not
// a regular file or a directory (a pipe without a reader, a device, a symbolic
// link where `links` refuses one), else the code of the host's reason, with
// its cause naming `causeName` (when given) or `name`.
[[noreturn]] void raiseOpenFailure(OpenFileTable& table, const std::string& hostPath,
                                   std::string_view name, platform::LinkRule links,
                                   FileAction action, const platform::HostStatus& status,
                                   std::string_view causeName = {});

}  // namespace files
