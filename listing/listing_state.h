#pragma once

#include <string>

namespace listing {

// What the print offer and the listing need to know about the run so far.
struct ListingState {
  // A sort completed in this run: the listing shows the list just sorted
  // (listFileName), so that its count and its records belong together. Without
  // one (the offer was reached by a resume after a failure) it shows "dir.lst".
  bool sortCompleted = false;
  // "dir" has been copied to "dir.old" in this run. The copy is made only once,
  // so that a resume after a half-written listing keeps the good backup.
  bool dirBackedUp = false;
  // The listing has begun in this run, so recordIndex counts listing rows, no
  // longer the records the rebuild wrote. A later print offer (a resume after a
  // failure in the listing) keeps the count it took before, so the listing
  // that follows pairs the same records as the first one did.
  bool listingStarted = false;
  // The full path of the DIR file that the print offer opened as file 2 after
  // a yes; empty until then. The listing writes only into that file.
  std::string dirFullPath;
};

}  // namespace listing
