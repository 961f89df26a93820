/*
 * Looks at and deletes single files by full path, both through resolveHostPath and the table's
 * host. deleteFile does not repeat the look, so a caller that wants only regular files gone asks
 * existsAsOrdinaryFile first.
 */
#include "files/file_deletion.h"

#include "errors/raise.h"
#include "files/host_error.h"
#include "files/host_name.h"
#include "platform/files/host_files.h"

namespace files {

bool existsAsOrdinaryFile(OpenFileTable& table, const FullPath& fullPath,
                          platform::HostStatus* looked) {
  if (fullPath.namesDirectory || fullPath.hasWildcard) return false;
  HostPath hostPath = resolveHostPath(table.host(), fullPath);
  if (hostPath.directoryMissing) return false;
  platform::FileInfo info;
  const platform::HostStatus status = table.host().linkInfo(hostPath.path, info);
  // Left untouched by the two early returns above, so the caller sets it beforehand.
  if (looked != nullptr) *looked = status;
  return status.ok() && info.kind == platform::FileKind::regular;
}

void deleteFile(OpenFileTable& table, const FullPath& fullPath, std::string_view name) {
  if (table.isPathOpen(fullPath.dosPath)) errors::raiseError(base::ErrorCode::fileAlreadyOpen);
  HostPath hostPath = resolveHostPath(table.host(), fullPath);
  const platform::HostStatus removed = table.host().unlink(hostPath.path);
  if (!removed.ok()) raiseHostError(FileAction::remove, removed, name);
}

}  // namespace files
