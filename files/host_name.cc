#include "files/host_name.h"

#include <optional>
#include <utility>
#include <vector>

#include "cp437/cp437_text.h"
#include "errors/raise.h"
#include "files/host_error.h"
#include "files/name_letters.h"
#include "platform/files/host_files.h"

namespace files {
namespace {

std::string joined(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

enum class Lookup { found, missing, unknown };

bool holdsByteAbove127(std::string_view name) {
  for (char c : name) {
    if (static_cast<unsigned char>(c) > 127) return true;
  }
  return false;
}

// A name typed on a UTF-8 terminal holds the code page codes of its letters
// (é as 130), while other programs name files in UTF-8: an entry whose UTF-8
// name reads as those codes is the same name. Gives its codes, or nothing.
std::optional<std::string> codePageFormOf(const std::string& entry) {
  if (!holdsByteAbove127(entry)) return std::nullopt;
  std::string codes;
  if (platform::appendUtf8AsCp437(codes, entry).problem != platform::Utf8Problem::none) {
    return std::nullopt;
  }
  return codes;
}

bool isUtf8(std::string_view name) {
  std::string ignored;
  return platform::appendUtf8AsCp437(ignored, name).problem != platform::Utf8Problem::invalidUtf8;
}

// A name beyond ASCII that is UTF-8.
bool namedInUtf8(const std::string& name) { return holdsByteAbove127(name) && isUtf8(name); }

// Finds `name` in `directory`: the exact spelling when it exists, else the
// first entry, in byte order, that differs from it only in letter case, else
// the first whose UTF-8 name reads as `name` in the code page, letter case
// aside.
Lookup findEntry(platform::HostFiles& host, const std::string& directory, std::string_view name,
                 std::string& found) {
  platform::FileInfo info;
  if (host.pathInfo(joined(directory, name), info).ok() &&
      info.kind != platform::FileKind::missing) {
    found = name;
    return Lookup::found;
  }
  std::vector<std::string> names;
  if (!host.listDirectory(directory, names).ok()) return Lookup::unknown;
  const std::string wanted = foldedName(name);
  const std::string* best = nullptr;
  for (const std::string& entry : names) {
    if (entry.size() == name.size() && foldedName(entry) == wanted &&
        (best == nullptr || entry < *best)) {
      best = &entry;
    }
  }
  if (best == nullptr && holdsByteAbove127(name)) {
    for (const std::string& entry : names) {
      const std::optional<std::string> codes = codePageFormOf(entry);
      if (codes && codes->size() == name.size() && foldedName(*codes) == wanted &&
          (best == nullptr || entry < *best)) {
        best = &entry;
      }
    }
  }
  if (best == nullptr) return Lookup::missing;
  found = *best;
  return Lookup::found;
}

}  // namespace

std::string foldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    c = foldLetter(c);
  }
  return folded;
}

HostPath resolveHostPath(platform::HostFiles& host, const FullPath& fullPath) {
  HostPath result;
  result.path = fullPath.hostBase;
  bool searching = true;
  for (std::size_t i = 0; i < fullPath.hostComponents.size(); ++i) {
    const std::string& typed = fullPath.hostComponents[i];
    bool last = i + 1 == fullPath.hostComponents.size();
    std::string found = typed;
    if (searching) {
      Lookup lookup = findEntry(host, result.path, typed, found);
      if (lookup != Lookup::found) {
        // Below a missing directory nothing can be found.
        searching = false;
        if (lookup == Lookup::missing && !last) result.directoryMissing = true;
      }
    }
    result.path = joined(result.path, found);
  }
  if (fullPath.namesDirectory && result.path.back() != '/') result.path += '/';
  return result;
}

FullPath fullPathToOpen(platform::HostFiles& host, std::string_view name) {
  FullPath fullPath = makeFullPath(host, name);
  if (fullPath.hasWildcard) errors::raiseError(base::ErrorCode::badFileName);
  return fullPath;
}

std::string shownName(const FullPath& fullPath) {
  // "/" or "." (then "./.." and so on): the root, or the current directory
  // and the climbs out of it.
  std::vector<std::string_view> parts;
  std::string_view base = fullPath.hostBase;
  const bool fromRoot = base == "/";
  if (!fromRoot && base.starts_with("./")) parts.push_back(base.substr(2));
  for (const std::string& component : fullPath.hostComponents) parts.push_back(component);
  std::string shown = fromRoot ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) shown += '/';
    shown += parts[i];
  }
  return shown;
}

std::string hostPathToOpen(platform::HostFiles& host, const FullPath& fullPath) {
  HostPath hostPath = resolveHostPath(host, fullPath);
  if (hostPath.directoryMissing) {
    // No errno comes with it: the lookup found no such directory.
    errors::raiseError(
        base::ErrorCode::pathNotFound,
        {.cause = hostCause(platform::HostFailure::notFound, "finding " + shownName(fullPath))});
  }
  return std::move(hostPath.path);
}

ResolvedName resolveName(platform::HostFiles& host, std::string_view name) {
  ResolvedName resolved;
  resolved.fullPath = fullPathToOpen(host, name);
  resolved.hostPath = hostPathToOpen(host, resolved.fullPath);
  return resolved;
}

std::string directoryOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : hostPath.substr(0, slash);
}

std::string pathBeside(platform::HostFiles& host, const std::string& hostPath,
                       std::string_view name) {
  const std::string directory = directoryOf(hostPath);
  std::string found(name);
  if (findEntry(host, directory, name, found) == Lookup::missing &&
      namedInUtf8(hostPath.substr(hostPath.find_last_of('/') + 1)) && holdsByteAbove127(name) &&
      !isUtf8(name)) {
    // The file was found under the UTF-8 name other programs gave it: what is
    // made beside it is named in UTF-8 too, not in the typed codes.
    found.clear();
    platform::appendCp437AsUtf8(found, name);
  }
  return joined(directory, found);
}

std::string_view lastComponent(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  const std::size_t separator = name.find_last_of("\\/");
  return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

}  // namespace files
