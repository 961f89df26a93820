#include "sorting/work_files.h"

#include <array>
#include <string>

#include "errors/raise.h"
#include "files/full_path.h"
#include "files/host_name.h"
#include "platform/host_files.h"

namespace sorting {

void deleteWorkFiles(files::OpenFileTable& table) {
  platform::HostFiles& host = table.host();
  struct WorkFile {
    std::string fullPath;
    std::string hostPath;
    bool present = false;
  };
  std::array<WorkFile, kWorkFileNames.size()> workFiles;
  bool anyPresent = false;
  for (std::size_t i = 0; i < kWorkFileNames.size(); ++i) {
    WorkFile& file = workFiles[i];
    file.fullPath = files::makeFullPath(host, kWorkFileNames[i]).dosPath;
    file.hostPath = files::hostPathFor(host, kWorkFileNames[i]);
    file.present = host.fileKind(file.hostPath) == platform::FileKind::regular;
    anyPresent = anyPresent || file.present;
  }
  if (!anyPresent) errors::raiseError(errors::ErrorCode::fileNotFound);

  for (const WorkFile& file : workFiles) {
    if (!file.present) continue;
    if (table.isPathOpen(file.fullPath)) errors::raiseError(errors::ErrorCode::fileAlreadyOpen);
    const int result = host.removeFile(file.hostPath);
    if (result == -EACCES || result == -EPERM || result == -EROFS) {
      errors::raiseError(errors::ErrorCode::pathFileAccessError);
    }
    if (result < 0 && result != -ENOENT) errors::raiseError(errors::ErrorCode::fileNotFound);
  }
}

}  // namespace sorting
