/*
 * Turns a typed name into the DOS path that names are compared by and the pieces from which the
 * host file is found. makeFullPath takes off the drive, loads the current directory as components
 * unless the name starts at the root, then walks the typed components, where each ".." pops the
 * last one. shapeComponent applies the name rules to one component and reports a broken rule as a
 * value; componentOf turns that into a raise.
 */
#include "files/full_path.h"

#include <cstring>

#include "errors/raise.h"
#include "files/host_error.h"
#include "files/name_letters.h"
#include "platform/files/host_files.h"

namespace files {
namespace {

using base::ErrorCode;
using errors::raiseError;

constexpr char kDrive = 'C';

bool isRefused(char c) {
  unsigned char code = static_cast<unsigned char>(c);
  return code < 32 || (c != 0 && std::strchr("\"+,:;<=>[]|", c) != nullptr);
}

// A component taken from the current directory fills only `dos`; the other two strings are for
// typed components, the only ones handed on to the host part.
struct Component {
  std::string dos;
  std::string typed;
  std::string whole;
  bool fromCurrentDirectory = false;
};

}  // namespace

ComponentShape shapeComponent(std::string_view raw) {
  ComponentShape out;
  // A pass of its own over the whole component, so that a refused character is found even among
  // those the 8.3 cut drops later.
  for (char c : raw) {
    if (isRefused(c)) {
      out.fault = NameFault::refusedCharacter;
      out.refusedCharacter = c;
      return out;
    }
    if (c == '*' || c == '?') out.hasWildcard = true;
  }
  if (raw.empty()) return out;
  if (raw.front() == '.') {
    out.fault = NameFault::leadingDot;
    return out;
  }
  bool inExtension = false;
  int nameLength = 0;
  int extensionLength = 0;
  for (char c : raw) {
    if (c == '.') {
      if (inExtension) {
        out.fault = NameFault::secondDot;
        return out;
      }
      inExtension = true;
      out.dos += '.';
      out.typed += '.';
      continue;
    }
    // The ninth name character brings its own dot: "abcdefghi" becomes ABCDEFGH.I. In
    // "abcdefghi.lst" the typed dot then counts as the second one.
    if (!inExtension && nameLength == 8) {
      inExtension = true;
      out.dos += '.';
      out.typed += '.';
    }
    if (!inExtension) {
      ++nameLength;
    } else if (extensionLength < 3) {
      ++extensionLength;
    } else {
      continue;  // beyond the three extension characters: dropped
    }
    out.dos += foldLetter(c);
    out.typed += c;
  }
  // "NAME." is the file NAME.
  if (out.dos.back() == '.') {
    out.dos.pop_back();
    out.typed.pop_back();
  }
  return out;
}

namespace {

// One typed component in DOS form, as typed and whole; a broken rule raises
// badFileName. "." and ".." are handled by the caller.
Component componentOf(std::string_view raw, bool& hasWildcard) {
  ComponentShape shape = shapeComponent(raw);
  if (shape.fault != NameFault::none) raiseError(ErrorCode::badFileName);
  hasWildcard = hasWildcard || shape.hasWildcard;
  return Component{std::move(shape.dos), std::move(shape.typed), std::string(raw)};
}

}  // namespace

FullPath makeFullPath(platform::HostFiles& host, std::string_view name) {
  FullPath result;
  std::string_view rest = name;
  if (rest.size() >= 2 && rest[1] == ':') {
    if (foldLetter(rest[0]) != kDrive) raiseError(ErrorCode::deviceUnavailable);
    rest.remove_prefix(2);
  }

  std::vector<Component> components;
  bool fromRoot = !rest.empty() && isSeparator(rest.front());
  if (!fromRoot) {
    std::string current;
    const platform::HostStatus found = host.currentDirectory(current);
    if (!found.ok() || current.empty() || current.front() != '/') {
      const platform::HostStatus why = found.ok() ? platform::HostFailure::other : found;
      raiseError(ErrorCode::deviceUnavailable,
                 {.cause = hostCause(why, "finding the current directory")});
    }
    std::size_t start = 1;
    while (start < current.size()) {
      std::size_t end = current.find('/', start);
      if (end == std::string::npos) end = current.size();
      if (end > start) {
        Component c;
        c.fromCurrentDirectory = true;
        // Only folded, not passed through shapeComponent: the host's folders may break the name
        // rules.
        for (std::size_t i = start; i < end; ++i) c.dos += foldLetter(current[i]);
        components.push_back(std::move(c));
      }
      start = end + 1;
    }
  }

  // The limit counts the drive and what the typed name adds, one separator and
  // the component for each.
  int addedLength = 2;
  int climbedOut = 0;  // current-directory components removed by ".."
  bool endsWithSeparator = false;
  std::size_t position = 0;
  // With <= a name that ends in a separator gets one more pass with an empty component, which sets
  // endsWithSeparator: "sub\" has size 4 and its last pass starts at 4. An empty rest also gets
  // one pass, but there position is 0.
  while (position <= rest.size()) {
    std::size_t end = position;
    while (end < rest.size() && !isSeparator(rest[end])) ++end;
    std::string_view raw = rest.substr(position, end - position);
    endsWithSeparator = raw.empty() && end == rest.size() && position > 0;
    position = end + 1;
    if (raw.empty() || raw == ".") continue;
    if (raw == "..") {
      if (components.empty()) raiseError(ErrorCode::badFileName);
      // Climbing out of a current-directory component must show in hostBase. A typed component
      // just disappears, and its length and separator are given back.
      if (components.back().fromCurrentDirectory) {
        ++climbedOut;
      } else {
        addedLength -= 1 + static_cast<int>(components.back().dos.size());
      }
      components.pop_back();
      continue;
    }
    Component c = componentOf(raw, result.hasWildcard);
    addedLength += 1 + static_cast<int>(c.dos.size());
    // Tested as each component is added, so a later ".." cannot rescue a name that was too long on
    // the way.
    if (addedLength > kMaxFullPathLength) raiseError(ErrorCode::badFileName);
    components.push_back(std::move(c));
  }

  result.dosPath = std::string(1, kDrive) + ":";
  for (const Component& c : components) {
    result.dosPath += '\\';
    result.dosPath += c.dos;
    if (!c.fromCurrentDirectory) {
      result.hostComponents.push_back(c.typed);
      result.wholeComponents.push_back(c.whole);
    }
  }
  if (components.empty() || endsWithSeparator) {
    result.dosPath += '\\';
    result.namesDirectory = true;
  }
  // A name such as "sub\.." or "c:" leaves no typed component, hence no file to open.
  if (result.hostComponents.empty()) result.namesDirectory = true;
  if (fromRoot) {
    result.hostBase.assign(1, '/');
  } else {
    result.hostBase.assign(1, '.');
    for (int i = 0; i < climbedOut; ++i) result.hostBase += "/..";
  }
  return result;
}

}  // namespace files
