// Fuzzes the name rules and the one resolution of a name to a host file on
// arbitrary names, current directories and directory trees (kept in memory):
// only the codes the rules allow are raised (64, 68, 76, 111), every full path keeps
// the shape and length the rules give, and the resolution looks only below the
// directory it starts from (the root, or the current directory after the
// climbs of ".."), finding each component as the case-insensitive lookup says
// and each folder on the way by its whole name, its cut name or its short form.
//
// Input, in lines: the current directory; the tree, one path a line (a
// directory when it ends with "/"), up to an empty line; then up to 16 names.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cp437/cp437_text.h"
#include "errors/raise.h"
#include "files/full_path.h"
#include "files/host_name.h"
#include "fuzz/fuzz_support.h"
#include "test_support/platform/fake_memory_host_files.h"

namespace {

using fuzz::require;
using fuzz::split;

bool isRefused(char c) {
  return static_cast<unsigned char>(c) < 32 ||
         std::string_view("\"+,:;<=>[]|").find(c) != std::string_view::npos;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// One component as the name rules leave it: 1 to 8 name characters, then
// optionally a dot and 1 to 3 extension characters; no refused character.
void checkComponentShape(const std::string& typed) {
  require(!typed.empty() && typed.front() != '.' && typed.back() != '.');
  const std::size_t dot = typed.find('.');
  const std::size_t nameLength = dot == std::string::npos ? typed.size() : dot;
  require(nameLength >= 1 && nameLength <= 8);
  if (dot != std::string::npos) {
    require(typed.size() - dot - 1 <= 3);
    require(typed.find('.', dot + 1) == std::string::npos);
  }
  for (char c : typed) require(!isRefused(c) && !isSeparator(c));
}

// What a name reads as in the code page, letter case aside: a UTF-8 name with
// a character beyond ASCII as its codes, anything else as its bytes.
bool beyondAscii(const std::string& name) {
  return std::any_of(name.begin(), name.end(),
                     [](char c) { return static_cast<unsigned char>(c) > 127; });
}

bool isUtf8(const std::string& name) {
  std::string codes;
  return cp437::appendUtf8AsCp437(codes, name).problem != cp437::Utf8Problem::invalidUtf8;
}

std::string readAs(const std::string& name) {
  std::string codes;
  if (beyondAscii(name) &&
      cp437::appendUtf8AsCp437(codes, name).problem == cp437::Utf8Problem::none) {
    return files::foldedName(codes);
  }
  return files::foldedName(name);
}

// The plain lookup rule: the exact spelling when the directory holds it, else
// the first entry in byte order that equals it but for letter case, else the
// first whose UTF-8 name reads as it in the code page.
enum class Found { exact, folded, missing, unknown };
Found lookUp(platform::MemoryHostFiles& host, const std::string& directory, const std::string& name,
             std::string& found) {
  std::vector<std::string> names;
  if (!host.listDirectory(directory, names).ok()) return Found::unknown;
  std::string best;
  bool any = false;
  for (const std::string& entry : names) {
    if (entry == name) {
      found = entry;
      return Found::exact;
    }
    if (files::foldedName(entry) == files::foldedName(name) && (!any || entry < best)) {
      best = entry;
      any = true;
    }
  }
  // Only a name typed with a code beyond ASCII is looked for so.
  if (!any && beyondAscii(name)) {
    for (const std::string& entry : names) {
      if (readAs(entry) == files::foldedName(name) && readAs(entry) != files::foldedName(entry) &&
          (!any || entry < best)) {
        best = entry;
        any = true;
      }
    }
  }
  if (!any) return Found::missing;
  found = best;
  return Found::folded;
}

// The short form the name rules give an entry's name (as it reads in the code
// page, letters folded), or nothing when they refuse it: at most 8 name
// characters, a dot put before a 9th, at most 3 extension characters, one dot.
bool shortForm(const std::string& entry, std::string& form) {
  std::string name = entry;
  if (beyondAscii(entry)) {
    std::string codes;
    if (cp437::appendUtf8AsCp437(codes, entry).problem == cp437::Utf8Problem::none) {
      name = codes;
    }
  }
  if (name.empty() || name.front() == '.') return false;
  for (char c : name) {
    if (isRefused(c)) return false;
  }
  const std::size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string extension;
  if (dot == std::string::npos) {
    if (base.size() > 8) extension = base.substr(8, 3);
  } else {
    if (dot > 8) return false;  // the put-in dot came first
    extension = name.substr(dot + 1);
    if (extension.find('.') != std::string::npos) return false;
    extension = extension.substr(0, 3);
  }
  base = base.substr(0, 8);
  form = files::foldedName(extension.empty() ? base : base + "." + extension);
  return true;
}

std::string joined(const std::string& directory, const std::string& name);

// A folder part: its whole name, then its cut one, by the plain rule; else the
// one directory whose short form is the cut name's; two make it ambiguous.
Found lookUpFolder(platform::MemoryHostFiles& host, const std::string& directory,
                   const std::string& whole, const std::string& cut, std::string& found,
                   bool& ambiguous) {
  for (const std::string& name : {whole, cut}) {
    const Found result = lookUp(host, directory, name, found);
    if (result != Found::missing) return result;
  }
  std::vector<std::string> names;
  if (!host.listDirectory(directory, names).ok()) return Found::unknown;
  std::sort(names.begin(), names.end());
  std::vector<std::string> folders;
  for (const std::string& entry : names) {
    std::string form;
    platform::FileInfo info;
    if (shortForm(entry, form) && form == files::foldedName(cut) &&
        host.pathInfo(joined(directory, entry), info).ok() &&
        info.kind == platform::FileKind::directory) {
      folders.push_back(entry);
    }
  }
  if (folders.empty()) return Found::missing;
  if (folders.size() > 1) {
    ambiguous = true;
    return Found::unknown;
  }
  found = folders.front();
  return Found::folded;
}

std::string joined(const std::string& directory, const std::string& name) {
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

bool below(const std::string& path, const std::string& base) {
  if (base == "/") return !path.empty() && path.front() == '/';
  return path == base || path.starts_with(base + "/");
}

void checkLookedBelow(platform::MemoryHostFiles& host, const std::string& base) {
  for (const std::string& path : host.pathsLookedAt()) require(below(path, base));
  host.clearLookedAt();
}

void checkName(platform::MemoryHostFiles& host, std::string_view name) {
  host.clearLookedAt();
  files::FullPath full;
  try {
    full = files::makeFullPath(host, name);
  } catch (const errors::RaisedError& error) {
    const int code = static_cast<int>(error.code);
    require(code == 64 || code == 68);
    return;
  }

  // The shape of the full path.
  std::string_view rest = name;
  if (rest.size() >= 2 && rest[1] == ':') rest.remove_prefix(2);
  const bool fromRoot = !rest.empty() && isSeparator(rest.front());
  require(full.dosPath.starts_with("C:\\"));
  for (char c : full.dosPath) require(!(c >= 'a' && c <= 'z') && c != '/');
  int addedLength = 2;
  bool wildcard = false;
  for (const std::string& typed : full.hostComponents) {
    checkComponentShape(typed);
    addedLength += 1 + static_cast<int>(typed.size());
    wildcard = wildcard || typed.find_first_of("*?") != std::string::npos;
  }
  require(addedLength <= files::kMaxFullPathLength);
  require(!wildcard || full.hasWildcard);
  // The typed components are the last components of the DOS path, folded.
  std::string tail;
  for (const std::string& typed : full.hostComponents) {
    tail += '\\';
    tail += files::foldedName(typed);
  }
  require(full.dosPath.size() >= tail.size());
  std::string dosEnd = full.dosPath;
  if (full.namesDirectory && dosEnd.back() == '\\' && dosEnd.size() > 3) dosEnd.pop_back();
  require(dosEnd.ends_with(tail));
  if (fromRoot) {
    require(full.hostBase == "/");
  } else {
    require(full.hostBase.starts_with("."));
    for (const std::string& part : split(full.hostBase.substr(1), '/')) {
      require(part.empty() || part == "..");
    }
  }
  if (full.hostComponents.empty()) require(full.namesDirectory);

  // The resolution, against the plain lookup rule.
  files::ResolvedName resolved;
  int code = 0;
  host.clearLookedAt();
  try {
    resolved = files::resolveName(host, name);
  } catch (const errors::RaisedError& error) {
    code = static_cast<int>(error.code);
  }
  checkLookedBelow(host, full.hostBase);
  if (full.hasWildcard) {
    require(code == 64);
    return;
  }
  std::string expected = full.hostBase;
  bool searching = true;
  bool directoryMissing = false;
  bool ambiguous = false;
  require(full.wholeComponents.size() == full.hostComponents.size());
  for (std::size_t i = 0; i < full.hostComponents.size(); ++i) {
    const std::string& typed = full.hostComponents[i];
    const bool last = i + 1 == full.hostComponents.size();
    std::string found = typed;
    if (searching) {
      Found result =
          last ? lookUp(host, expected, typed, found)
               : lookUpFolder(host, expected, full.wholeComponents[i], typed, found, ambiguous);
      if (result == Found::missing || result == Found::unknown) {
        searching = false;
        found = typed;
        if (result == Found::missing && i + 1 < full.hostComponents.size()) {
          directoryMissing = true;
        }
      }
    }
    std::string form;
    require(readAs(found) == files::foldedName(typed) ||
            files::foldedName(found) == files::foldedName(typed) ||
            (!last && (files::foldedName(found) == files::foldedName(full.wholeComponents[i]) ||
                       readAs(found) == files::foldedName(full.wholeComponents[i]) ||
                       (shortForm(found, form) && form == files::foldedName(typed)))));
    expected = joined(expected, found);
  }
  if (full.namesDirectory && expected.back() != '/') expected += '/';
  host.clearLookedAt();
  if (ambiguous) {
    require(code == 111);
    return;
  }
  if (directoryMissing) {
    require(code == 76);
    return;
  }
  require(code == 0);
  require(resolved.hostPath == expected);
  require(resolved.fullPath.dosPath == full.dosPath);
  if (full.namesDirectory) return;

  // The files kept beside the list are found in its directory, nowhere else.
  const std::string directory = files::directoryOf(resolved.hostPath);
  for (std::string_view suffix : {"-lst.old", "-lst.mrk"}) {
    const std::string beside = std::string(files::lastComponent(name)) + std::string(suffix);
    host.clearLookedAt();
    const std::string path = files::pathBeside(host, resolved.hostPath, beside);
    checkLookedBelow(host, directory);
    std::string found = beside;
    const Found result = lookUp(host, directory, beside, found);
    host.clearLookedAt();
    // A new name typed in codes beside a list named in UTF-8 is made in UTF-8.
    const std::string listName = resolved.hostPath.substr(resolved.hostPath.rfind('/') + 1);
    if (result == Found::missing && beyondAscii(listName) && isUtf8(listName) &&
        beyondAscii(beside) && !isUtf8(beside)) {
      found.clear();
      cp437::appendCp437AsUtf8(found, beside);
    }
    require(path == joined(directory, found));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines =
      split(std::string_view(reinterpret_cast<const char*>(data), size), '\n');
  platform::MemoryHostFiles host;
  host.setCurrentDirectory(lines[0]);
  std::size_t i = 1;
  for (; i < lines.size() && !lines[i].empty(); ++i) {
    const std::string& path = lines[i];
    if (path.back() == '/') {
      host.makeDirectory("/" + path);
    } else {
      host.putFile("/" + path, "");
    }
  }
  // A few names an input: more make each run slow, not the search better.
  for (std::size_t names = 0; ++i < lines.size() && names < 16; ++names) checkName(host, lines[i]);
  return 0;
}
