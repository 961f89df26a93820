#include "sorting/backup.h"

#include "console/print_items.h"
#include "errors/raise.h"
#include "files/host_name.h"
#include "platform/host_files.h"

namespace sorting {

std::string backupName(std::string_view listName) {
  return console::joinText(listName, "-lst.old");
}

void backUpListFile(platform::HostFiles& host, std::string_view listName,
                    std::string_view listFileName) {
  const std::string source = files::hostPathFor(host, listFileName);
  const std::string target = files::hostPathFor(host, backupName(listName));
  host.copyFile(source, target);  // silent: what fails is simply not done
}

void requireBackup(platform::HostFiles& host, std::string_view listName,
                   std::string_view listFileName) {
  platform::FileInfo list;
  const int listResult = host.pathInfo(files::hostPathFor(host, listFileName), list);
  if (listResult == 0 && (list.kind == platform::FileKind::missing || list.size == 0)) {
    return;  // nothing that a rewrite could lose
  }
  platform::FileInfo backup;
  const int backupResult = host.pathInfo(files::hostPathFor(host, backupName(listName)), backup);
  // A list whose size cannot be told is treated like one without a backup.
  const bool backedUp = listResult == 0 && backupResult == 0 &&
                        backup.kind == platform::FileKind::regular && backup.size == list.size;
  if (!backedUp) errors::raiseError(errors::ErrorCode::backupMissing);
}

}  // namespace sorting
