#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/files/host_status.h"
#include "platform/files/replacing_file.h"

namespace app {

// What ends a command of readfil5-csv or readfil5-dir, and how it is said.

// How long a companion waits for readfil5 to let go of a file it holds: a
// list it sorts, a DIR file it writes a new listing in the place of.
inline constexpr std::chrono::milliseconds kReadfil5Wait{5000};

// readfil5 held the file for longer than the companion waits. what() is the
// file's name as the message shows it.
class HeldByReadfil5 : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file could not be found, read or written, or may not be taken: what()
// names it and says why ("dir: No such file or directory").
class FileFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `what` and the host's reason for a failed call: "dir: Permission denied",
// "cannot open in.csv: No such file or directory".
std::string failureText(std::string_view what, const platform::HostStatus& status);

// Why `file` did not replace the file `name` (as the message shows it), at
// the stage it failed: "out.csv is a symbolic link; only a regular file is
// replaced", "cannot write out.csv: No space left on device".
std::string replacingFailureText(std::string_view name, const platform::ReplacingFile& file,
                                 const platform::HostStatus& status);

// Throws FileFailure (replacingFailureText) when `status`, what a step of
// `file` gave, is a failure.
void requireReplacing(std::string_view name, const platform::ReplacingFile& file,
                      const platform::HostStatus& status);

}  // namespace app
