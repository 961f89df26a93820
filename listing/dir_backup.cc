#include "listing/dir_backup.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "errors/raise.h"
#include "files/file_opening.h"
#include "files/host_name.h"
#include "files/same_content.h"

namespace listing {
namespace {

constexpr std::string_view kBackupCommand = "copy dir dir.old >nul";
constexpr std::string_view kDirFileName = "dir";
constexpr std::string_view kDirBackupName = "dir.old";

// The host path that `name` means. The copy reads "dir" and writes "dir.old",
// and the listing empties "dir": a link, pipe or device under either name is
// not theirs to touch.
std::string hostPathRefusingLinks(platform::HostFiles& host, std::string_view name) {
  const files::ResolvedName resolved = files::resolveName(host, name);
  files::refuseSpecialFile(host, resolved.hostPath, name, platform::LinkRule::refuse);
  return resolved.hostPath;
}

// Who owns the list file `listName`, as its record open will find it; nothing
// when it cannot be told.
std::optional<std::uint32_t> listOwner(platform::HostFiles& host, std::string_view listName) {
  try {
    platform::FileInfo list;
    const std::string path = files::resolveName(host, listName).hostPath;
    if (host.pathInfo(path, list).ok() && list.kind == platform::FileKind::regular) {
      return list.owner;
    }
  } catch (const errors::RaisedError&) {
    // A name the opens refuse has no owner to trust.
  }
  return std::nullopt;
}

}  // namespace

void backUpDirFile(files::OpenFileTable& table, shell::CommandInterpreter& interpreter,
                   std::string_view listName) {
  platform::HostFiles& host = table.host();
  const std::string dirPath = hostPathRefusingLinks(host, kDirFileName);
  hostPathRefusingLinks(host, kDirBackupName);
  // A "dir" that could not be looked at may hold a listing too.
  platform::FileInfo before;
  const bool earlierListing =
      !host.linkInfo(dirPath, before).ok() || before.kind == platform::FileKind::regular;

  // A "dir" that someone else put in a shared directory is not copied into
  // this user's "dir.old": it may stand for a file the user alone may read.
  const std::optional<std::uint32_t> trusted = listOwner(host, listName);
  const shell::CommandOutcome copied =
      interpreter.run(kBackupCommand, [&host, trusted](const platform::FileInfo& source) {
        if (source.owner == host.currentUser() || source.owner == trusted) return std::string();
        return " belongs to " + host.userName(source.owner);
      });

  if (!earlierListing) return;
  if (copied.statusKnown) {
    // The program's own copy knows whether the copy is whole and in place.
    if (!copied.succeeded) {
      errors::raiseError(base::ErrorCode::dirFileNotBackedUp, {.cause = copied.failure});
    }
    return;
  }
  // The copy may have made "dir.old" in another letter case, so the name is
  // resolved again, as an open of it would resolve it now.
  const std::string backupPath = files::resolveName(host, kDirBackupName).hostPath;
  if (!files::holdTheSameBytes(host, dirPath, backupPath)) {
    errors::raiseError(base::ErrorCode::dirFileNotBackedUp);
  }
}

}  // namespace listing
