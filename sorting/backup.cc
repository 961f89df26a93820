#include "sorting/backup.h"

#include <string>
#include <vector>

#include "files/file_opening.h"
#include "files/host_error.h"
#include "files/host_name.h"
#include "platform/process/deferred_signals.h"

namespace sorting {

std::string backupName(std::string_view listName) {
  std::string name(listName);
  name.append("-lst.old");
  return name;
}

std::string backupPath(platform::HostFiles& host, std::string_view listName,
                       const std::string& listHostPath) {
  return files::pathBeside(host, listHostPath, backupName(files::lastComponent(listName)));
}

void removeBackupLeftovers(platform::HostFiles& host, std::string_view listName,
                           const std::string& listHostPath) {
  const std::string target = backupPath(host, listName, listHostPath);
  const std::string directory = files::directoryOf(target);
  const std::string_view targetName = std::string_view(target).substr(target.rfind('/') + 1);
  std::vector<std::string> names;
  if (!host.listDirectory(directory, names).ok()) return;
  const auto sameName = [](std::string_view a, std::string_view b) {
    return files::foldedName(a) == files::foldedName(b);
  };
  for (const std::string& name : names) {
    if (!platform::isCopyInProgressName(targetName, name, sameName)) continue;
    const std::string path = directory == "/" ? "/" + name : directory + "/" + name;
    platform::FileInfo info;
    if (host.linkInfo(path, info).ok() && info.kind == platform::FileKind::regular &&
        info.owner == host.currentUser()) {
      host.unlink(path);
    }
  }
}

BackupCopy backUpListFile(platform::HostFiles& host, std::string_view listName,
                          const std::string& listHostPath) {
  const std::string target = backupPath(host, listName, listHostPath);
  // The copy is renamed over the name, which never writes through a link; but
  // a link, pipe or device there is the user's, not an old backup.
  files::refuseSpecialFile(host, target, backupName(listName), platform::LinkRule::refuse);
  BackupCopy backup;
  platform::CopyOutcome outcome;
  // The copy is written beside its name and renamed into place: a request to
  // end the program waits for it, so no half-made copy is left behind.
  const platform::DeferredSignals copying;
  const platform::HostStatus copied = host.copyFile(listHostPath, target, &outcome);
  const std::string operation =
      "copying " + std::string(listName) + ".lst to " + backupName(listName);
  const bool changed = outcome.sourceChanged ||
                       outcome.source.kind != platform::FileKind::regular ||
                       outcome.bytesCopied != outcome.source.size;
  if (!copied.ok() && !outcome.sourceChanged) {
    backup.failure = files::hostCause(copied, operation);
  } else if (changed) {
    backup.failure = {operation + ": the list changed while it was copied", 0};
  } else {
    backup.made = true;
    backup.path = target;
    backup.source = outcome.source;
  }
  return backup;
}

}  // namespace sorting
