#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {
class HostFiles;
}

namespace files {

// A typed name checked and completed into a full path.
//
// There is one drive, C:, whose root is the host's "/"; its current directory is
// the process's, taken as it is. The name rules and the length limit apply to
// what the typed name adds to it.
struct FullPath {
  std::string dosPath;  // "C:\DIR\NAME.EXT": what two names are compared by
  bool hasWildcard = false;

  // Where the file is on the host, before letter case is resolved: the typed
  // components (8.3-cut, letters as typed) below `hostBase`, which is "/" for a
  // name from the root and "." (or "./.." and so on, after ".." climbed into the
  // current directory) for a name taken from the current directory.
  std::string hostBase;
  std::vector<std::string> hostComponents;
  // The same components whole, as typed before the cut: a folder is found by
  // its whole name first, then by its short form (see resolveHostPath).
  std::vector<std::string> wholeComponents;
  // The name ended with a separator, or added no component: it names a directory.
  bool namesDirectory = false;
};

// Which name rule one component breaks.
enum class NameFault {
  none,
  refusedCharacter,  // below 32, a double quote, or one of + , : ; < = > [ ] |
  leadingDot,        // ".x", "..x", "..."
  secondDot,         // a typed dot after another dot, or after the 9th character's
};

// What the name rules make of one component of a typed name (not "." or ".."):
// its DOS form (letters folded) and its typed form, both cut to 8.3, or the
// rule it breaks.
struct ComponentShape {
  std::string dos;
  std::string typed;
  bool hasWildcard = false;
  NameFault fault = NameFault::none;
  char refusedCharacter = 0;  // the first one, for refusedCharacter
};
ComponentShape shapeComponent(std::string_view component);

// The longest full path, in characters, counting the drive and what the typed
// name adds.
constexpr int kMaxFullPathLength = 129;

// The name check and completion that every open applies. Raises badFileName
// (refused character, dot arrangement, climb above the root, length) or
// deviceUnavailable (another drive, current directory unavailable).
FullPath makeFullPath(platform::HostFiles& host, std::string_view name);

}  // namespace files
