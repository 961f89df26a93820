#include "listing/dir_backup.h"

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

}  // namespace

void backUpDirFile(files::OpenFileTable& table, shell::CommandInterpreter& interpreter) {
  platform::HostFiles& host = table.host();
  const std::string dirPath = hostPathRefusingLinks(host, kDirFileName);
  hostPathRefusingLinks(host, kDirBackupName);
  // A "dir" that could not be looked at may hold a listing too.
  platform::FileInfo before;
  const bool earlierListing =
      !host.linkInfo(dirPath, before).ok() || before.kind == platform::FileKind::regular;

  interpreter.run(kBackupCommand);

  if (!earlierListing) return;
  // The copy may have made "dir.old" in another letter case, so the name is
  // resolved again, as an open of it would resolve it now.
  const std::string backupPath = files::resolveName(host, kDirBackupName).hostPath;
  if (!files::holdTheSameBytes(host, dirPath, backupPath)) {
    errors::raiseError(base::ErrorCode::dirFileNotBackedUp);
  }
}

}  // namespace listing
