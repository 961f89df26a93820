#pragma once

#include <functional>
#include <string>

#include "platform/files/byte_streams.h"

namespace platform {

// A file that takes the place of `target` only once it is complete. The bytes
// go to a new file beside the target (".NAME.XXXXXX" in the same directory);
// commit() flushes it to the disk and renames it over the target. Until then
// the target is as it was, and a ReplacingFile destroyed without commit(), or
// a run ended by any signal that can be caught (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1 and the rest), removes the new file.
// Only one may be pending at a time.
//
// Only a regular file is replaced: a target that is a symbolic link, a
// directory or a device is refused, so no link is ever followed. The new file
// gets the target's permissions, or those the umask leaves for a new file.
class ReplacingFile final : public ByteSink {
 public:
  // Throws std::runtime_error for a target that is not a regular file, and
  // std::system_error when the new file cannot be made.
  explicit ReplacingFile(const std::string& target);
  ~ReplacingFile() override;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  void write(std::string_view bytes) override;
  // Puts the new file in the target's place. Throws as the constructor does
  // when that fails; the target then stays as it was. `lastLook`, when given,
  // is called once the new file is on the disk, right before the rename (to
  // make sure of what stands at the target then); what it throws passes
  // through, the target left as it was.
  void commit(const std::function<void()>& lastLook = {});

 private:
  void discard();

  std::string target_;
  std::string temporary_;
  int fd_ = -1;
};

}  // namespace platform
