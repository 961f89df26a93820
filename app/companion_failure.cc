#include "app/companion_failure.h"

namespace app {

std::string failureText(std::string_view what, const platform::HostStatus& status) {
  std::string text(what);
  text.append(": ").append(platform::systemErrorText(status.systemError()));
  return text;
}

std::string replacingFailureText(std::string_view name, const platform::ReplacingFile& file,
                                 const platform::HostStatus& status) {
  using Stage = platform::ReplacingFile::Stage;
  const std::string shown(name);
  switch (file.failedStage()) {
    case Stage::lookingAtTarget:
      return failureText("cannot look at " + shown, status);
    case Stage::targetNotRegular:
      return shown +
             (status.failure() == platform::HostFailure::linkRefused ? " is a symbolic link"
                                                                     : " is not a regular file") +
             "; only a regular file is replaced";
    case Stage::makingNewFile:
      return failureText("cannot make a new file beside " + shown, status);
    case Stage::writing:
      return failureText("cannot write " + shown, status);
    case Stage::replacing:
      break;
  }
  return failureText("cannot replace " + shown, status);
}

void requireReplacing(std::string_view name, const platform::ReplacingFile& file,
                      const platform::HostStatus& status) {
  if (!status.ok()) throw FileFailure(replacingFailureText(name, file, status));
}

}  // namespace app
