/*
 * Tests a file's host information in a fixed order, and raises for an opened handle when a reason
 * against it is found.
 */
#include "files/own_file.h"

#include "errors/raise.h"
#include "files/host_error.h"

namespace files {

// The first failing test gives the reason: a directory with several links is reported only as not
// regular.
std::string notOwnReason(platform::HostFiles& host, const platform::FileInfo& info) {
  if (info.kind != platform::FileKind::regular) return " is not a regular file";
  if (info.owner != host.currentUser()) return " belongs to " + host.userName(info.owner);
  if (info.linkCount != 1) return " has another name";
  if (info.othersMayWrite) return " can be written by others";
  return {};
}

void requireOwnFile(platform::HostFiles& host, int handle, std::string_view name) {
  platform::FileInfo info;
  const platform::HostStatus looked = host.handleInfo(handle, info);
  if (!looked.ok()) {
    host.close(handle);
    raiseHostError(FileAction::openRecord, looked, name);
  }
  const std::string reason = notOwnReason(host, info);
  if (reason.empty()) return;
  // The reason is already held as text, so closing first loses nothing.
  host.close(handle);
  errors::raiseError(base::ErrorCode::workFileNotOwn, {.subject = std::string(name) + reason});
}

}  // namespace files
