/*
 * Guards the opening of files at three moments: checkOpen before the host is touched,
 * requireRegularFile on a handle just obtained, and raiseOpenFailure once the host has refused.
 * The last one runs refuseSpecialFile first, so a pipe or device is reported as such rather than
 * by the host's reason.
 */
#include "files/file_opening.h"

#include <string>

#include "errors/raise.h"
#include "files/host_error.h"
#include "files/host_name.h"

namespace files {

using base::ErrorCode;
using errors::raiseError;

FullPath checkOpen(OpenFileTable& table, std::string_view name, FileNumber number) {
  if (name.empty()) raiseError(ErrorCode::badFileNameOrNumber);
  FullPath fullPath = fullPathToOpen(table.host(), name);
  if (!isValidFileNumber(number)) raiseError(ErrorCode::badFileNameOrNumber);
  if (table.isOpen(number)) raiseError(ErrorCode::fileAlreadyOpen);
  return fullPath;
}

void requireRegularFile(OpenFileTable& table, int handle, std::string_view name) {
  platform::FileInfo info;
  if (table.host().handleInfo(handle, info).ok() && info.kind != platform::FileKind::regular) {
    // Closed before the raise, because raiseError does not come back here.
    table.host().close(handle);
    raiseError(ErrorCode::notRegularFile, {.subject = std::string(name)});
  }
}

void refuseSpecialFile(platform::HostFiles& host, const std::string& hostPath,
                       std::string_view name, platform::LinkRule links) {
  platform::FileInfo info;
  if (links == platform::LinkRule::follow) {
    if (!host.pathInfo(hostPath, info).ok()) return;  // the open will tell
    // A link to nowhere comes out of pathInfo as missing; linkInfo then overwrites `info` with the
    // link itself, which the test below refuses. If linkInfo fails too, the path passes.
    if (info.kind == platform::FileKind::missing && !host.linkInfo(hostPath, info).ok()) return;
  } else if (!host.linkInfo(hostPath, info).ok()) {
    return;
  }
  if (info.kind == platform::FileKind::device || info.kind == platform::FileKind::link) {
    raiseError(ErrorCode::notRegularFile, {.subject = std::string(name)});
  }
}

void raiseOpenFailure(OpenFileTable& table, const std::string& hostPath, std::string_view name,
                      platform::LinkRule links, FileAction action,
                      const platform::HostStatus& status, std::string_view causeName) {
  refuseSpecialFile(table.host(), hostPath, name, links);
  raiseHostError(action, status, causeName.empty() ? name : causeName);
}

}  // namespace files
