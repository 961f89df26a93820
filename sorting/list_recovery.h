#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/host_files.h"

namespace sorting {

// Undoes a rewrite of the list that was cut off (its marker is there): the
// list file at `listHostPath` gets back, in place, exactly the bytes of its
// backup, is made durable, and the marker goes. Returns whether it did so;
// false when there is no marker.
//
// Only a backup of the size the marker recorded is trusted: otherwise
// backupDoesNotMatchMarker is raised, naming the backup, and the list, the
// backup and the marker are left as they are. The same holds, naming the list,
// when the list is not what the cut-off rewrite left: another file than the
// marker names, or a size the rewrite cannot have given it. A failure while the list is
// put back raises its code and leaves the marker, so the next run tries again.
bool undoInterruptedRewrite(platform::HostFiles& host, std::string_view listName,
                            std::string_view listFileName, const std::string& listHostPath);

// The same for a rewrite cut off while the list was reached by another name
// (a link in another directory, a hard link): the list file's own note names
// that marker, and the backup beside it is used (named in full in a message).
// A note whose marker has gone is removed. Returns whether it put the list
// back.
bool undoRewriteCutOffElsewhere(platform::HostFiles& host, std::string_view listFileName,
                                const std::string& listHostPath);

// Undoes a rewrite that failed while the run was still there to see it: the
// list gets the bytes of its backup (`backupSize` bytes at `backupPath`) back
// at once and the marker goes, so that no marker waits for a later run while
// the user may edit the list meanwhile. Raises nothing: when the list cannot be
// put back, the marker stays and the next run tries again.
void undoFailedRewrite(platform::HostFiles& host, const std::string& backupPath,
                       std::int64_t backupSize, const std::string& listHostPath,
                       std::string_view listFileName, const std::string& markerPath) noexcept;

}  // namespace sorting
