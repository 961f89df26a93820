#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/host_files.h"

namespace sorting {

// While a list is rewritten in place, a small text file beside it, named after
// the list with "-lst.mrk" (dir-lst.mrk for dir), says so and records the size
// of the backup that holds the list's old order and which file the list is
// (its device and inode numbers), and which file that backup is:
//
//   readfil5 is rewriting dir.lst in place; its old order is in dir-lst.old.
//   The next sort of dir.lst puts that back first. Delete this file only if
//   you have put dir.lst right yourself.
//   backup-size 9600
//   list-file 2049 1234567
//   backup-file 2049 1234568
//
// It is on the disk before the first record is rewritten and goes only after
// the rewritten list is on the disk, so a marker found later means a rewrite
// that was cut off.

std::string markerName(std::string_view listName);
// Beside the list file at `listHostPath`, found as the opens find names.
std::string markerPath(platform::HostFiles& host, std::string_view listName,
                       const std::string& listHostPath);

// Which file a list is, whatever name reaches it.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The text of a marker, for the list file `list` as the rewrite has it open
// and its backup `backup`.
std::string markerText(std::string_view listFileName, std::string_view backupName,
                       std::int64_t backupSize, FileIdentity list, FileIdentity backup);

// What a marker found on the disk says.
struct MarkerFound {
  bool present = false;
  // The backup size it records; none when the marker cannot be read or makes
  // no sense (then it cannot be trusted to undo anything).
  std::optional<std::int64_t> backupSize;
  // The list file it was written for, and the backup it names; none in a
  // marker that does not say (one written before markers said so).
  std::optional<FileIdentity> listFile;
  std::optional<FileIdentity> backupFile;
  // The marker file itself, as the handle it was read through shows it (as
  // its name shows it when it is no regular file).
  platform::FileInfo file;
};
// Raises the code of the host's failure when it cannot tell whether a marker
// is there.
MarkerFound readMarker(platform::HostFiles& host, const std::string& path);

// Whether a marker that is there may be obeyed: only a regular file made by
// the user the program runs as, or by the owner of the list file at
// `listHostPath`, that no one else may write. Why not, reading on from the
// marker's name (" belongs to nobody"), or an empty text when it may.
// readfil5-csv judges markers by this too.
std::string markerDistrust(platform::HostFiles& host, const MarkerFound& found,
                           const std::string& listHostPath);

// Puts the marker on the disk (written beside its name, as NAME-lst.mrk.new,
// synced, renamed into place, the directory synced). Raises the code of a
// failing step, diskFull for every step that finds no room or no free inode;
// nothing is rewritten then, and no new file is left. One of another user's
// in the way of the new file is refused (workFileNotOwn).
void writeMarker(platform::HostFiles& host, const std::string& path, std::string_view text);

// Removes the marker and makes its removal durable. Raises the code of a
// failing step.
void removeMarker(platform::HostFiles& host, const std::string& path);

// The marker stands beside the name the list was reached by; a run that
// reaches the same file by another name (a link elsewhere, a hard link) looks
// for it through a note kept with the list file itself, which names the
// marker by its absolute path. The note is only a pointer to the marker: where
// the file system keeps no notes, or one is lost, the runs that use the
// marker's own name still find it. None of these raise; making the note
// tells how it went (a file system without notes refuses it, as other).
platform::HostStatus noteMarkerOnList(platform::HostFiles& host, const std::string& listHostPath,
                                      const std::string& markerPath);
void removeMarkerNote(platform::HostFiles& host, const std::string& listHostPath);
// The marker the list's note names, or an empty text.
std::string markerNotedOnList(platform::HostFiles& host, const std::string& listHostPath);

}  // namespace sorting
