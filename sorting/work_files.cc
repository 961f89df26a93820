#include "sorting/work_files.h"

#include <array>
#include <string>

#include "errors/raise.h"
#include "files/file_deletion.h"
#include "files/file_opening.h"
#include "files/full_path.h"
#include "files/host_error.h"
#include "files/host_name.h"
#include "files/own_file.h"
#include "platform/files/host_files.h"

namespace sorting {

void deleteWorkFiles(files::OpenFileTable& table) {
  std::array<files::FullPath, kWorkFileNames.size()> fullPaths;
  std::array<bool, kWorkFileNames.size()> present{};
  bool anyPresent = false;
  // None there: the cause is the first look that failed, if one did.
  errors::FailureCause noneFound = files::hostCause(platform::HostFailure::notFound,
                                                    "deleting " + std::string(kWorkFileNames[0]));
  bool lookFailed = false;
  for (std::size_t i = 0; i < kWorkFileNames.size(); ++i) {
    fullPaths[i] = files::makeFullPath(table.host(), kWorkFileNames[i]);
    platform::HostStatus looked;
    present[i] = files::existsAsOrdinaryFile(table, fullPaths[i], &looked);
    anyPresent = anyPresent || present[i];
    if (!looked.ok() && !lookFailed) {
      lookFailed = true;
      noneFound = files::hostCause(looked, "looking up " + std::string(kWorkFileNames[i]));
    }
  }
  if (!anyPresent) errors::raiseError(base::ErrorCode::fileNotFound, {.cause = noneFound});
  for (std::size_t i = 0; i < kWorkFileNames.size(); ++i) {
    if (present[i]) files::deleteFile(table, fullPaths[i], kWorkFileNames[i]);
  }
}

void removeStaleWorkFile(files::OpenFileTable& table, std::string_view name) {
  // Each look finds one spelling of the name (the exact one first); old runs
  // may have left it in several.
  constexpr int kMostSpellings = 64;
  for (int attempt = 0; attempt < kMostSpellings; ++attempt) {
    const files::ResolvedName resolved = files::resolveName(table.host(), name);
    platform::FileInfo info;
    if (!table.host().linkInfo(resolved.hostPath, info).ok() ||
        info.kind == platform::FileKind::missing) {
      return;
    }
    files::refuseSpecialFile(table.host(), resolved.hostPath, name, platform::LinkRule::refuse);
    if (info.kind != platform::FileKind::regular) return;  // a directory: the open will refuse it
    if (info.owner != table.host().currentUser()) {
      // Another user's, perhaps put there to be written into: it goes where
      // the directory lets this user remove it, or the sort stops here.
      if (!table.host().unlink(resolved.hostPath).ok()) {
        errors::raiseError(
            base::ErrorCode::workFileNotOwn,
            {.subject = std::string(name) + files::notOwnReason(table.host(), info)});
      }
      continue;
    }
    files::deleteFile(table, resolved.fullPath, name);
  }
}

void removeStaleWorkFiles(files::OpenFileTable& table) {
  for (std::string_view name : kWorkFileNames) removeStaleWorkFile(table, name);
}

namespace {

// The work file `name` as the opens find it now, when it is a regular file
// of this user; the name it has on the host goes into `hostPath`.
bool ownWorkFile(files::OpenFileTable& table, std::string_view name, std::string& hostPath,
                 platform::FileInfo& info) {
  try {
    hostPath = files::resolveName(table.host(), name).hostPath;
  } catch (const errors::RaisedError&) {
    return false;
  }
  return table.host().linkInfo(hostPath, info).ok() && info.kind == platform::FileKind::regular &&
         info.owner == table.host().currentUser();
}

}  // namespace

void WorkFilesMade::note(files::OpenFileTable& table, std::string_view name) noexcept {
  try {
    std::string hostPath;
    platform::FileInfo info;
    if (!ownWorkFile(table, name, hostPath, info)) return;
    made_.push_back(Made{name, info.device, info.inode});
  } catch (...) {
    // Not noted: the file stays for the next sort to remove, as before.
  }
}

void WorkFilesMade::removeAll(files::OpenFileTable& table) noexcept {
  for (const Made& made : made_) {
    try {
      std::string hostPath;
      platform::FileInfo info;
      if (ownWorkFile(table, made.name, hostPath, info) && info.device == made.device &&
          info.inode == made.inode) {
        table.host().unlink(hostPath);
      }
    } catch (...) {
      // The program is ending: what cannot be removed stays for the next sort.
    }
  }
  made_.clear();
}

}  // namespace sorting
