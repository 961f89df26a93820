/*
 * Handles the small text file that records a rewrite in progress, from building its text to
 * reading it back and taking it away. markerText and the parsers under readMarker share the key
 * constants, so both sides change together. markerDistrust judges what readMarker returned, once
 * that says a marker is present. Writing and removing raise on a failing step, while the functions
 * for the note on the list only return a status, a text or nothing.
 */
#include "sorting/rewrite_marker.h"

#include <charconv>

#include "console/text_values.h"
#include "errors/raise.h"
#include "files/host_error.h"
#include "files/host_name.h"
#include "files/own_file.h"

namespace sorting {
namespace {

using files::FileAction;

constexpr std::string_view kNoteName = "readfil5.rewrite-marker";
constexpr std::string_view kSizeKey = "backup-size ";
constexpr std::string_view kListKey = "list-file ";
constexpr std::string_view kBackupKey = "backup-file ";
// A marker is a few lines; anything longer is not one of ours.
constexpr std::size_t kLongestMarker = 4096;

// The text after "\n" + `key` on its line, or none.
std::optional<std::string_view> valueOf(std::string_view text, std::string_view key) {
  // The newline ties the key to the start of a line, so the same words inside a file name in the
  // prose do not match. A key on the very first line would not be found; markerText puts prose
  // there.
  std::string needle(1, '\n');
  needle.append(key);
  const std::size_t line = text.find(needle);
  if (line == std::string_view::npos) return std::nullopt;
  std::string_view value = text.substr(line + 1 + key.size());
  return value.substr(0, value.find('\n'));
}

// A whole number at the start of `digits`; `rest` gets what follows it.
template <typename Number>
std::optional<Number> numberAt(std::string_view digits, std::string_view& rest) {
  Number number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // from_chars reports a number too large for the type as an error, so it yields none rather than
  // a wrapped value. In each of these cases rest is left as it was.
  if (error != std::errc() || end == digits.data() || number < 0) return std::nullopt;
  rest = digits.substr(static_cast<std::size_t>(end - digits.data()));
  return number;
}

std::optional<std::int64_t> sizeIn(std::string_view text) {
  const std::optional<std::string_view> value = valueOf(text, kSizeKey);
  std::string_view rest;
  if (!value) return std::nullopt;
  // "9600" leaves rest empty and gives 9600; "9600x" leaves "x" and gives none. When there is no
  // number at all, rest stays empty and size itself is none.
  const std::optional<std::int64_t> size = numberAt<std::int64_t>(*value, rest);
  if (!rest.empty()) return std::nullopt;
  return size;
}

std::optional<FileIdentity> identityIn(std::string_view text, std::string_view key) {
  const std::optional<std::string_view> value = valueOf(text, key);
  if (!value) return std::nullopt;
  std::string_view rest;
  const std::optional<std::uint64_t> device = numberAt<std::uint64_t>(*value, rest);
  if (!device || !rest.starts_with(' ')) return std::nullopt;
  // From "2049 1234567" the device takes 2049 and rest becomes " 1234567", whose one space is
  // skipped here. The argument is a view of its own, so numberAt may overwrite rest.
  const std::optional<std::uint64_t> inode = numberAt<std::uint64_t>(rest.substr(1), rest);
  if (!inode || !rest.empty()) return std::nullopt;
  return FileIdentity{*device, *inode};
}

}  // namespace

std::string markerName(std::string_view listName) {
  return console::joinText(listName, "-lst.mrk");
}

std::string markerPath(platform::HostFiles& host, std::string_view listName,
                       const std::string& listHostPath) {
  // Only the last component of the list's name goes into the marker's name; the directory comes
  // from listHostPath.
  return files::pathBeside(host, listHostPath, markerName(files::lastComponent(listName)));
}

std::string markerText(std::string_view listFileName, std::string_view backupName,
                       std::int64_t backupSize, FileIdentity list, FileIdentity backup) {
  std::string text = "readfil5 is rewriting ";
  text.append(listFileName).append(" in place; its old order is in ");
  text.append(backupName).append(".\nThe next sort of ").append(listFileName);
  text.append(" puts that back first. Delete this file only if\nyou have put ");
  text.append(listFileName).append(" right yourself.\n");
  // Each key line follows a newline, which valueOf needs to find it, and one space parts device
  // from inode, as identityIn expects.
  text.append(kSizeKey).append(std::to_string(backupSize)).append("\n");
  text.append(kListKey).append(std::to_string(list.device)).append(" ");
  text.append(std::to_string(list.inode)).append("\n");
  text.append(kBackupKey).append(std::to_string(backup.device)).append(" ");
  text.append(std::to_string(backup.inode)).append("\n");
  return text;
}

MarkerFound readMarker(platform::HostFiles& host, const std::string& path) {
  MarkerFound found;
  const platform::HostStatus looked = host.linkInfo(path, found.file);
  if (!looked.ok()) {
    files::raiseHostError(FileAction::openForReading, looked, files::lastComponent(path));
  }
  if (found.file.kind == platform::FileKind::missing) return found;
  found.present = true;
  // Something at the name that is not regular or cannot be opened still counts as present, but
  // without values, so it is not mistaken for no marker.
  if (found.file.kind != platform::FileKind::regular) return found;
  const platform::HandleResult handle =
      host.openExisting(path, platform::FileAccess::readOnly, platform::LinkRule::refuse);
  if (!handle.ok()) return found;
  // What is judged is the file read, not whatever the name showed a moment
  // before.
  if (!host.handleInfo(handle.value(), found.file).ok()) {
    // Without the handle's facts, the owner and rights seen under the name prove nothing about the
    // file read. A kind other than regular makes markerDistrust turn it down.
    found.file.kind = platform::FileKind::device;
  }
  // The extra byte tells a file of 4096 bytes, which is parsed, from a longer one, which fills all
  // 4097 and is left without values.
  std::string text(kLongestMarker + 1, '\0');
  std::size_t length = 0;
  for (;;) {
    const platform::CountResult got =
        host.read(handle.value(), text.data() + length, text.size() - length);
    if (!got.ok() || got.value() == 0) break;
    length += static_cast<std::size_t>(got.value());
    if (length == text.size()) break;
  }
  host.close(handle.value());
  if (length <= kLongestMarker) {
    const std::string_view read = std::string_view(text).substr(0, length);
    found.backupSize = sizeIn(read);
    found.listFile = identityIn(read, kListKey);
    found.backupFile = identityIn(read, kBackupKey);
  }
  return found;
}

std::string markerDistrust(platform::HostFiles& host, const MarkerFound& found,
                           const std::string& listHostPath) {
  const std::string owner = host.userName(found.file.owner);
  if (found.file.kind != platform::FileKind::regular) return " is not a regular file";
  platform::FileInfo list;
  // A marker made by the list's owner passes even when someone else runs the program: if user 1000
  // owns both, user 0 may obey it. When the list is missing or cannot be looked up, only the
  // current user's own marker passes.
  const bool listOwners = host.pathInfo(listHostPath, list).ok() &&
                          list.kind != platform::FileKind::missing &&
                          list.owner == found.file.owner;
  if (found.file.owner != host.currentUser() && !listOwners) return " belongs to " + owner;
  if (found.file.othersMayWrite) return " of " + owner + " can be written by others";
  return {};
}

void writeMarker(platform::HostFiles& host, const std::string& path, std::string_view text) {
  // The text goes to a second name first and takes the marker's name by rename, so that name does
  // not show a half-written marker.
  const std::string temporary = path + ".new";
  // One left by a run cut off while it wrote the marker; only this user's own
  // goes.
  platform::FileInfo info;
  // Anything else at the name is left alone, and createNew then fails with exists.
  if (host.linkInfo(temporary, info).ok() && info.kind == platform::FileKind::regular &&
      info.owner == host.currentUser()) {
    host.unlink(temporary);
  }
  const platform::HandleResult handle = host.createNew(temporary, platform::FileAccess::writeOnly,
                                                       platform::NewFilePermissions::ownerOnly);
  if (handle.failure() == platform::HostFailure::exists) {
    std::string reason = " is in the way";
    if (host.linkInfo(temporary, info).ok() && info.kind != platform::FileKind::missing) {
      const std::string notOwn = files::notOwnReason(host, info);
      if (!notOwn.empty()) reason = notOwn;
    }
    errors::raiseError(base::ErrorCode::workFileNotOwn,
                       {.subject = std::string(files::lastComponent(temporary)) + reason});
  }
  const std::string temporaryName(files::lastComponent(temporary));
  const std::string name(files::lastComponent(path));
  // No free inode, no room in the directory: the disk is full.
  if (handle.failure() == platform::HostFailure::diskFull) {
    errors::raiseError(base::ErrorCode::diskFull,
                       {.cause = files::hostCause(handle.status(), "creating " + temporaryName)});
  }
  if (!handle.ok()) files::raiseHostError(FileAction::create, handle.status(), temporaryName);
  const platform::CountResult written = host.write(handle.value(), text.data(), text.size());
  // From here result holds the first failure and operation the step it belongs to. Later steps run
  // only while result is ok, except the close, which has to happen either way.
  platform::HostStatus result = written.status();
  std::string operation = "writing " + temporaryName;
  // A write that succeeds for 200 of 300 bytes is treated as a full disk.
  const bool cameShort = written.ok() && written.value() < static_cast<std::int64_t>(text.size());
  if (cameShort) result = platform::HostFailure::diskFull;  // the disk took only part
  if (result.ok()) {
    // Synced before the rename, or a crash could leave the marker's name on a file whose text
    // never reached the disk.
    result = host.sync(handle.value());
    operation = "syncing " + temporaryName;
  }
  const platform::HostStatus closed = host.close(handle.value());
  if (result.ok()) {
    result = closed;
    operation = "closing " + temporaryName;
  }
  if (result.ok()) {
    result = host.rename(temporary, path);
    operation = "renaming " + temporaryName + " to " + name;
  }
  if (!result.ok()) {
    host.unlink(temporary);
    if (cameShort) {
      errors::raiseError(base::ErrorCode::diskFull,
                         {.cause = files::hostCause(result, std::move(operation))});
    }
    files::raiseHostFailure(FileAction::write, result, std::move(operation));
  }
  result = host.syncDirectory(files::directoryOf(path));
  if (!result.ok()) {
    // Not known to be on the disk: it goes again, and nothing is rewritten.
    host.unlink(path);
    files::raiseHostFailure(FileAction::write, result, "syncing the directory of " + name);
  }
}

void removeMarker(platform::HostFiles& host, const std::string& path) {
  const std::string name(files::lastComponent(path));
  platform::HostStatus result = host.unlink(path);
  if (!result.ok()) files::raiseHostError(FileAction::remove, result, name);
  // Without this a crash could bring the marker back, and the next sort would put the old order
  // over a finished list.
  result = host.syncDirectory(files::directoryOf(path));
  if (!result.ok()) {
    files::raiseHostFailure(FileAction::remove, result, "syncing the directory of " + name);
  }
}

platform::HostStatus noteMarkerOnList(platform::HostFiles& host, const std::string& listHostPath,
                                      const std::string& markerPath) {
  std::string absolute = markerPath;
  // The empty path is tested first, since front needs a character. In /srv, "dir-lst.mrk" becomes
  // "/srv/dir-lst.mrk", so the note does not depend on the directory a later run starts in.
  if (absolute.empty() || absolute.front() != '/') {
    std::string current;
    const platform::HostStatus found = host.currentDirectory(current);
    if (!found.ok()) return found;
    absolute = current + "/" + markerPath;
  }
  return host.setFileNote(listHostPath, kNoteName, absolute);
}

void removeMarkerNote(platform::HostFiles& host, const std::string& listHostPath) {
  // A failure is dropped: a note left behind only names a path, and readMarker still tells whether
  // a marker stands there.
  host.removeFileNote(listHostPath, kNoteName);
}

std::string markerNotedOnList(platform::HostFiles& host, const std::string& listHostPath) {
  std::string marker;
  // Having no note and failing to read one look the same to the caller.
  if (!host.fileNote(listHostPath, kNoteName, marker).ok()) return {};
  return marker;
}

}  // namespace sorting
