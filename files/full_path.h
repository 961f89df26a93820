#pragma once

#include <string>
#include <string_view>

namespace platform {
class HostFiles;
}

namespace files {

// A typed name checked and completed into a full path.
struct FullPath {
  std::string dosPath;  // "C:\DIR\NAME.EXT": what two names are compared by
  bool hasWildcard = false;
};

// The name check and completion that every open applies. Raises ErrorCode 64
// (refused character, dot arrangement, climb above the root, length) or 68
// (another drive, current directory unavailable).
FullPath makeFullPath(platform::HostFiles& host, std::string_view name);

}  // namespace files
