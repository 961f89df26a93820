#pragma once

#include <cstdint>
#include <string>

#include "files/list_record.h"
#include "platform/files/held_lock.h"
#include "platform/files/host_files.h"

namespace steps {

// The state of the run that the steps hand on to each other: every step
// receives it and sets its own part; a resume after a failure finds it as the
// failure left it.
struct RunState {
  // ---- The list (title screen, extraction) ----
  std::string listName;      // the typed list name, or "dir"
  std::string listFileName;  // listName + ".lst"

  // ---- The passes' record buffers ----
  files::ListRecord workRecord{};
  files::ListRecord rebuildRecord{};

  // ---- The sort (rebuild) ----
  // Left by the rebuild at the records it wrote back + 1.
  std::int64_t recordIndex = 0;
  // A sort completed in this run (cleared when the extraction starts another):
  // the listing shows the list just sorted (listFileName), so that its count
  // and its records belong together. Without one (the offer was reached by a
  // resume after a failure) it shows "dir.lst".
  bool sortCompleted = false;
  // The list has been rewritten in sorted order by this run's last sort
  // (cleared when the extraction starts another), whatever failed after it.
  bool listRewritten = false;

  // ---- The print offer and the listing ----
  // recordIndex as the print offer found it: the count the listing pairs.
  std::int64_t savedCount = 0;
  // "dir" has been copied to "dir.old" in this run. The copy is made only
  // once, so that a resume after a half-written listing keeps the good backup.
  bool dirBackedUp = false;
  // The full path of the DIR file that the print offer opened as file 2 after
  // a yes; empty until then. The listing writes only into that file.
  std::string dirFullPath;
  // The row of the listing being written.
  std::int64_t listingRow = 0;
  // The new DIR file the listing is written into, which takes the place of
  // "dir" (at dirHostPath) once complete; empty when none is pending. The run
  // holds it locked (newDirFileLock, where the host can lock it), so that no
  // other run takes it for a leftover of a run that was cut off.
  std::string newDirFilePath;
  std::string dirHostPath;
  platform::HeldLock newDirFileLock;
  // The file whose access the new DIR file gets when it takes the place of
  // "dir": the earlier "dir", or the list when there was none. Until then
  // only its owner may read or write it.
  platform::FileInfo newDirFileAccess{};
  // The lock of the earlier DIR file, held while the new one is pending (see
  // listing::DirFileLock).
  platform::HeldLock dirFileLock;
};

}  // namespace steps
