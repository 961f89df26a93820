#include "platform/files/private_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/files/file_streams.h"

namespace platform {

std::string writePrivateFile(std::string_view prefix, std::string_view suffix,
                             std::string_view bytes) {
  const char* directory = std::getenv("TMPDIR");
  std::string path = directory != nullptr && *directory != '\0' ? directory : "/tmp";
  if (path.back() != '/') path += '/';
  path.append(prefix).append("-XXXXXX");
  // Appended to an empty string: GCC 12 warns falsely of an overlap in a
  // literal added in front of a temporary string.
  std::string ending;
  if (!suffix.empty()) ending.append(".").append(suffix);
  path += ending;
  // mkstemps makes the file with the permissions 0600, whatever the umask.
  const int fd = ::mkostemps(path.data(), static_cast<int>(ending.size()), O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "making " + path);
  try {
    writeAll(fd, bytes, path);
  } catch (...) {
    ::close(fd);
    ::unlink(path.c_str());
    throw;
  }
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(path.c_str());
    throw std::system_error(error, std::generic_category(), "writing " + path);
  }
  return path;
}

std::string readWholeFile(const std::string& path) {
  InputFile file(path);
  std::string bytes;
  char block[1 << 16];
  for (std::size_t got; (got = file.read(block, sizeof block)) > 0;) bytes.append(block, got);
  return bytes;
}

}  // namespace platform
