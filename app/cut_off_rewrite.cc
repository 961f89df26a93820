#include "app/cut_off_rewrite.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "errors/raise.h"
#include "platform/files/posix_host_files.h"
#include "sorting/rewrite_marker.h"

namespace app {
namespace {

char foldedLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return foldedLetter(x) == foldedLetter(y);
         });
}

// Whether the marker at `path` is one readfil5 would obey: a marker another
// user left says nothing about this list. One that cannot be read counts.
bool trustedMarkerAt(platform::HostFiles& host, const std::string& path,
                     const std::string& listPath) {
  try {
    const sorting::MarkerFound found = sorting::readMarker(host, path);
    return found.present && sorting::markerDistrust(host, found, listPath).empty();
  } catch (const errors::RaisedError&) {
    return true;
  }
}

}  // namespace

bool rewriteOfListWasCutOff(const std::string& listPath) {
  namespace fs = std::filesystem;
  // A rewrite under another name of the same file (a link, a hard link) left
  // its marker elsewhere; the file's own note leads to it.
  platform::PosixHostFiles host;
  const std::string noted = sorting::markerNotedOnList(host, listPath);
  std::error_code ignored;
  if (!noted.empty() && fs::exists(fs::symlink_status(noted, ignored)) &&
      trustedMarkerAt(host, noted, listPath)) {
    return true;
  }

  const fs::path path(listPath);
  const std::string name = path.filename().string();
  if (name.size() <= 4 || !sameLetters(std::string_view(name).substr(name.size() - 4), ".lst")) {
    return false;  // only lists named NAME.lst get a marker
  }
  const std::string marker = sorting::markerName(std::string_view(name).substr(0, name.size() - 4));
  const fs::path directory = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code error;
  for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
       entry.increment(error)) {
    if (sameLetters(entry->path().filename().string(), marker) &&
        trustedMarkerAt(host, entry->path().string(), listPath)) {
      return true;
    }
  }
  return false;
}

}  // namespace app
