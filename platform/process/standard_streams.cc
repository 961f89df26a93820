#include "platform/process/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

// Whether `fd` is closed; if so, /dev/null takes its number (open gives the
// lowest free one, and the numbers below it are open by then).
bool reopenIfClosed(int fd, int flags) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
  const int opened = ::open("/dev/null", flags);
  if (opened >= 0 && opened != fd) ::close(opened);
  return true;
}

}  // namespace

ClosedStandardStreams openClosedStandardStreams() {
  ClosedStandardStreams closed;
  closed.input = reopenIfClosed(0, O_RDONLY);
  closed.output = reopenIfClosed(1, O_WRONLY);
  closed.error = reopenIfClosed(2, O_WRONLY);
  return closed;
}

}  // namespace platform
