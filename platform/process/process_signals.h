#pragma once

namespace platform {

// A write beyond the file-size limit and a write to a closed pipe are
// failures of that write, not reasons to end the process: with SIGXFSZ and
// SIGPIPE ignored they come back as EFBIG and EPIPE, which the program reports
// (a disk-full code for a file; nothing for the final screen on a closed
// standard output). Commands the program runs get the default actions again.
void ignoreSignalsThatAreNotFaults();

}  // namespace platform
