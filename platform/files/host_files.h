#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/host_status.h"

namespace platform {

// How an existing file is opened.
enum class FileAccess { readWrite, writeOnly, readOnly };

// Whether a symbolic link standing in the last component of a path is followed
// or refused (linkRefused). Links on the way to it are always followed.
enum class LinkRule { follow, refuse };

// What a path or an open handle names. Only regular files hold data the program
// reads as records or lines; terminals, pipes, sockets and /dev/null count as
// devices. A symbolic link is reported as such only where links are not followed.
enum class FileKind { missing, regular, directory, link, device };

struct FileInfo {
  FileKind kind = FileKind::missing;
  std::int64_t size = 0;  // bytes; meaningful for regular files
  // Which file it is and when its data last changed.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t modifiedNanoseconds = 0;
  // Who owns it (a user number) and its group (a group number), its
  // permission bits (as chmod takes them), how many names it has, and whether
  // anyone but its owner (its group or all others) may write it.
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint32_t permissions = 0644;
  std::uint64_t linkCount = 1;
  bool othersMayWrite = false;
};

// Who may read and write a file that createNew makes: whoever the process's
// file creation mask lets, or only its owner whatever the mask.
enum class NewFilePermissions { asMaskAllows, ownerOnly };

// The permission bits that a file made from `model` gets when `model`'s group
// can be given to it (`groupGiven`) or not: its owner's bits are `model`'s,
// and no one else may do more with it than with `model`. Without the group,
// the group and all others get only what `model` allows both.
inline std::uint32_t permissionsLike(const FileInfo& model, bool groupGiven) {
  const std::uint32_t bits = model.permissions & 0777;
  const std::uint32_t owner = bits & 0700;
  if (groupGiven) return owner | (bits & 0077);
  const std::uint32_t groupAndOthers = (bits >> 3) & bits & 07;
  return owner | groupAndOthers << 3 | groupAndOthers;
}

// The model for the access of a backup copy of `source`: read as the
// source may be read, written by its owner only (who may always read and
// write it), since runs may restore from it.
inline FileInfo backupAccessOf(FileInfo source) {
  source.permissions &= ~std::uint32_t{0022};
  source.permissions |= 0600;
  return source;
}

// Both looks saw the same regular file with the same size and the same time of
// its last change: nothing has been written to it in between.
inline bool sameUnchangedFile(const FileInfo& a, const FileInfo& b) {
  return a.kind == FileKind::regular && b.kind == FileKind::regular && a.device == b.device &&
         a.inode == b.inode && a.size == b.size && a.modifiedNanoseconds == b.modifiedNanoseconds;
}

// What a copy copied: the source as it was when the copy was complete.
struct CopyOutcome {
  FileInfo source;
  std::int64_t bytesCopied = 0;
  // The source was written to while it was copied: the copy was not put in
  // the target's place.
  bool sourceChanged = false;
};

// While copyFile writes a copy, it stands beside its target under the
// target's name followed by this and six letters or digits, a name that only
// a copy in progress has; one that a kill or a power cut cut off stays there.
inline constexpr std::string_view kCopyInProgress = ".readfil5-copy-";

// Whether `name` (a last component) is the name of a copy in progress to the
// target named `targetName`; `sameName` compares the target parts.
template <typename SameName>
bool isCopyInProgressName(std::string_view targetName, std::string_view name, SameName sameName) {
  constexpr std::size_t kRandomPart = 6;
  const std::size_t prefix = targetName.size() + kCopyInProgress.size();
  if (name.size() != prefix + kRandomPart) return false;
  if (!sameName(name.substr(0, targetName.size()), targetName)) return false;
  if (name.substr(targetName.size(), kCopyInProgress.size()) != kCopyInProgress) return false;
  for (char c : name.substr(prefix)) {
    const bool alphanumeric =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alphanumeric) return false;
  }
  return true;
}

// The handles of the process's standard input and output, which read and
// write take as they take any other; no one here closes them.
inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;

// The host's file system as the program sees it. Every call returns its result
// as a value: a handle or a byte count, or the kind of failure. Nothing throws. Paths are host
// paths (files::resolveName gives one for a typed name); a relative path is taken from the
// process's current directory.
class HostFiles {
 public:
  virtual ~HostFiles() = default;

  // Opens an existing file; never creates, never empties. A directory is refused
  // as isDirectory whatever the access, and opening never waits for a device.
  virtual HandleResult openExisting(const std::string& path, FileAccess access,
                                    LinkRule links = LinkRule::follow) = 0;
  // Creates a new, empty file and opens it. Anything already there, a symbolic
  // link too (dangling or not), is left alone and refused as exists.
  // It is made with the permissions `permissions` asks for from the start:
  // there is no moment when it is more open.
  virtual HandleResult createNew(
      const std::string& path, FileAccess access,
      NewFilePermissions permissions = NewFilePermissions::asMaskAllows) = 0;
  // Opens an existing file to read it once from start to end, as a command
  // reads its input: unlike openExisting, a named pipe is opened as any
  // program opens one, waiting until a writer has it open. Links are
  // followed; a directory is refused as isDirectory.
  virtual HandleResult openInput(const std::string& path) = 0;

