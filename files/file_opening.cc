#include "files/file_opening.h"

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

bool isDeviceHandle(OpenFileTable& table, int handle) {
  platform::FileInfo info;
  return table.host().handleInfo(handle, info) == 0 && info.kind == platform::FileKind::device;
}

}  // namespace files
