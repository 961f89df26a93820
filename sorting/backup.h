#pragma once

#include <string>
#include <string_view>

#include "errors/raise.h"
#include "platform/files/host_files.h"

namespace sorting {

// The name of a list's backup: the list name followed by "-lst.old".
std::string backupName(std::string_view listName);

// Where the backup of a list goes: beside the list file at `listHostPath`,
// named after the last component of the list name, found there without regard
// to letter case (a new one takes the case typed).
std::string backupPath(platform::HostFiles& host, std::string_view listName,
                       const std::string& listHostPath);

// What this run's backup copy did.
struct BackupCopy {
  // The copy is complete and on the disk, under its name.
  bool made = false;
  std::string path;
  // The list file as it was copied.
  platform::FileInfo source;
  // Why the copy was not made, or could not be found again, for the failure
  // that follows.
  errors::FailureCause failure;
};

// Copies the list file at `listHostPath` (the file the record open will open)
// byte for byte to its backup, replacing an older one. No command line is built
// from the names. The backup is open to no one the list is not open to: it
// may be read as the list may, in the list's group where the user may give
// it, and written by its owner only (platform::backupAccessOf). A list
// written to while it is copied leaves the older backup in place. A failure of the copy is silent: whatever cannot be done is
// not done, and the result says so. A backup name that is a symbolic link, a
// pipe or a device is refused with notRegularFile before anything is copied.
// Removes what backup copies of this list that were cut off (a kill, a power
// cut) left beside the list: files named as a copy in progress to its backup
// is named, in any letter case, that are regular files of the user the
// program runs as. Anything else of such a name stays. Silent, as the copy is.
void removeBackupLeftovers(platform::HostFiles& host, std::string_view listName,
                           const std::string& listHostPath);

BackupCopy backUpListFile(platform::HostFiles& host, std::string_view listName,
                          const std::string& listHostPath);

}  // namespace sorting
