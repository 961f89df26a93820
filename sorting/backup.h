#pragma once

#include <string>
#include <string_view>

namespace platform {
class HostFiles;
}

namespace sorting {

// The name of a list's backup: the list name followed by "-lst.old".
std::string backupName(std::string_view listName);

// Copies the list file, byte for byte, to its backup, replacing an older one.
// The names go to the host as typed (the list file is found whatever the case
// of its letters; a new backup takes the case typed) and no command line is
// built from them. A failure is silent: whatever cannot be done is not done.
void backUpListFile(platform::HostFiles& host, std::string_view listName,
                    std::string_view listFileName);

// Raises backupMissing when the list file exists and is not empty but its
// backup is missing or not of the same size, so that a list is never
// rewritten in place without a copy of its old order.
void requireBackup(platform::HostFiles& host, std::string_view listName,
                   std::string_view listFileName);

}  // namespace sorting
