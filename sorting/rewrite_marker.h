#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host_files.h"

namespace sorting {

// While a list is rewritten in place, a small text file beside it, named after
// the list with "-lst.mrk" (dir-lst.mrk for dir), says so and records the size
// of the backup that holds the list's old order:
//
//   readfil5 is rewriting dir.lst in place; its old order is in dir-lst.old.
//   The next sort of dir.lst puts that back first. Delete this file only if
//   you have put dir.lst right yourself.
//   backup-size 9600
//
// It is on the disk before the first record is rewritten and goes only after
// the rewritten list is on the disk, so a marker found later means a rewrite
// that was cut off.

std::string markerName(std::string_view listName);
// Beside the list file at `listHostPath`, found as the opens find names.
std::string markerPath(platform::HostFiles& host, std::string_view listName,
                       const std::string& listHostPath);

// The text of a marker.
std::string markerText(std::string_view listFileName, std::string_view backupName,
                       std::int64_t backupSize);

// What a marker found on the disk says.
struct MarkerFound {
  bool present = false;
  // The backup size it records; none when the marker cannot be read or makes
  // no sense (then it cannot be trusted to undo anything).
  std::optional<std::int64_t> backupSize;
};
MarkerFound readMarker(platform::HostFiles& host, const std::string& path);

// Puts the marker on the disk (written beside its name, synced, renamed into
// place, the directory synced). Raises the code of a failing step; nothing is
// rewritten then.
void writeMarker(platform::HostFiles& host, const std::string& path, std::string_view text);

// Removes the marker and makes its removal durable. Raises the code of a
// failing step.
void removeMarker(platform::HostFiles& host, const std::string& path);

}  // namespace sorting
