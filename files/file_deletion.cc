#include "files/file_deletion.h"

#include "errors/raise.h"
#include "files/host_error.h"
#include "files/host_name.h"
#include "platform/errno_codes.h"
#include "platform/host_files.h"

namespace files {

bool existsAsOrdinaryFile(OpenFileTable& table, const FullPath& fullPath) {
  if (fullPath.namesDirectory || fullPath.hasWildcard) return false;
  HostPath hostPath = resolveHostPath(table.host(), fullPath);
  if (hostPath.directoryMissing) return false;
  platform::FileInfo info;
  return table.host().linkInfo(hostPath.path, info) == 0 &&
         info.kind == platform::FileKind::regular;
}

void deleteFile(OpenFileTable& table, const FullPath& fullPath) {
  if (table.isPathOpen(fullPath.dosPath)) errors::raiseError(base::ErrorCode::fileAlreadyOpen);
  HostPath hostPath = resolveHostPath(table.host(), fullPath);
  int result = table.host().unlink(hostPath.path);
  if (result < 0) raiseHostError(platform::FileAction::remove, result);
}

}  // namespace files
