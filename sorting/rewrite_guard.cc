/*
 * Decides whether the list may be rewritten in place, raising an error for the first condition
 * that fails and returning normally when all hold. It goes from the backup, through the counts,
 * digests, status and order of the sorted lines, to the list itself, so the earliest failure names
 * the error. It compares facts the caller gathered and opens no file.
 */
#include "sorting/rewrite_guard.h"

#include <string>

#include "errors/raise.h"

namespace sorting {

void checkRewrite(const BackupCopy& backup, const platform::FileInfo& backupNow,
                  const SortedLines& lines, const shell::CommandOutcome& sortOutcome,
                  const platform::FileInfo& listNow, std::string_view listFileName) {
  using base::ErrorCode;
  if (!backup.made) errors::raiseError(ErrorCode::backupMissing, {.cause = backup.failure});
  if (backupNow.kind != platform::FileKind::regular || backupNow.size != backup.source.size) {
    // A failure the backup recorded is kept as the cause; the text below fills in only when none
    // is known.
    errors::FailureCause cause = backup.failure;
    if (!cause.known()) {
      cause = {
          "the backup of " + std::string(listFileName) + " is no longer the copy this run made", 0};
    }
    errors::raiseError(ErrorCode::backupMissing, {.cause = std::move(cause)});
  }
  if (lines.extracted != lines.given) errors::raiseError(ErrorCode::workFilesDiffer);
  // With 10 given, 10 read and 9 complete this reports 9; with 11 read and 10 complete it reports
  // 11.
  if (lines.complete != lines.given || lines.read != lines.given) {
    // A last line cut short, or one line too many, is told by its count.
    const std::int64_t givenBack = lines.complete != lines.given ? lines.complete : lines.read;
    errors::raiseError(ErrorCode::sortIncomplete,
                       {.detail = givenBack, .secondDetail = lines.given});
  }
  if (lines.readDigest != lines.givenDigest) errors::raiseError(ErrorCode::sortFailed);
  if (sortOutcome.statusKnown && !sortOutcome.succeeded) errors::raiseError(ErrorCode::sortFailed);
  if (sortOutcome.statusKnown && !lines.inFilterOrder) {
    errors::raiseError(ErrorCode::sortOutOfOrder);
  }
  if (!platform::sameUnchangedFile(backup.source, listNow)) {
    errors::raiseError(ErrorCode::listChanged, {.subject = std::string(listFileName)});
  }
}

}  // namespace sorting