  // Positioned transfers. readAt is one read: fewer bytes than asked at the end
  // of the file. writeAt keeps going until all is taken and returns the count
  // taken (short only when the file system refused the rest), or the failure
  // when it took nothing.
  virtual CountResult readAt(int handle, void* bytes, std::size_t count, std::int64_t position) = 0;
  virtual CountResult writeAt(int handle, const void* bytes, std::size_t count,
                              std::int64_t position) = 0;

  // Sequential transfers at the handle's own position. read returns 0 at the end.
  // write keeps going until all is taken and returns the count taken (short only
  // when the file system refused the rest), or the failure when it took nothing.
  virtual CountResult read(int handle, void* bytes, std::size_t count) = 0;
  virtual CountResult write(int handle, const void* bytes, std::size_t count) = 0;

  // Asks the host to leave the file's access time alone on the reads through the
  // handle: each read then skips the host's access-time check, which on a file
  // read a record at a time costs as much as a tenth of the read. The host
  // allows it only on the process's own files; elsewhere nothing changes.
  virtual void leaveAccessTime(int /*handle*/) {}

  // Cuts (or extends) the file to `length` bytes; the handle's position stays.
  virtual HostStatus truncate(int handle, std::int64_t length) = 0;
  // Gives the file the access of the file `model` describes: its group where
  // this user may give it, and the bits permissionsLike gives for that.
  virtual HostStatus setPermissions(int handle, const FileInfo& model) = 0;
  // Makes what was written through the handle durable: on the disk, not only in
  // the host's cache.
  virtual HostStatus sync(int handle) = 0;
  // Closes the handle; it is gone even when the result is an error.
  virtual HostStatus close(int handle) = 0;

  virtual HostStatus handleInfo(int handle, FileInfo& info) = 0;
  // What the path names, following symbolic links; a missing path (a dangling
  // link too) gives kind missing and succeeds. Other failures are reported.
  virtual HostStatus pathInfo(const std::string& path, FileInfo& info) = 0;
  // The same without following a link in the last component: a link is kind link.
  virtual HostStatus linkInfo(const std::string& path, FileInfo& info) = 0;

  // Removes a directory entry (not a directory); a link is removed, not its target.
  virtual HostStatus unlink(const std::string& path) = 0;
  // Gives the entry `from` the name `to`, replacing what `to` named (a link is
  // replaced, never followed).
  virtual HostStatus rename(const std::string& from, const std::string& to) = 0;
  // Makes the entries of the directory durable: a new, renamed or removed name
  // survives a power cut once this has succeeded.
  virtual HostStatus syncDirectory(const std::string& path) = 0;

  // A plain byte-for-byte copy that replaces `to`. The copy is written beside
  // the target (named as isCopyInProgressName says, readable and writable by
  // its owner only while it is written), given the access of the source as
  // setPermissions gives it, made durable, renamed over it and the directory
  // made durable, so a failed copy leaves any earlier target as it was and a
  // copy that succeeded survives a power cut. A source written to while it was
  // copied fails the copy (other). `outcome`, when given, tells what was copied.
  virtual HostStatus copyFile(const std::string& from, const std::string& to,
                              CopyOutcome* outcome = nullptr) = 0;

  // Takes the advisory lock of a directory for as long as the returned handle
  // stays open; the host drops it when the process ends, however it ends.
  // Another holder, in this process or another, gives heldByAnother at once.
  virtual HandleResult lockDirectory(const std::string& path) = 0;
  // The same for a regular file, following links: whatever name a run reached
  // the file by, the lock is the file's. Anything but a regular file is refused
  // as other, and opening it never waits for a device.
  virtual HandleResult lockFile(const std::string& path) = 0;
  // The same lock shared: any number of holders may share it, in this
  // process or others, but not with a holder of the lock lockFile takes,
  // which it keeps out as that one keeps it out (heldByAnother at once).
  // For readers who must not see a file while it is rewritten.
  virtual HandleResult shareLockFile(const std::string& path) = 0;

  // A short note kept with a file itself (an extended attribute of the user
  // namespace), not with one of its names: every name of the file, a link or
  // a hard link, sees it. The path's links are followed. Reading a file
  // without the note gives an empty text. Where the file system keeps no
  // notes, the calls fail (as other).
  virtual HostStatus setFileNote(const std::string& path, std::string_view name,
                                 std::string_view text) = 0;
  virtual HostStatus fileNote(const std::string& path, std::string_view name,
                              std::string& text) = 0;
  virtual HostStatus removeFileNote(const std::string& path, std::string_view name) = 0;

  // The user the process acts as (its effective user number), and the name
  // of a user, or the number as text when the host knows no name for it.
  virtual std::uint32_t currentUser() = 0;
  virtual std::string userName(std::uint32_t user) = 0;

  // The process's current directory, as an absolute host path.
  virtual HostStatus currentDirectory(std::string& path) = 0;
  // The names in a directory, without "." and "..", in no particular order.
  virtual HostStatus listDirectory(const std::string& path, std::vector<std::string>& names) = 0;
};

}  // namespace platform
