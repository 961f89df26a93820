#pragma once

#include <optional>
#include <string>
#include <vector>

namespace whole_program {

// The closed set of outcomes a row of the fault matrix states, for the list
// and for the DIR listing.
enum class ListOutcome {
  unchanged,  // byte for byte the list the run began with
  sorted,     // the reference sort of it, the backup holding the old list
  putBack,    // a rewrite marker left: the next run restores the old list, then sorts
  damaged,    // none of these: a record lost or out of place
};
enum class ListingOutcome {
  earlierKept,  // "dir" (and "dir.old", where there is one) the earlier listing, whole
  newComplete,  // "dir" a whole new listing, "dir.old" the earlier one
  // The listing resumed into the DIR file it had begun: "dir" the start of a
  // listing, then a whole one; "dir.old" the earlier listing.
  restartedComplete,
  damaged,  // none of these
};

const char* textOf(ListOutcome outcome);
const char* textOf(ListingOutcome outcome);
std::optional<ListOutcome> listOutcomeNamed(const std::string& text);
std::optional<ListingOutcome> listingOutcomeNamed(const std::string& text);

// What one run under a fault came to.
struct RunOutcome {
  // The first message the trap wrote; empty when there was none.
  std::string message;
  // The cause of the run's last failure as the line after the end names it
  // ("writing sortdir2: No space left on device"); empty when none is known.
  std::string cause;
  // What the user saw after it (see FaultMatrixTerminal).
  std::vector<std::string> after;
  ListOutcome list = ListOutcome::damaged;
  ListingOutcome listing = ListingOutcome::damaged;
};

// The outcome columns of a row: message | cause | then | list | listing. This
// is the one place that formats them.
std::string outcomeColumns(const RunOutcome& outcome);

// One row of the matrix file: the case, and the outcome columns as written.
struct MatrixRow {
  std::string key;  // stage | operation path | fault
  std::string message;
  std::string cause;
  std::string then;
  std::string list;
  std::string listing;
};
// A row read back; none for a line that has not the eight columns.
std::optional<MatrixRow> parseRow(const std::string& line);

// Whether `bytes` is a whole DIR file: the box's top line, rows numbered from
// 1 on in order, each between the box's sides, the bottom line, each line
// ended by CR LF, nothing after.
bool isWholeListing(const std::string& bytes);
// Whether `bytes` is the start of a listing (its top line and rows numbered
// from 1 on, whole lines) followed by a whole DIR file.
bool isListingAfterCutOffStart(const std::string& bytes);

}  // namespace whole_program
