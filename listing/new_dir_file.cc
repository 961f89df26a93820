#include "listing/new_dir_file.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "errors/raise.h"
#include "files/file_opening.h"
#include "files/host_error.h"
#include "files/host_name.h"
#include "files/record_file.h"
#include "files/text_writer.h"
#include "files/whole_copy.h"
#include "listing/dir_file_lock.h"
#include "listing/dir_lines.h"

namespace listing {
namespace {

using files::FileAction;
using platform::FileAccess;
using platform::FileInfo;
using platform::FileKind;
using platform::HostFailure;
using platform::LinkRule;

constexpr std::string_view kDirFileName = "dir";
constexpr std::string_view kDirBackupName = "dir.old";
constexpr std::string_view kNewName = "dir.readfil5-new";
// How many names are tried when others hold the first ones.
constexpr int kNamesTried = 100;
// How long the listing waits while readfil5-dir holds the DIR file's lock
// (for moments: while it opens the file, or puts an edited one in place);
// after that it goes on without the lock.
constexpr std::chrono::milliseconds kDirFileLockWait{2000};

std::string newName(int attempt) {
  std::string name(kNewName);
  if (attempt > 1) name.append("-").append(std::to_string(attempt));
  return name;
}

std::string joined(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  return path.append(name);
}

// What a new DIR file begins with: nothing yet, or the box top line.
bool beginsLikeAListing(platform::HostFiles& host, const std::string& path) {
  const platform::HandleResult handle =
      host.openExisting(path, FileAccess::readOnly, LinkRule::refuse);
  if (!handle.ok()) return false;
  const std::string top = boxTopLine() + "\r\n";
  std::string start(top.size(), '\0');
  std::size_t length = 0;
  while (length < start.size()) {
    const platform::CountResult got =
        host.read(handle.value(), start.data() + length, start.size() - length);
    if (!got.ok()) {
      host.close(handle.value());
      return false;
    }
    if (got.value() == 0) break;
    length += static_cast<std::size_t>(got.value());
  }
  host.close(handle.value());
  return top.compare(0, length, start, 0, length) == 0;
}

// Removes `path` when it is a new DIR file that a run cut off left behind:
// this user's regular file with one name, holding what such a file holds, and
// locked by no run. Returns whether it is gone.
bool removeIfLeftover(platform::HostFiles& host, const std::string& path) {
  FileInfo seen;
  if (!host.linkInfo(path, seen).ok() || seen.kind != FileKind::regular ||
      seen.owner != host.currentUser() || seen.linkCount != 1 || !beginsLikeAListing(host, path)) {
    return false;
  }
  // A run that is writing it holds its lock; one that was cut off holds none.
  platform::HeldLock lock;
  if (!lock.takeFile(host, path).ok() || !lock.holds(seen)) return false;
  FileInfo now;
  // Still the same file under that name: nothing has been put in its place.
  return host.linkInfo(path, now).ok() && now.kind == FileKind::regular &&
         now.device == seen.device && now.inode == seen.inode && host.unlink(path).ok();
}

// Whether the run's new DIR file is still the one it made under its name: the
// file its lock holds (or, without a lock, this user's regular file). `why`,
// when given, gets the cause when it is not.
bool stillTheRunsFile(platform::HostFiles& host, const steps::RunState& run,
                      errors::FailureCause* why = nullptr) {
  const std::string name(files::lastComponent(run.newDirFilePath));
  errors::FailureCause cause{name + " is no longer the file this run made", 0};
  FileInfo named;
  const platform::HostStatus looked = host.linkInfo(run.newDirFilePath, named);
  if (!looked.ok()) cause = files::hostCause(looked, "looking up " + name);
  bool same = looked.ok() && named.kind == FileKind::regular && named.owner == host.currentUser();
  if (same && run.newDirFileLock.held()) {
    FileInfo held;
    const platform::HostStatus heldLooked = run.newDirFileLock.info(held);
    if (!heldLooked.ok()) cause = files::hostCause(heldLooked, "looking at the lock of " + name);
    same = heldLooked.ok() && held.device == named.device && held.inode == named.inode;
  }
  if (!same && why != nullptr) *why = std::move(cause);
  return same;
}

void releaseLocks(steps::RunState& run) {
  run.newDirFileLock.release();
  run.dirFileLock.release();
}

// The copy of the earlier listing in "dir.old" is on the disk before the new
// listing takes the place of "dir".
void makeBackupDurable(platform::HostFiles& host) {
  const std::string backupPath = files::resolveName(host, kDirBackupName).hostPath;
  const platform::HandleResult handle =
      host.openExisting(backupPath, FileAccess::readOnly, LinkRule::refuse);
  if (handle.failure() == HostFailure::notFound) return;
  if (!handle.ok()) files::raiseHostError(FileAction::write, handle.status(), kDirBackupName);
  const platform::HostStatus synced = host.sync(handle.value());
  host.close(handle.value());
  if (!synced.ok()) {
    files::raiseHostFailure(FileAction::write, synced, "syncing " + std::string(kDirBackupName));
  }
}

}  // namespace

bool isNewDirFileName(std::string_view name) {
  if (!name.starts_with(kNewName)) return false;
  std::string_view rest = name.substr(kNewName.size());
  if (rest.empty()) return true;
  if (!rest.starts_with('-') || rest.size() < 2 || rest.size() > 3 || rest[1] == '0') return false;
  rest.remove_prefix(1);
  return std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void openNewDirFile(files::OpenFileTable& table, steps::RunState& run, files::FileNumber number,
                    files::FileNumber listNumber) {
  files::FullPath fullPath = files::checkOpen(table, kDirFileName, number);
  if (table.isPathOpen(fullPath.dosPath)) errors::raiseError(base::ErrorCode::fileAlreadyOpen);
  platform::HostFiles& host = table.host();
  const std::string dirPath = files::hostPathToOpen(host, fullPath);

  // The earlier "dir" must be one this run may write, as if it were written
  // in place; it is not changed. Its access passes to the new listing; the
  // list's does when there is none, so that the listing of a private list
  // stays private.
  FileInfo model;
  const platform::HandleResult earlier =
      host.openExisting(dirPath, FileAccess::writeOnly, LinkRule::refuse);
  if (earlier.ok()) {
    files::requireRegularFile(table, earlier.value(), kDirFileName);
    FileInfo info;
    const platform::HostStatus looked = host.handleInfo(earlier.value(), info);
    host.close(earlier.value());
    if (!looked.ok()) files::raiseHostError(FileAction::openForWriting, looked, kDirFileName);
    model = info;
    // Until the new listing is in place, readfil5-dir leaves "dir" alone;
    // when it holds the lock for longer than the wait, the listing goes on
    // without it.
    takeDirFileLock(run.dirFileLock, host, dirPath, kDirFileLockWait);
  } else if (earlier.failure() != HostFailure::notFound) {
    files::raiseOpenFailure(table, dirPath, kDirFileName, LinkRule::refuse,
                            FileAction::openForWriting, earlier.status());
  } else {
    // A new file of the user's own, readable as the list is: its owner may
    // always read and write it, whatever the list allows.
    model = files::recordFileInfo(table, listNumber);
    model.permissions |= 0600;
  }

  // A run before this one may have left a new DIR file unfinished; this run's
  // own pending one has been discarded by now.
  const std::string directory = files::directoryOf(dirPath);
  platform::HandleResult created = HostFailure::exists;
  std::string path;
  for (int attempt = 1; attempt <= kNamesTried && created.failure() == HostFailure::exists;
       ++attempt) {
    path = joined(directory, newName(attempt));
    created = host.createNew(path, FileAccess::writeOnly, platform::NewFilePermissions::ownerOnly);
    if (created.failure() == HostFailure::exists && removeIfLeftover(host, path)) {
      created =
          host.createNew(path, FileAccess::writeOnly, platform::NewFilePermissions::ownerOnly);
    }
  }
  if (!created.ok()) {
    // The cause names the file that could not be made.
    files::raiseOpenFailure(table, dirPath, kDirFileName, LinkRule::refuse, FileAction::create,
                            created.status(), files::lastComponent(path));
  }
  const std::string newFileName(files::lastComponent(path));
  const int handle = created.value();
  run.newDirFileLock.takeFile(host, path);
  run.newDirFilePath = path;
  run.dirHostPath = dirPath;
  run.newDirFileAccess = model;
  table.add(number, std::make_unique<files::TextWriter>(fullPath.dosPath, newFileName, handle));
}

void putNewDirFileInPlace(files::OpenFileTable& table, steps::RunState& run) {
  platform::HostFiles& host = table.host();
  if (run.newDirFilePath.empty()) {
    table.closeAllFiles();
    return;
  }
  // Closing writes out what is buffered, and a failure then closes every file
  // all the same, as the end of any listing does.
  table.closeAllFiles();
  errors::FailureCause notTheRuns;
  if (!stillTheRunsFile(host, run, &notTheRuns)) {
    errors::raiseError(base::ErrorCode::pathFileAccessError, {.cause = std::move(notTheRuns)});
  }
  const std::string newFileName(files::lastComponent(run.newDirFilePath));
  const platform::HandleResult written =
      host.openExisting(run.newDirFilePath, FileAccess::readOnly, LinkRule::refuse);
  if (!written.ok()) files::raiseHostError(FileAction::write, written.status(), newFileName);
  // Complete, it is given the access it keeps as "dir", before it is synced
  // with its bytes.
  const platform::HostStatus given = host.setPermissions(written.value(), run.newDirFileAccess);
  if (!given.ok()) {
    host.close(written.value());
    files::raiseHostFailure(FileAction::write, given, "setting the permissions of " + newFileName);
  }
  const platform::HostStatus synced = host.sync(written.value());
  host.close(written.value());
  if (!synced.ok()) files::raiseHostFailure(FileAction::write, synced, "syncing " + newFileName);
  makeBackupDurable(host);
  const platform::HostStatus renamed = host.rename(run.newDirFilePath, run.dirHostPath);
  if (!renamed.ok()) {
    files::raiseHostFailure(FileAction::write, renamed,
                            "renaming " + newFileName + " to " + std::string(kDirFileName));
  }
  run.newDirFilePath.clear();
  releaseLocks(run);
  const platform::HostStatus listed = host.syncDirectory(files::directoryOf(run.dirHostPath));
  if (!listed.ok()) {
    files::raiseHostFailure(FileAction::write, listed,
                            "syncing the directory of " + std::string(kDirFileName));
  }
}

void discardNewDirFile(platform::HostFiles& host, steps::RunState& run) noexcept {
  if (!run.newDirFilePath.empty() && stillTheRunsFile(host, run)) host.unlink(run.newDirFilePath);
  run.newDirFilePath.clear();
  releaseLocks(run);
}

void removeLeftoverDirFiles(platform::HostFiles& host, const std::string& dirHostPath) noexcept {
  const std::string directory = files::directoryOf(dirHostPath);
  std::vector<std::string> names;
  if (!host.listDirectory(directory, names).ok()) return;
  for (const std::string& name : names) {
    if (isNewDirFileName(name)) removeIfLeftover(host, joined(directory, name));
  }
}

void removeCutOffListings(platform::HostFiles& host) noexcept {
  try {
    removeLeftoverDirFiles(host, files::resolveName(host, kDirFileName).hostPath);
    files::removeCutOffCopies(host, files::resolveName(host, kDirBackupName).hostPath);
  } catch (const errors::RaisedError&) {
    // Names that cannot be found leave nothing to remove.
  }
}

}  // namespace listing
