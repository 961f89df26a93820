#pragma once

namespace platform {

// Which of the three standard streams were closed when the program started.
struct ClosedStandardStreams {
  bool input = false;
  bool output = false;
  bool error = false;
};

// Opens /dev/null in the place of each standard stream that is closed, so that
// no file the program opens takes its number (the final screen, written to
// standard output, would land in it); tells which were closed.
ClosedStandardStreams openClosedStandardStreams();

}  // namespace platform
