#include "sorting/work_files.h"

#include <array>
#include <string>

#include "errors/raise.h"
#include "files/full_path.h"
#include "files/host_error.h"
#include "files/host_name.h"
#include "platform/errno_codes.h"
#include "platform/host_files.h"

namespace sorting {

void deleteWorkFiles(files::OpenFileTable& table) {
  platform::HostFiles& host = table.host();
  struct WorkFile {
    std::string fullPath;  // what the open-file table knows it by
    std::string hostPath;
    bool present = false;  // an ordinary file of that name exists
  };
  std::array<WorkFile, kWorkFileNames.size()> workFiles;
  bool anyPresent = false;
  for (std::size_t i = 0; i < kWorkFileNames.size(); ++i) {
    WorkFile& file = workFiles[i];
    const files::FullPath fullPath = files::makeFullPath(host, kWorkFileNames[i]);
    file.fullPath = fullPath.dosPath;
    // The file the opens used under that name.
    file.hostPath = files::resolveHostPath(host, fullPath).path;
    platform::FileInfo info;
    file.present =
        host.pathInfo(file.hostPath, info) == 0 && info.kind == platform::FileKind::regular;
    anyPresent = anyPresent || file.present;
  }
  if (!anyPresent) errors::raiseError(errors::ErrorCode::fileNotFound);

  for (const WorkFile& file : workFiles) {
    if (!file.present) continue;
    if (table.isPathOpen(file.fullPath)) errors::raiseError(errors::ErrorCode::fileAlreadyOpen);
    const int result = host.unlink(file.hostPath);
    if (result < 0) files::raiseHostError(platform::FileAction::remove, result);
  }
}

}  // namespace sorting
