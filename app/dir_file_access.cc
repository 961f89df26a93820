#include "app/dir_file_access.h"

#include "app/command_line.h"
#include "errors/raise.h"
#include "files/host_name.h"
#include "listing/dir_file_lock.h"

namespace app {
namespace {

// How often the open tries again when another file took the name between
// the lock and the open.
constexpr int kOpenAttempts = 5;

}  // namespace

std::string dirFilePath(platform::HostFiles& host, const std::string& name) {
  platform::FileInfo info;
  if (host.linkInfo(name, info).ok() && info.kind != platform::FileKind::missing) return name;
  try {
    return files::resolveName(host, name).hostPath;
  } catch (const errors::RaisedError&) {
    // A name readfil5 could not take is looked for as it is.
    return name;
  }
}

OpenDirFile::OpenDirFile(platform::HostFiles& host, const std::string& name,
                         std::chrono::milliseconds wait)
    : host_(host), name_(name), path_(dirFilePath(host, name)) {
  listing::DirFileLock lock(host);
  for (int attempt = 1;; ++attempt) {
    if (lock.take(path_, wait) == listing::DirFileLock::Outcome::heldByAnother) {
      throw HeldByReadfil5(printable(name_));
    }
    const platform::HandleResult opened =
        host.openExisting(path_, platform::FileAccess::readOnly, platform::LinkRule::follow);
    if (!opened.ok()) throw FileFailure(failureText(printable(name_), opened.status()));
    handle_ = opened.value();
    const platform::HostStatus looked = host.handleInfo(handle_, info_);
    if (!looked.ok() || info_.kind != platform::FileKind::regular) {
      host.close(handle_);
      handle_ = -1;
      throw FileFailure(looked.ok() ? printable(name_) + ": not a regular file"
                                    : failureText(printable(name_), looked));
    }
    // Another file put in its place between the lock and the open (a new
    // listing): that one is the DIR file now.
    if (!lock.held() || lock.holds(info_) || attempt == kOpenAttempts) return;
    host.close(handle_);
    handle_ = -1;
    lock.release();
  }
}

OpenDirFile::~OpenDirFile() {
  if (handle_ >= 0) host_.close(handle_);
}

std::size_t OpenDirFile::readAt(char* bytes, std::size_t count, std::int64_t position) {
  const platform::CountResult got = host_.readAt(handle_, bytes, count, position);
  if (!got.ok()) throw FileFailure(failureText(printable(name_), got.status()));
  return static_cast<std::size_t>(got.value());
}

std::string OpenDirFile::readAll() {
  std::string bytes(static_cast<std::size_t>(info_.size), '\0');
  std::size_t length = 0;
  while (length < bytes.size()) {
    const std::size_t got =
        readAt(bytes.data() + length, bytes.size() - length, static_cast<std::int64_t>(length));
    if (got == 0) break;
    length += got;
  }
  bytes.resize(length);
  return bytes;
}

}  // namespace app
