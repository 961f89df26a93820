#include "files/file_opening.h"

#include <memory>
#include <utility>

#include "errors/raise.h"
#include "platform/host_files.h"

namespace files {

using errors::ErrorCode;
using errors::raiseError;

FullPath checkOpen(OpenFileTable& table, std::string_view name, FileNumber number) {
  if (name.empty()) raiseError(ErrorCode::badFileNameOrNumber);
  FullPath fullPath = makeFullPath(table.host(), name);
  if (fullPath.hasWildcard) raiseError(ErrorCode::badFileName);
  if (!isValidFileNumber(number)) raiseError(ErrorCode::badFileNameOrNumber);
  if (table.isOpen(number)) raiseError(ErrorCode::fileAlreadyOpen);
  return fullPath;
}

void addOpenedFile(OpenFileTable& table, FileNumber number, FileMode mode, const FullPath& fullPath,
                   int handle, int recordLength, bool stillToEmpty) {
  auto file = std::make_unique<OpenFile>();
  file->mode = mode;
  file->fullPath = fullPath.dosPath;
  file->handle = handle;
  file->isDevice = isDeviceHandle(table, handle);
  file->recordLength = recordLength;
  file->stillToEmpty = stillToEmpty;
  table.add(number, std::move(file));
}

bool isDeviceHandle(OpenFileTable& table, int handle) {
  platform::FileInfo info;
  return table.host().handleInfo(handle, info) == 0 && info.kind == platform::FileKind::device;
}

}  // namespace files
