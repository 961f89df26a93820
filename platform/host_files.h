#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_status.h"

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
  // Whose it is and who may change it: made by the user this program runs as,
  // its permission bits (as chmod takes them), and how many names it has.
  bool ownedByThisUser = true;
  std::uint32_t permissions = 0644;
  std::uint64_t linkCount = 1;
};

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
};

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
  virtual HandleResult createNew(const std::string& path, FileAccess access) = 0;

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

  // Cuts (or extends) the file to `length` bytes; the handle's position stays.
  virtual HostStatus truncate(int handle, std::int64_t length) = 0;
  // Gives the file the permission bits `permissions` (as chmod takes them).
  virtual HostStatus setPermissions(int handle, std::uint32_t permissions) = 0;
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
  // the target, made durable, renamed over it and the directory made durable,
  // so a failed copy leaves any earlier target as it was and a copy that
  // succeeded survives a power cut. `outcome`, when given, tells what was copied.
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

  // The process's current directory, as an absolute host path.
  virtual HostStatus currentDirectory(std::string& path) = 0;
  // The names in a directory, without "." and "..", in no particular order.
  virtual HostStatus listDirectory(const std::string& path, std::vector<std::string>& names) = 0;
};

}  // namespace platform
