/*
 * Runs checkRewrite over a table of cases that starts from one where everything holds; each
 * failing row changes one fact about the backup, the lines, the sort's outcome or the list. The
 * loop captures what the call raised and compares its code with the row's. Where the error carries
 * counts or the list's name, those are compared too.
 */
#include "sorting/rewrite_guard.h"

#include <gtest/gtest.h>

#include "test_support/sorting/sort_test_support.h"

namespace sorting {
namespace {

using errors::raisedError;

// The defaults describe the list as it was backed up, so a case names only what differs: another
// inode for a replaced file, time 101 for one written since, another size for one grown.
platform::FileInfo regular(std::int64_t size, std::uint64_t inode = 7, std::int64_t time = 100) {
  platform::FileInfo info;
  info.kind = platform::FileKind::regular;
  info.size = size;
  info.device = 1;
  info.inode = inode;
  info.modifiedNanoseconds = time;
  return info;
}

// What the passes counted: `given` lines handed to the sort, as many
// extracted, `read` read back of which `complete` whole.
SortedLines counted(std::int64_t given, std::int64_t read, std::int64_t complete) {
  // Both digests stay 0 and inFilterOrder stays true, so lines built here can fail only on their
  // counts.
  SortedLines lines{given, read, complete};
  lines.extracted = given;
  return lines;
}

// Each check, and what it raises; a rewrite may start only when all hold.
TEST(RewriteGuard, EveryCheckMustHold) {
  BackupCopy backup;
  backup.made = true;
  backup.path = "./dir-lst.old";
  backup.source = regular(960);
  // The backup is a file of its own, so its inode and time differ from the list's; checkRewrite
  // looks only at its kind and size.
  const platform::FileInfo backupNow = regular(960, 8, 50);
  const SortedLines complete = counted(10, 10, 10);
  SortedLines extractedMore = complete;
  // The counts read back still equal the 10 given, so only the comparison of extracted with given
  // can catch this.
  extractedMore.extracted = 11;
  SortedLines otherLines = complete;
  // givenDigest is 0, so the digests differ while every count agrees.
  otherLines.readDigest = 12345;
  SortedLines outOfOrder = complete;
  outOfOrder.inFilterOrder = false;
  // The first value is statusKnown, the second succeeded. With an unknown status, checkRewrite
  // passes over both the success and the order check.
  const shell::CommandOutcome succeededOutcome{true, true};
  const shell::CommandOutcome throughComspecOutcome{false, false};
  const shell::CommandOutcome failedOutcome{true, false};
  const shell::CommandOutcome* succeeded = &succeededOutcome;

  struct Case {
    const char* what;
    bool made;
    platform::FileInfo backupNow;
    SortedLines lines;
    const shell::CommandOutcome* outcome;
    platform::FileInfo listNow;
    base::ErrorCode code;
    // Compared only in the sortIncomplete rows; elsewhere it is 0 and not looked at.
    std::int64_t givenBack;
  } cases[] = {
      {"all hold", true, backupNow, complete, succeeded, regular(960), base::ErrorCode::none, 0},
      {"through COMSPEC", true, backupNow, complete, &throughComspecOutcome, regular(960),
       base::ErrorCode::none, 0},
      {"lines out of order", true, backupNow, outOfOrder, succeeded, regular(960),
       base::ErrorCode::sortOutOfOrder, 0},
      {"lines in another order through COMSPEC, its own collation", true, backupNow, outOfOrder,
       &throughComspecOutcome, regular(960), base::ErrorCode::none, 0},
      {"no backup made", false, backupNow, complete, succeeded, regular(960),
       base::ErrorCode::backupMissing, 0},
      {"backup gone", true, platform::FileInfo{}, complete, succeeded, regular(960),
       base::ErrorCode::backupMissing, 0},
      {"backup cut short", true, regular(96, 8), complete, succeeded, regular(960),
       base::ErrorCode::backupMissing, 0},
      {"a record lost on the way to the sort", true, backupNow, extractedMore, succeeded,
       regular(960), base::ErrorCode::workFilesDiffer, 0},
      {"a record changed on the way to the sort or in it", true, backupNow, otherLines, succeeded,
       regular(960), base::ErrorCode::sortFailed, 0},
      {"a line lost", true, backupNow, counted(10, 9, 9), succeeded, regular(960),
       base::ErrorCode::sortIncomplete, 9},
      {"the last line cut", true, backupNow, counted(10, 10, 9), succeeded, regular(960),
       base::ErrorCode::sortIncomplete, 9},
      {"a line more", true, backupNow, counted(10, 11, 11), succeeded, regular(960),
       base::ErrorCode::sortIncomplete, 11},
      {"a part of a line more", true, backupNow, counted(10, 11, 10), succeeded, regular(960),
       base::ErrorCode::sortIncomplete, 11},
      {"sort failed", true, backupNow, complete, &failedOutcome, regular(960),
       base::ErrorCode::sortFailed, 0},
      {"list replaced", true, backupNow, complete, succeeded, regular(960, 9),
       base::ErrorCode::listChanged, 0},
      {"list written at the same size", true, backupNow, complete, succeeded, regular(960, 7, 101),
       base::ErrorCode::listChanged, 0},
      {"list grown", true, backupNow, complete, succeeded, regular(1056),
       base::ErrorCode::listChanged, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy for each case, so that clearing made in one does not reach the next.
    BackupCopy thisBackup = backup;
    thisBackup.made = c.made;
    // A call that raises nothing comes back with ErrorCode::none, which the passing rows expect.
    const errors::RaisedError error = raisedError(
        [&] { checkRewrite(thisBackup, c.backupNow, c.lines, *c.outcome, c.listNow, "dir.lst"); });
    EXPECT_EQ(error.code, c.code);
    if (c.code == base::ErrorCode::sortIncomplete) {
      EXPECT_EQ(error.detail, c.givenBack);
      // The sortIncomplete rows all hand 10 lines to the sort.
      EXPECT_EQ(error.secondDetail, 10);
    }
    if (c.code == base::ErrorCode::listChanged) {
      EXPECT_EQ(error.subject, "dir.lst");
    }
  }
}

}  // namespace
}  // namespace sorting
