#pragma once

#include <functional>
#include <string>

#include "platform/files/byte_streams.h"
#include "platform/files/host_files.h"

namespace platform {

// A file that takes the place of `target` only once it is complete. The bytes
// go to a new file beside the target (".NAME.XXXXXX" in the same directory);
// commit() puts it on the disk and renames it over the target. Until then
// the target is as it was, and a ReplacingFile destroyed without commit(), a
// step of it that failed, or a run ended by any signal that can be caught
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1 and the rest),
// removes the new file. Only one may be pending at a time.
//
// Only a regular file is replaced: a target that is a symbolic link, a
// directory or a device is refused, so no link is ever followed. The new file
// is readable and writable by its owner only while it is written; once
// complete it gets the target's access (HostFiles::setPermissions), or what
// the file creation mask leaves a new file where there was none.
class ReplacingFile final : public ByteSink {
 public:
  // Where a replacement stopped, for the message that says why.
  enum class Stage {
    lookingAtTarget,   // what stands at the target could not be looked at
    targetNotRegular,  // a link (linkRefused), a directory or a device stands there
    makingNewFile,     // the new file could not be made beside it
    writing,           // writing the new file, giving it its access, syncing it
    replacing,         // renaming it over the target
  };

  ReplacingFile(HostFiles& host, std::string target);
  ~ReplacingFile() override { discard(); }
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Looks at the target and makes the new file beside it. Each of these
  // gives the host's failure, failedStage() saying where; after a failure
  // the new file is gone and nothing more is done.
  HostStatus open();
  HostStatus write(std::string_view bytes) override;
  // Puts the new file in the target's place. `lastLook`, when given, is
  // called once the new file is on the disk, right before the rename (to make
  // sure of what stands at the target then); what it throws passes through,
  // the target left as it was and the new file removed when this goes.
  HostStatus commit(const std::function<void()>& lastLook = {});

  Stage failedStage() const { return stage_; }

 private:
  // The failure of `stage`, the new file removed.
  HostStatus fail(Stage stage, HostStatus status);
  // What stands at the target now, in `info`: a regular file, or nothing;
  // anything else is refused.
  HostStatus lookAtTarget(FileInfo& info);
  void discard();

  HostFiles& host_;
  std::string target_;
  FileInfo targetInfo_;
  std::string temporary_;
  int handle_ = -1;
  Stage stage_ = Stage::lookingAtTarget;
};

}  // namespace platform
