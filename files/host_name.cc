#include "files/host_name.h"

#include <algorithm>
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
  if (cp437::appendUtf8AsCp437(codes, entry).problem != cp437::Utf8Problem::none) {
    return std::nullopt;
  }
  return codes;
}

bool isUtf8(std::string_view name) {
  std::string ignored;
  return cp437::appendUtf8AsCp437(ignored, name).problem != cp437::Utf8Problem::invalidUtf8;
}

// A name beyond ASCII that is UTF-8.
bool namedInUtf8(const std::string& name) { return holdsByteAbove127(name) && isUtf8(name); }

bool exists(platform::HostFiles& host, const std::string& path) {
  platform::FileInfo info;
  return host.pathInfo(path, info).ok() && info.kind != platform::FileKind::missing;
}

// Among `names`, the first in byte order that differs from `name` only in
// letter case, else the first whose UTF-8 name reads as `name` in the code
// page, letter case aside; or none.
const std::string* sameNameLetterCaseAside(const std::vector<std::string>& names,
                                           std::string_view name) {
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
  return best;
}

// Finds `name` in `directory`: the exact spelling when it exists, else as
// sameNameLetterCaseAside finds it.
Lookup findEntry(platform::HostFiles& host, const std::string& directory, std::string_view name,
                 std::string& found) {
  if (exists(host, joined(directory, name))) {
    found = name;
    return Lookup::found;
  }
  std::vector<std::string> names;
  if (!host.listDirectory(directory, names).ok()) return Lookup::unknown;
  const std::string* best = sameNameLetterCaseAside(names, name);
  if (best == nullptr) return Lookup::missing;
  found = *best;
  return Lookup::found;
}

// An entry's name as the name rules see it: in code page codes where it is
// UTF-8 that the code page can show, else its bytes.
std::string codePageName(const std::string& entry) {
  std::optional<std::string> codes = codePageFormOf(entry);
  return codes ? std::move(*codes) : entry;
}

// Finds the folder in `directory` that a folder part means, typed `whole` and
// cut by the name rules to `cut`: the whole name, then the cut one, each as
// findEntry finds names; else the one folder whose own name the rules cut to
// the same short form. Two such folders make the part ambiguous (`result`
// names them).
Lookup findFolder(platform::HostFiles& host, const std::string& directory, std::string_view whole,
                  std::string_view cut, std::string& found, HostPath& result) {
  for (std::string_view name : {whole, cut}) {
    const Lookup lookup = findEntry(host, directory, name, found);
    if (lookup != Lookup::missing) return lookup;
  }
  std::vector<std::string> names;
  if (!host.listDirectory(directory, names).ok()) return Lookup::unknown;
  const std::string wanted = foldedName(cut);
  std::vector<const std::string*> folders;
  for (const std::string& entry : names) {
    const ComponentShape shape = shapeComponent(codePageName(entry));
    if (shape.fault != NameFault::none || shape.dos != wanted) continue;
    platform::FileInfo info;
    if (host.pathInfo(joined(directory, entry), info).ok() &&
        info.kind == platform::FileKind::directory) {
      folders.push_back(&entry);
    }
  }
  if (folders.empty()) return Lookup::missing;
  std::sort(folders.begin(), folders.end(),
            [](const std::string* a, const std::string* b) { return *a < *b; });
  if (folders.size() > 1) {
    result.ambiguous = true;
    result.ambiguousPart = whole;
    result.ambiguousShortForm = wanted;
    result.firstFolder = codePageName(*folders[0]);
    result.secondFolder = codePageName(*folders[1]);
    return Lookup::unknown;
  }
  found = *folders.front();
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
      const std::string& whole =
          i < fullPath.wholeComponents.size() ? fullPath.wholeComponents[i] : typed;
      Lookup lookup = last ? findEntry(host, result.path, typed, found)
                           : findFolder(host, result.path, whole, typed, found, result);
      if (lookup != Lookup::found) {
        // Below a missing directory nothing can be found.
        searching = false;
        if (lookup == Lookup::missing && !last) {
          result.directoryMissing = true;
          result.missingFolder = i + 1;
        }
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
  return shownName(fullPath, fullPath.hostComponents.size());
}

std::string shownName(const FullPath& fullPath, std::size_t components) {
  // "/" or "." (then "./.." and so on): the root, or the current directory
  // and the climbs out of it.
  std::vector<std::string_view> parts;
  std::string_view base = fullPath.hostBase;
  const bool fromRoot = base == "/";
  if (!fromRoot && base.starts_with("./")) parts.push_back(base.substr(2));
  for (std::size_t i = 0; i < components && i < fullPath.hostComponents.size(); ++i) {
    parts.push_back(i < fullPath.wholeComponents.size() ? fullPath.wholeComponents[i]
                                                        : fullPath.hostComponents[i]);
  }
  std::string shown = fromRoot ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) shown += '/';
    shown += parts[i];
  }
  return shown;
}

std::string hostPathToOpen(platform::HostFiles& host, const FullPath& fullPath) {
  HostPath hostPath = resolveHostPath(host, fullPath);
  if (hostPath.ambiguous) {
    errors::raiseError(
        base::ErrorCode::ambiguousFolder,
        {.subject = hostPath.ambiguousPart + " may be " + hostPath.firstFolder + " or " +
                    hostPath.secondFolder,
         .cause = {.operation = "finding " + shownName(fullPath) + ": the folders " +
                                hostPath.firstFolder + " and " + hostPath.secondFolder +
                                " both have the short name " + hostPath.ambiguousShortForm +
                                "; type the folder's whole name"}});
  }
  if (hostPath.directoryMissing) {
    // No errno comes with it: the lookup found no such directory.
    errors::raiseError(
        base::ErrorCode::pathNotFound,
        {.cause = hostCause(platform::HostFailure::notFound,
                            "finding the folder " + shownName(fullPath, hostPath.missingFolder))});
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
    cp437::appendCp437AsUtf8(found, name);
  }
  return joined(directory, found);
}

std::string_view lastComponent(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  const std::size_t separator = name.find_last_of("\\/");
  return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

}  // namespace files
