#pragma once

namespace platform {

// A write beyond the file-size limit and a write to a closed pipe are
// failures of that write, not reasons to end the process: with SIGXFSZ and
// SIGPIPE ignored they come back as EFBIG and EPIPE, which the program reports
// (a disk-full code for a file; nothing for the final screen on a closed
// standard output). Commands the program runs get the default actions again.
void ignoreSignalsThatAreNotFaults();

// Only the first of them, for the companions: a write beyond the file-size
// limit (ulimit -f) fails (EFBIG), to be reported as a failed write like any
// other, instead of ending the process with SIGXFSZ. A closed pipe ends them
// as it ends any filter.
void failWritesBeyondSizeLimit();

}  // namespace platform
