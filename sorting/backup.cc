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
  try {
    const std::string source = files::hostPathFor(host, listFileName);
    const std::string target = files::hostPathFor(host, backupName(listName));
    host.copyFile(source, target);  // its outcome is not looked at
  } catch (const errors::RaisedError&) {
    // A name the host cannot take: no backup, and nothing to say about it.
  }
}

void requireBackup(platform::HostFiles& host, std::string_view listName,
                   std::string_view listFileName) {
  const std::int64_t listSize = host.fileSize(files::hostPathFor(host, listFileName));
  if (listSize == 0 || listSize == -ENOENT) return;  // nothing that could be lost
  const std::int64_t backupSize = host.fileSize(files::hostPathFor(host, backupName(listName)));
  if (listSize < 0 || backupSize != listSize) {
    errors::raiseError(errors::ErrorCode::backupMissing);
  }
}

}  // namespace sorting
