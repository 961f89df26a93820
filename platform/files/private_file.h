#pragma once

#include <string>
#include <string_view>

namespace platform {

// Makes a new file in the temporary directory ($TMPDIR, else /tmp) that only
// its owner may read and write, named PREFIX-XXXXXX.SUFFIX with a part of its
// own that no other file has, and puts `bytes` into it. Gives its path.
// Throws std::system_error when it cannot be made or written.
std::string writePrivateFile(std::string_view prefix, std::string_view suffix,
                             std::string_view bytes);

// Every byte of the file at `path`. Throws std::system_error naming `path`.
std::string readWholeFile(const std::string& path);

}  // namespace platform
