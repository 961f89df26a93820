#include "files/whole_copy.h"

#include <memory>
#include <random>
#include <vector>

#include "files/host_error.h"
#include "files/host_name.h"
#include "platform/files/held_lock.h"

namespace files {
namespace {

using platform::FileAccess;
using platform::FileInfo;
using platform::FileKind;
using platform::HostFailure;
using platform::HostStatus;

// How many names are tried for the new file when others hold the first ones.
constexpr int kNamesTried = 100;
constexpr std::size_t kPiece = 256 << 10;

std::string copyName(const std::string& toPath, std::mt19937& random) {
  static constexpr char kLetters[] =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string name = toPath + std::string(platform::kCopyInProgress);
  for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
  return name;
}

std::string joined(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  return path.append(name);
}

// The handles and the new file of one copy; what is left open is closed, and
// the new file removed unless it was put in place (while its lock is held).
struct CopyInProgress {
  explicit CopyInProgress(platform::HostFiles& files) : host(files) {}
  CopyInProgress(const CopyInProgress&) = delete;
  CopyInProgress& operator=(const CopyInProgress&) = delete;

  platform::HostFiles& host;
  int source = -1;
  int target = -1;
  platform::HeldLock lock;
  std::string path;
  bool placed = false;

  ~CopyInProgress() {
    if (source >= 0) host.close(source);
    if (target >= 0) host.close(target);
    if (!path.empty() && !placed) host.unlink(path);
  }
};

// Takes the lock of the new file, held while it is written so that another
// run does not take it for one that a cut left behind, and tells whether the
// file is still under its name, the one the lock holds. Where the host has no
// locks the copy goes on unlocked; a lock another holds means another run's
// clean-up has it.
bool stillUnderItsName(platform::HostFiles& host, CopyInProgress& copy) {
  const HostStatus locked = copy.lock.takeFile(host, copy.path);
  if (locked.failure() == HostFailure::heldByAnother) return false;
  FileInfo made;
  FileInfo named;
  // Where the host cannot say, the copy goes on: its later steps fail if the
  // host keeps failing.
  if (!host.handleInfo(copy.target, made).ok()) return true;
  if (!host.linkInfo(copy.path, named).ok()) return true;
  const bool same =
      named.kind == FileKind::regular && named.device == made.device && named.inode == made.inode;
  return same && (!locked.ok() || copy.lock.holds(made));
}

// Copies what is left of the source into the target; the failure, if any.
HostStatus copyBytes(platform::HostFiles& host, int source, int target) {
  const std::unique_ptr<char[]> buffer(new char[kPiece]);
  for (;;) {
    const platform::CountResult got = host.read(source, buffer.get(), kPiece);
    if (!got.ok()) return got.status();
    if (got.value() == 0) return {};
    const platform::CountResult put =
        host.write(target, buffer.get(), static_cast<std::size_t>(got.value()));
    if (!put.ok()) return put.status();
    // The disk took only part: it is full.
    if (put.value() < got.value()) return HostFailure::diskFull;
  }
}

}  // namespace

errors::FailureCause copyWhole(platform::HostFiles& host, const std::string& fromPath,
                               std::string_view fromName, const std::string& toPath,
                               std::string_view toName, const CopySourceCheck& check) {
  const std::string copying = "copying " + std::string(fromName) + " to " + std::string(toName);
  CopyInProgress copy{host};
  const platform::HandleResult opened =
      host.openExisting(fromPath, FileAccess::readOnly, platform::LinkRule::refuse);
  if (!opened.ok()) return hostCause(opened.status(), "opening " + std::string(fromName));
  copy.source = opened.value();
  FileInfo atStart;
  HostStatus status = host.handleInfo(copy.source, atStart);
  if (!status.ok()) return hostCause(status, "looking at " + std::string(fromName));
  if (atStart.kind != FileKind::regular) return {std::string(fromName) + " is not a regular file"};
  if (check) {
    const std::string refused = check(atStart);
    if (!refused.empty()) return {std::string(fromName) + refused};
  }

  std::random_device seed;
  std::mt19937 random(seed());
  platform::HandleResult created = HostFailure::exists;
  for (int attempt = 0; attempt < kNamesTried && !created.ok(); ++attempt) {
    copy.path = copyName(toPath, random);
    created =
        host.createNew(copy.path, FileAccess::writeOnly, platform::NewFilePermissions::ownerOnly);
    if (!created.ok()) {
      if (created.failure() == HostFailure::exists) continue;
      copy.path.clear();
      return hostCause(created.status(), copying);
    }
    copy.target = created.value();
    if (!stillUnderItsName(host, copy)) {
      // Another run's clean-up took it, between its making and its lock, for
      // one that a cut left behind: the name is no longer this run's.
      host.close(copy.target);
      copy.target = -1;
      copy.path.clear();
      created = HostFailure::exists;
    }
  }
  if (!created.ok()) return hostCause(created.status(), copying);

  status = copyBytes(host, copy.source, copy.target);
  if (!status.ok()) return hostCause(status, copying);
  FileInfo atEnd;
  status = host.handleInfo(copy.source, atEnd);
  if (!status.ok()) return hostCause(status, "looking at " + std::string(fromName));
  if (!platform::sameUnchangedFile(atStart, atEnd)) {
    return {copying + ": " + std::string(fromName) + " changed while it was copied"};
  }
  status = host.setPermissions(copy.target, platform::backupAccessOf(atEnd));
  if (!status.ok()) return hostCause(status, "setting the permissions of " + std::string(toName));
  status = host.sync(copy.target);
  if (!status.ok()) return hostCause(status, copying);
  const int target = copy.target;
  copy.target = -1;
  status = host.close(target);
  if (!status.ok()) return hostCause(status, copying);
  status = host.rename(copy.path, toPath);
  if (!status.ok()) return hostCause(status, copying);
  copy.placed = true;
  status = host.syncDirectory(directoryOf(toPath));
  if (!status.ok()) return hostCause(status, "syncing the directory of " + std::string(toName));
  return {};
}

void removeCutOffCopies(platform::HostFiles& host, const std::string& toPath) noexcept {
  const std::string directory = directoryOf(toPath);
  const std::string targetName(lastComponent(toPath));
  std::vector<std::string> names;
  if (!host.listDirectory(directory, names).ok()) return;
  const auto sameName = [](std::string_view a, std::string_view b) { return a == b; };
  for (const std::string& name : names) {
    if (!platform::isCopyInProgressName(targetName, name, sameName)) continue;
    const std::string path = joined(directory, name);
    FileInfo seen;
    if (!host.linkInfo(path, seen).ok() || seen.kind != FileKind::regular ||
        seen.owner != host.currentUser() || seen.linkCount != 1) {
      continue;
    }
    // A copy that is being written holds its lock; one that was cut off holds
    // none.
    platform::HeldLock lock;
    if (!lock.takeFile(host, path).ok()) continue;
    FileInfo now;
    if (lock.holds(seen) && host.linkInfo(path, now).ok() && now.inode == seen.inode &&
        now.device == seen.device) {
      host.unlink(path);
    }
  }
}

}  // namespace files
