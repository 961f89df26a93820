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

// A typed name and the file on the host that it means.
struct ResolvedName {
  FullPath fullPath;
  std::string hostPath;
};

// The one way from a typed name to a host file. Every open goes through it, and
// so do the backup of the list, the deletion of the work files and the file
// names written into the commands, so that each of them means the very file
// the opens mean. The two halves are the checks of an open, in their order:

// The name rules of makeFullPath (badFileName, deviceUnavailable) and the
// refusal of a wildcard (badFileName).
FullPath fullPathToOpen(platform::HostFiles& host, std::string_view name);
// The name as typed, for telling the user ("sub/dir.lst", "/tmp/dir.lst"): the
// typed components as they are cut to 8.3, below the root or the current
// directory.
std::string shownName(const FullPath& fullPath);
// Where the file is; raises pathNotFound when a directory on the way is missing.
std::string hostPathToOpen(platform::HostFiles& host, const FullPath& fullPath);
// Both.
ResolvedName resolveName(platform::HostFiles& host, std::string_view name);

// The host path of the file `name` in the directory that holds `hostPath`,
// found there without regard to letter case as the opens find names (exact case
// preferred), or as typed when there is none. `name` is one component, taken as
// it is: no name rules apply to it. Beside a file named in UTF-8 beyond ASCII,
// a new name typed in code page codes beyond ASCII is given in UTF-8 as well.
std::string pathBeside(platform::HostFiles& host, const std::string& hostPath,
                       std::string_view name);

// The directory that holds the last entry of a host path.
std::string directoryOf(const std::string& hostPath);

// The last component of a typed name: what follows a drive prefix and the last
// separator.
std::string_view lastComponent(std::string_view name);

// Letters a to z folded to A to Z, nothing else changed: how names are compared.
std::string foldedName(std::string_view name);

}  // namespace files
