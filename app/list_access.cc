#include "app/list_access.h"

#include <thread>

#include "app/cut_off_rewrite.h"
#include "errors/raise.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kPollInterval{50};

[[noreturn]] void refuseWhileSorting(const std::string& path) { throw SortIsRunning(path); }

void refuseIfCutOff(const std::string& path) {
  if (rewriteOfListWasCutOff(path)) throw RewriteWasCutOff(path);
}

// Waits a little before the next try, or gives up once `deadline` has passed.
void waitOrGiveUp(Clock::time_point deadline, const std::string& path) {
  if (Clock::now() >= deadline) refuseWhileSorting(path);
  std::this_thread::sleep_for(kPollInterval);
}

}  // namespace

std::unique_ptr<platform::InputFile> openListToRead(const std::string& path,
                                                    std::chrono::milliseconds wait) {
  if (path == "-") return std::make_unique<platform::InputFile>(path);
  const Clock::time_point deadline = Clock::now() + wait;
  for (;;) {
    auto list = std::make_unique<platform::InputFile>(path);
    // Only a regular file is rewritten by a sort; a pipe or a device is read
    // as it comes.
    if (!list->size()) return list;
    if (list->tryShareLock() == platform::InputFile::ShareLock::heldByAnother) {
      waitOrGiveUp(deadline, path);
      continue;
    }
    // Another file was put in its place meanwhile (a sort that put a list
    // back, a conversion that replaced it): that one is the list now.
    if (!list->isFileAt(path)) {
      waitOrGiveUp(deadline, path);
      continue;
    }
    refuseIfCutOff(path);
    return list;
  }
}

ListReplacement::ListReplacement(const std::string& path, std::chrono::milliseconds wait)
    : path_(path), wait_(wait) {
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
  refuseIfCutOff(path_);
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
