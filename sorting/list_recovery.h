#pragma once

#include <string>
#include <string_view>

#include "platform/host_files.h"

namespace sorting {

// Undoes a rewrite of the list that was cut off (its marker is there): the
// list file at `listHostPath` gets back, in place, exactly the bytes of its
// backup, is made durable, and the marker goes. Returns whether it did so;
// false when there is no marker.
//
// Only a backup of the size the marker recorded is trusted: otherwise
// backupDoesNotMatchMarker is raised, naming the backup, and the list, the
// backup and the marker are left as they are. A failure while the list is
// put back raises its code and leaves the marker, so the next run tries again.
bool undoInterruptedRewrite(platform::HostFiles& host, std::string_view listName,
                            std::string_view listFileName, const std::string& listHostPath);

}  // namespace sorting
