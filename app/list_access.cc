#include "app/list_access.h"

#include <thread>

#include "app/command_line.h"
#include "app/cut_off_rewrite.h"
#include "errors/raise.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kPollInterval{50};

void refuseIfCutOff(platform::HostFiles& host, const std::string& path) {
  if (rewriteOfListWasCutOff(host, path)) throw RewriteWasCutOff(printable(path));
}

// Waits a little before the next try, or gives up once `deadline` has passed.
void waitOrGiveUp(Clock::time_point deadline, const std::string& path) {
  if (Clock::now() >= deadline) throw HeldByReadfil5(printable(path));
  std::this_thread::sleep_for(kPollInterval);
}

bool sameIdentity(const platform::FileInfo& a, const platform::FileInfo& b) {
  return a.kind != platform::FileKind::missing && a.device == b.device && a.inode == b.inode;
}

}  // namespace

void ListToRead::open(const std::string& path, std::chrono::milliseconds wait) {
  shared_.release();
  if (path == "-") {
    const platform::HostStatus opened = file_.open(path);
    if (!opened.ok()) throw FileFailure(failureText("cannot read standard input", opened));
    return;
  }
  const Clock::time_point deadline = Clock::now() + wait;
  for (;;) {
    const platform::HostStatus opened = file_.open(path);
    if (!opened.ok()) throw FileFailure(failureText("cannot open " + printable(path), opened));
    // Only a regular file is rewritten by a sort; a pipe or a device is read
    // as it comes.
    if (!file_.size()) return;
    const platform::HostStatus locked = shared_.takeSharedFile(host_, path);
    if (locked.failure() == platform::HostFailure::heldByAnother) {
      waitOrGiveUp(deadline, path);
      continue;
    }
    // Another file was put in its place meanwhile (a sort that put a list
    // back, a conversion that replaced it): that one is the list now. Where
    // the host cannot lock the file, the name alone tells.
    platform::FileInfo there;
    const bool stillThere = host_.pathInfo(path, there).ok() && sameIdentity(there, file_.info()) &&
                            (!shared_.held() || shared_.holds(file_.info()));
    if (!stillThere) {
      waitOrGiveUp(deadline, path);
      continue;
    }
    refuseIfCutOff(host_, path);
    return;
  }
}

ListReplacement::ListReplacement(platform::HostFiles& host, const std::string& path,
                                 std::chrono::milliseconds wait)
    : host_(host), path_(path), wait_(wait), lock_(host) {
  take();
}

void ListReplacement::take() {
  const Clock::time_point deadline = Clock::now() + wait_;
  for (;;) {
    try {
      lock_.acquireList(path_);
      break;
    } catch (const errors::RaisedError& error) {
      if (error.code != base::ErrorCode::directoryInUse) throw;
    }
    waitOrGiveUp(deadline, path_);
  }
  refuseIfCutOff(host_, path_);
}

void ListReplacement::holdWhatStandsThere() {
  for (;;) {
    platform::FileInfo there;
    if (!host_.linkInfo(path_, there).ok() || there.kind != platform::FileKind::regular ||
        lock_.holdsFile(there)) {
      return;
    }
    lock_.release();
    take();
    // A file system that cannot lock files leaves the directory's lock alone
    // to guard it.
    platform::FileInfo again;
    if (host_.linkInfo(path_, again).ok() && again.kind == platform::FileKind::regular &&
        again.device == there.device && again.inode == there.inode && !lock_.holdsFile(again)) {
      return;
    }
  }
}

}  // namespace app
