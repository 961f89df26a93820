#include "files/host_name.h"

#include <vector>

#include "platform/host_files.h"

namespace files {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::string joined(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

enum class Lookup { found, missing, unknown };

// Finds `name` in `directory`: the exact spelling when it exists, else the
// first entry, in byte order, that differs from it only in letter case.
Lookup findEntry(platform::HostFiles& host, const std::string& directory, std::string_view name,
                 std::string& found) {
  platform::FileInfo info;
  if (host.pathInfo(joined(directory, name), info) == 0 &&
      info.kind != platform::FileKind::missing) {
    found = name;
    return Lookup::found;
  }
  std::vector<std::string> names;
  if (host.listDirectory(directory, names) < 0) return Lookup::unknown;
  const std::string wanted = foldedName(name);
  const std::string* best = nullptr;
  for (const std::string& entry : names) {
    if (entry.size() == name.size() && foldedName(entry) == wanted &&
        (best == nullptr || entry < *best)) {
      best = &entry;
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
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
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

std::string hostPathFor(platform::HostFiles& host, std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  bool fromRoot = !name.empty() && isSeparator(name.front());
  std::string path = fromRoot ? "/" : "";
  bool searching = true;
  std::size_t position = 0;
  while (position < name.size()) {
    std::size_t end = position;
    while (end < name.size() && !isSeparator(name[end])) ++end;
    std::string_view component = name.substr(position, end - position);
    position = end + 1;
    if (component.empty()) continue;
    std::string found(component);
    if (searching && component != "." && component != "..") {
      if (findEntry(host, path.empty() ? "." : path, component, found) != Lookup::found) {
        searching = false;
      }
    }
    if (!path.empty() && path.back() != '/') path += '/';
    path += found;
  }
  if (path.empty()) path.assign(1, '.');
  return path;
}

}  // namespace files
