#include "app/cut_off_rewrite.h"

#include <string_view>
#include <vector>

#include "errors/raise.h"
#include "files/host_name.h"
#include "sorting/rewrite_marker.h"

namespace app {
namespace {

bool sameLetters(std::string_view a, std::string_view b) {
  return files::foldedName(a) == files::foldedName(b);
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

bool rewriteOfListWasCutOff(platform::HostFiles& host, const std::string& listPath) {
  // A rewrite under another name of the same file (a link, a hard link) left
  // its marker elsewhere; the file's own note leads to it.
  const std::string noted = sorting::markerNotedOnList(host, listPath);
  platform::FileInfo notedInfo;
  if (!noted.empty() && host.linkInfo(noted, notedInfo).ok() &&
      notedInfo.kind != platform::FileKind::missing && trustedMarkerAt(host, noted, listPath)) {
    return true;
  }

  const std::size_t slash = listPath.find_last_of('/');
  const std::string_view name =
      std::string_view(listPath).substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.size() <= 4 || !sameLetters(name.substr(name.size() - 4), ".lst")) {
    return false;  // only lists named NAME.lst get a marker
  }
  const std::string marker = sorting::markerName(name.substr(0, name.size() - 4));
  const std::string directory = files::directoryOf(listPath);
  std::vector<std::string> entries;
  if (!host.listDirectory(directory, entries).ok()) return false;
  for (const std::string& entry : entries) {
    if (sameLetters(entry, marker) &&
        trustedMarkerAt(host, directory == "/" ? "/" + entry : directory + "/" + entry, listPath)) {
      return true;
    }
  }
  return false;
}

}  // namespace app
