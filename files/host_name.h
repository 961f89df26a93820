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
// A folder on the way is looked up by the whole name typed for it first, then
// by the name as the rules cut it; failing both, it is the one folder there
// whose own name the rules cut to the same short form ("Documents" is
// DOCUMENT.S, reached as typed, or as document.s).
struct HostPath {
  std::string path;
  // A directory on the way does not exist: opening it gives "Path not found".
  bool directoryMissing = false;
  // Then how many components lead to the missing one, it included.
  std::size_t missingFolder = 0;
  // Two folders there have the short form of a folder part: the part as
  // typed, and the two folders' names (code page codes where they are UTF-8).
  bool ambiguous = false;
  std::string ambiguousPart;
  std::string ambiguousShortForm;
  std::string firstFolder;
  std::string secondFolder;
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
// The name as typed, for telling the user ("Documents/dir.lst", "/tmp/dir.lst"):
// the typed components whole, below the root or the current directory.
std::string shownName(const FullPath& fullPath);
// The same up to the first `components` components the name added.
std::string shownName(const FullPath& fullPath, std::size_t components);
// Where the file is; raises pathNotFound when a directory on the way is missing,
// ambiguousFolder when two folders have the short form of a part.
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
