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

}  // namespace sorting
