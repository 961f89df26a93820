#pragma once

#include <string>
#include <string_view>

#include "platform/files/host_files.h"

namespace files {

// Why a file that the program makes for itself (a work file, a marker, a copy
// in progress) is not, as found, its own: it is not a regular file, another
// user owns it, it has another name (a hard link), or others may write it.
// The reason reads on from the file's name ("sortdir4 belongs to nobody");
// empty when the file is the program's own.
std::string notOwnReason(platform::HostFiles& host, const platform::FileInfo& info);

// Raises workFileNotOwn, naming `name` with the reason, when the file opened
// as `handle` is not the program's own; the handle is closed first. A handle
// the host cannot look at raises the code of the host's reason.
void requireOwnFile(platform::HostFiles& host, int handle, std::string_view name);

}  // namespace files
