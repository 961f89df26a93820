#pragma once

#include <string>
#include <string_view>

#include "platform/files/host_files.h"

namespace platform {

// Makes a new file in the temporary directory ($TMPDIR, else /tmp) that only
// its owner may read and write, named PREFIX-XXXXXX.SUFFIX with a part of its
// own that no other file has, and puts `bytes` into it; `path` gets its path.
// Gives the host's failure when it cannot be made or written, and then leaves
// no file.
HostStatus writePrivateFile(HostFiles& host, std::string_view prefix, std::string_view suffix,
                            std::string_view bytes, std::string& path);

// Every byte of the file at `path`, into `bytes`, or the host's failure.
HostStatus readWholeFile(HostFiles& host, const std::string& path, std::string& bytes);

}  // namespace platform
