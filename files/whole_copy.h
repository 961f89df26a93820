#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "errors/raise.h"
#include "platform/files/host_files.h"

namespace files {

// Whether a copy may copy the file it opened as its source, looked at on that
// handle: an empty text when it may, otherwise why not, reading on from the
// source's name (" belongs to nobody").
using CopySourceCheck = std::function<std::string(const platform::FileInfo& source)>;

// Copies the file at `fromPath` to `toPath` whole or not at all, from the very
// file that was checked. The source is opened once, never through a symbolic
// link in its last component; it must be a regular file that `check` (when
// given) accepts. Its bytes go from that handle into a new file beside the
// target, named as a copy in progress to it (platform::isCopyInProgressName),
// readable and writable by its owner only and locked while it is written;
// it then gets the source's access for a backup (platform::backupAccessOf:
// read as the source, written by its owner only), is made
// durable and renamed over the target, and the directory is made durable. A
// source written to while it is copied fails the copy. Whatever fails, the new
// file goes and the target is as it was; a cut (a kill, a power cut) leaves
// the earlier target or the new copy, each whole.
//
// Gives nothing when the copy is in place, otherwise why not, told with the
// names `fromName` and `toName` ("copying dir to dir.old: No space left on
// device", "dir belongs to nobody").
errors::FailureCause copyWhole(platform::HostFiles& host, const std::string& fromPath,
                               std::string_view fromName, const std::string& toPath,
                               std::string_view toName, const CopySourceCheck& check = {});

// Removes what copies to `toPath` that were cut off left beside it: files
// named as a copy in progress to it that are regular, have one name, were made
// by this user and that no copy holds locked. Anything else of such a name is
// left alone. Raises nothing.
void removeCutOffCopies(platform::HostFiles& host, const std::string& toPath) noexcept;

}  // namespace files
