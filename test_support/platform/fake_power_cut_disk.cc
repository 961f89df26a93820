/*
 * Works on the real files of the current directory and keeps beside them a record of what would
 * survive a loss of power. The record has two parts: the names as of the last directory sync, each
 * tied to an inode, and for each inode its synced content plus the writes and truncations made
 * since. Changing calls go to the real host first, are recorded if they succeed, and are then
 * announced through afterChange, from which cutInto can write out the disk as a cut at that moment
 * would leave it. Names are relative, so the process must stay in the directory it was in at
 * construction.
 */
#include "test_support/platform/fake_power_cut_disk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>

namespace platform {
namespace {

// The name in the current directory that a path of the program means, or
// nothing for a path elsewhere.
std::optional<std::string> nameIn(const std::string& path) {
  // "./a" and "a" both give a, while "/a", "d/a" and "./" give nothing.
  std::string name = path.rfind("./", 0) == 0 ? path.substr(2) : path;
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  return name;
}

std::string contentOf(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void apply(std::string& content, std::int64_t offset, const std::string& bytes,
           std::optional<std::int64_t> newLength) {
  // A record with a new length is a truncation, and its offset and bytes are not used.
  if (newLength) {
    content.resize(static_cast<std::size_t>(*newLength), '\0');
    return;
  }
  const auto end = static_cast<std::size_t>(offset) + bytes.size();
  // Past the end, the gap becomes zeros: "xy" at offset 5 of "abc" first grows the content to 7
  // bytes, then replaces the last two. The growth has to come first, as replace throws for an
  // offset beyond the end.
  if (content.size() < end) content.resize(end, '\0');
  content.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
}

}  // namespace

// Regular files already in the directory count as fully synced, both name and content, so a test
// puts its starting files there before making this object.
FakePowerCutDisk::FakePowerCutDisk() {
  std::vector<std::string> names;
  real_.listDirectory(".", names);
  for (const std::string& name : names) {
    const std::optional<InodeKey> key = keyOfName(name);
    if (!key) continue;
    durableNames_[name] = *key;
    inodes_[*key].durable = contentOf(name);
  }
}

// Device and inode identify a file whatever its name is, so the record follows it through renames.
// Anything but a regular file has no key and is not recorded.
std::optional<FakePowerCutDisk::InodeKey> FakePowerCutDisk::keyOf(int handle) {
  struct stat status;
  if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return InodeKey{status.st_dev, status.st_ino};
}

// Uses lstat, so a symbolic link is left out rather than taken for the file it points to.
std::optional<FakePowerCutDisk::InodeKey> FakePowerCutDisk::keyOfName(const std::string& name) {
  struct stat status;
  if (::lstat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return InodeKey{status.st_dev, status.st_ino};
}

// The host may give a new file the inode number of one just removed, while the removed file's name
// is still durable. Its record is therefore moved to a made-up key. Say a had inode 40 and was
// unlinked without a directory sync, and a new b gets 40: a now points to the ghost and comes back
// with its old content after a cut, and writes to b don't touch it.
void FakePowerCutDisk::freshInode(const InodeKey& key) {
  auto it = inodes_.find(key);
  if (it == inodes_.end()) return;
  const InodeKey ghost{0, ++ghosts_};
  for (auto& [name, named] : durableNames_) {
    if (named == key) named = ghost;
  }
  inodes_[ghost] = std::move(it->second);
  inodes_.erase(key);
}

// Takes the names as they are now, so unlinks and renames made so far become final. File contents
// are not synced by this: a name can be durable while its data is still pending.
void FakePowerCutDisk::makeNamesDurable() {
  durableNames_.clear();
  std::vector<std::string> names;
  real_.listDirectory(".", names);
  for (const std::string& name : names) {
    if (const std::optional<InodeKey> key = keyOfName(name)) durableNames_[name] = *key;
  }
}

// The content read now already includes the pending writes, so they must be dropped or a cut would
// apply them twice.
void FakePowerCutDisk::makeDataDurable(const InodeKey& key, const std::string& name) {
  Inode& inode = inodes_[key];
  inode.durable = contentOf(name);
  inode.pending.clear();
}

// Called after the record is updated, so the callback sees the finished change. `transfer` is true
// only for written bytes, and changedFile_ holds the name only while the callback runs.
void FakePowerCutDisk::changed(bool transfer, const std::string& file) {
  changedFile_ = file;
  if (afterChange) afterChange(transfer);
  changedFile_.clear();
}

// Asks Linux for the path behind the handle, which gives the file's present name even after a
// rename. In /w, a handle on /w/db gives db; a file elsewhere or in a subdirectory gives an empty
// name.
std::string FakePowerCutDisk::nameOf(int handle) const {
  char target[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(handle);
  const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
  char here[4096];
  if (length <= 0 || ::getcwd(here, sizeof here) == nullptr) return {};
  // readlink adds no terminating zero, so the length it returned decides where the path ends.
  const std::string path(target, static_cast<std::size_t>(length));
  const std::string directory = std::string(here) + "/";
  if (path.rfind(directory, 0) != 0) return {};
  return nameIn(path.substr(directory.size())).value_or("");
}

// Writes one possible outcome of a cut into `target`, a directory that must already exist. The
// record is left as it is, so one moment can be cut in many ways, and the same seed gives the same
// outcome again.
void FakePowerCutDisk::cutInto(const std::string& target, Unsynced unsynced, unsigned seed) const {
  std::mt19937 random(seed);
  for (const auto& [name, key] : durableNames_) {
    std::string content;
    auto it = inodes_.find(key);
    // A durable name without a record belongs to a file that was created but neither written nor
    // synced; it comes out empty.
    if (it != inodes_.end()) {
      content = it->second.durable.value_or("");
      for (const PendingWrite& write : it->second.pending) {
        // Each pending change survives or is lost as a whole, and survivors are applied in the
        // order they were made. With "aaaa" synced and then "bb" at 0 and "cc" at 2 pending,
        // losing only the first leaves "aacc". A random number is drawn only for someKept; a value
        // other than kept and someKept loses them all.
        const bool survives =
            unsynced == Unsynced::kept || (unsynced == Unsynced::someKept && random() % 2 == 0);
        if (survives) apply(content, write.offset, write.bytes, write.newLength);
      }
    }
    std::ofstream(target + "/" + name, std::ios::binary) << content;
  }
}

HandleResult FakePowerCutDisk::openExisting(const std::string& path, FileAccess access,
                                            LinkRule links) {
  return real_.openExisting(path, access, links);
}

HandleResult FakePowerCutDisk::openInput(const std::string& path) { return real_.openInput(path); }

HandleResult FakePowerCutDisk::createNew(const std::string& path, FileAccess access,
                                         NewFilePermissions permissions) {
  const HandleResult handle = real_.createNew(path, access, permissions);
  if (handle.ok()) {
    // Must come before any write to the new file, which would otherwise be added to the record of
    // an earlier file with the same inode number. The new name itself is not durable until the
    // directory is synced.
    if (const std::optional<InodeKey> key = keyOf(handle.value())) freshInode(*key);
    changed(false, nameIn(path).value_or(""));
  }
  return handle;
}

CountResult FakePowerCutDisk::readAt(int handle, void* bytes, std::size_t count,
                                     std::int64_t position) {
  return real_.readAt(handle, bytes, count, position);
}

void FakePowerCutDisk::wrote(int handle, std::int64_t position, const void* bytes,
                             const CountResult& put) {
  // A failed or empty transfer changed nothing, so it is neither recorded nor announced.
  if (!put.ok() || put.value() == 0) return;
  if (const std::optional<InodeKey> key = keyOf(handle)) {
    inodes_[*key].pending.push_back(
        {position,
         std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(put.value())),
         std::nullopt});
  }
  changed(true, nameOf(handle));
}

CountResult FakePowerCutDisk::writeAt(int handle, const void* bytes, std::size_t count,
                                      std::int64_t position) {
  const CountResult put = real_.writeAt(handle, bytes, count, position);
  wrote(handle, position, bytes, put);
  return put;
}

CountResult FakePowerCutDisk::read(int handle, void* bytes, std::size_t count) {
  return real_.read(handle, bytes, count);
}

CountResult FakePowerCutDisk::write(int handle, const void* bytes, std::size_t count) {
  // The position has to be read before the write moves it. On a pipe lseek gives -1, which does no
  // harm, as wrote records only regular files.
  const off_t position = ::lseek(handle, 0, SEEK_CUR);
  const CountResult put = real_.write(handle, bytes, count);
  wrote(handle, position, bytes, put);
  return put;
}

HostStatus FakePowerCutDisk::truncate(int handle, std::int64_t length) {
  const HostStatus result = real_.truncate(handle, length);
  if (result.ok()) {
    if (const std::optional<InodeKey> key = keyOf(handle)) {
      // A truncation waits for a sync like a write does, so a cut can lose it or keep it.
      inodes_[*key].pending.push_back({0, {}, length});
    }
    changed(false, nameOf(handle));
  }
  return result;
}

// Makes the content durable but not the name: a new file that was synced is still gone after a cut
// if its directory was not.
HostStatus FakePowerCutDisk::sync(int handle) {
  const HostStatus result = real_.sync(handle);
  const std::optional<InodeKey> key = keyOf(handle);
  if (result.ok() && key) {
    // What the file holds now: every write that reached it. Read anew, as the
    // handle may be open for writing only.
    Inode& inode = inodes_[*key];
    // Opening through /proc reaches the file even if it was renamed or removed, and reads from its
    // start without moving the handle's own position.
    inode.durable = contentOf("/proc/self/fd/" + std::to_string(handle));
    inode.pending.clear();
    changed(false, nameOf(handle));
  }
  return result;
}

HostStatus FakePowerCutDisk::setPermissions(int handle, const FileInfo& model) {
  return real_.setPermissions(handle, model);
}

HostStatus FakePowerCutDisk::close(int handle) { return real_.close(handle); }

HostStatus FakePowerCutDisk::handleInfo(int handle, FileInfo& info) {
  return real_.handleInfo(handle, info);
}

HostStatus FakePowerCutDisk::pathInfo(const std::string& path, FileInfo& info) {
  return real_.pathInfo(path, info);
}

HostStatus FakePowerCutDisk::linkInfo(const std::string& path, FileInfo& info) {
  return real_.linkInfo(path, info);
}

HostStatus FakePowerCutDisk::unlink(const std::string& path) {
  const HostStatus result = real_.unlink(path);
  // The durable names are left alone here: until the directory is synced, a cut brings the removed
  // file back.
  if (result.ok()) changed(false, nameIn(path).value_or(""));
  return result;
}

HostStatus FakePowerCutDisk::rename(const std::string& from, const std::string& to) {
  const HostStatus result = real_.rename(from, to);
  // As with unlink, a cut before the directory sync shows the old names, and a file that was
  // replaced has its earlier content again.
  if (result.ok()) changed(false, nameIn(to).value_or(""));
  return result;
}

HostStatus FakePowerCutDisk::syncDirectory(const std::string& path) {
  const HostStatus result = real_.syncDirectory(path);
  // Only the current directory is tracked, so syncing another one is passed on without being
  // recorded or announced.
  if (result.ok() && (path == "." || path == "./")) {
    makeNamesDurable();
    changed(false, "");
  }
  return result;
}

HostStatus FakePowerCutDisk::copyFile(const std::string& from, const std::string& to,
                                      CopyOutcome* outcome) {
  const HostStatus result = real_.copyFile(from, to, outcome);
  const std::optional<std::string> name = nameIn(to);
  if (result.ok() && name) {
    // The copy is synced, renamed into place and its directory synced.
    if (const std::optional<InodeKey> key = keyOfName(*name)) {
      // The copy may have got the inode number of a removed file, so the old record is moved away
      // before the copied content is entered under that key.
      freshInode(*key);
      makeDataDurable(*key, *name);
    }
    // The directory sync covers every name in it, so earlier unlinks and renames become durable
    // along with the copy.
    makeNamesDurable();
    changed(false, *name);
  }
  return result;
}

HandleResult FakePowerCutDisk::lockDirectory(const std::string& path) {
  return real_.lockDirectory(path);
}

HandleResult FakePowerCutDisk::lockFile(const std::string& path) { return real_.lockFile(path); }

HandleResult FakePowerCutDisk::shareLockFile(const std::string& path) {
  return real_.shareLockFile(path);
}

// Notes are not part of what a cut keeps: the disk after a cut has none, as
// if each note had been lost with it.
HostStatus FakePowerCutDisk::setFileNote(const std::string& path, std::string_view name,
                                         std::string_view text) {
  return real_.setFileNote(path, name, text);
}

HostStatus FakePowerCutDisk::fileNote(const std::string& path, std::string_view name,
                                      std::string& text) {
  return real_.fileNote(path, name, text);
}

HostStatus FakePowerCutDisk::removeFileNote(const std::string& path, std::string_view name) {
  return real_.removeFileNote(path, name);
}

std::uint32_t FakePowerCutDisk::currentUser() { return real_.currentUser(); }

std::string FakePowerCutDisk::userName(std::uint32_t user) { return real_.userName(user); }

HostStatus FakePowerCutDisk::currentDirectory(std::string& path) {
  return real_.currentDirectory(path);
}

HostStatus FakePowerCutDisk::listDirectory(const std::string& path,
                                           std::vector<std::string>& names) {
  return real_.listDirectory(path, names);
}

}  // namespace platform
