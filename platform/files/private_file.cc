/*
 * Writes bytes to a newly named file in the temporary directory and reads a file back whole,
 * passing the host's failures on as they come.
 */
#include "platform/files/private_file.h"

#include <cstdlib>

#include "platform/files/file_streams.h"
#include "platform/files/unique_file.h"

namespace platform {

HostStatus writePrivateFile(HostFiles& host, std::string_view prefix, std::string_view suffix,
                            std::string_view bytes, std::string& path) {
  const char* directory = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, so start is never empty and back() below has a character to
  // look at.
  std::string start = directory != nullptr && *directory != '\0' ? directory : "/tmp";
  if (start.back() != '/') start += '/';
  start.append(prefix).append("-");
  // Appended to an empty string: GCC 12 warns falsely of an overlap in a
  // literal added in front of a temporary string.
  std::string ending;
  if (!suffix.empty()) ending.append(".").append(suffix);
  const HandleResult made =
      createUniqueFile(host, start, ending, NewFilePermissions::ownerOnly, path);
  if (!made.ok()) return made.status();
  HostStatus result = writeWhole(host, made.value(), bytes);
  const HostStatus closed = host.close(made.value());
  // The handle is closed even after a failed write, but the write's failure, having come first, is
  // the one returned.
  if (result.ok()) result = closed;
  if (!result.ok()) host.unlink(path);
  return result;
}

HostStatus readWholeFile(HostFiles& host, const std::string& path, std::string& bytes) {
  InputFile file(host);
  if (const HostStatus opened = file.open(path); !opened.ok()) return opened;
  bytes.clear();
  char block[1 << 16];
  for (;;) {
    const CountResult got = file.read(block, sizeof block);
    if (!got.ok()) return got.status();
    // Only a read of zero bytes ends the loop; a block that is merely short goes round again.
    if (got.value() == 0) return {};
    bytes.append(block, static_cast<std::size_t>(got.value()));
  }
}

}  // namespace platform
