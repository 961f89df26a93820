#pragma once

#include <string>
#include <string_view>

#include "platform/files/host_files.h"

namespace platform {

// Makes a new file named `prefix`, then six letters or digits drawn at random,
// then `suffix`, and opens it for writing (HostFiles::createNew, with
// `permissions`); while a file stands under the name drawn, other letters are
// drawn. `path` gets the new file's path. Gives the host's failure (exists
// when every name drawn was taken).
HandleResult createUniqueFile(HostFiles& host, std::string_view prefix, std::string_view suffix,
                              NewFilePermissions permissions, std::string& path);

}  // namespace platform
