#pragma once

#include <string>
#include <string_view>

#include "files/full_path.h"

namespace platform {
class HostFiles;
}

namespace files {

// A full path found on the host: each component the name added looked up in
// its directory without regard to letter case (a name of exactly that case
// wins; otherwise the first match in byte order), missing ones kept as typed.
struct HostPath {
  std::string path;
  // A directory on the way does not exist: opening it gives "Path not found".
  bool directoryMissing = false;
};

HostPath resolveHostPath(platform::HostFiles& host, const FullPath& fullPath);

// A typed name mapped to a host path without the refusals of makeFullPath: the
// drive prefix "X:" is dropped, "\" and "/" both separate, every existing
// component is found without regard to letter case (exact case preferred) and
// missing ones are kept as typed. A relative name stays relative to the current
// directory. Used where the program names files that the name rules would cut
// or refuse (the backup copy).
std::string hostPathFor(platform::HostFiles& host, std::string_view name);

// Letters a to z folded to A to Z, nothing else changed: how names are compared.
std::string foldedName(std::string_view name);

}  // namespace files
