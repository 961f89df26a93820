#include "sorting/list_recovery.h"

#include <cstdint>
#include <memory>
#include <optional>

#include "errors/raise.h"
#include "files/host_error.h"
#include "files/list_record.h"
#include "sorting/backup.h"
#include "sorting/rewrite_marker.h"

namespace sorting {
namespace {

using files::FileAction;
using platform::FileAccess;
using platform::HandleResult;
using platform::HostFailure;

constexpr std::size_t kPiece = 1 << 20;

// Closes both handles whatever happens.
struct Handles {
  platform::HostFiles& host;
  int from = -1;
  int to = -1;
  ~Handles() {
    if (from >= 0) host.close(from);
    if (to >= 0) host.close(to);
  }
};

int openList(platform::HostFiles& host, const std::string& path, std::string_view listFileName) {
  HandleResult handle = host.openExisting(path, FileAccess::readWrite);
  if (handle.failure() == HostFailure::notFound) {
    handle = host.createNew(path, FileAccess::readWrite);
    if (handle.failure() == HostFailure::exists) {
      handle = host.openExisting(path, FileAccess::readWrite);
      if (handle.failure() == HostFailure::notFound) {
        errors::raiseError(base::ErrorCode::notRegularFile, {.subject = std::string(listFileName)});
      }
    }
  }
  if (!handle.ok()) files::raiseHostError(FileAction::openRecord, handle.status(), listFileName);
  return handle.value();
}

// The bytes of the backup over the list, the list cut to the backup's length.
// False when the backup ended before `size` bytes (it shrank meanwhile).
// False too when `backupFile` is given and the backup opened is another file.
// `backupShownAs` names the backup in a failure's cause.
bool putBack(platform::HostFiles& host, const std::string& backup, std::string_view backupShownAs,
             const std::string& list, std::string_view listFileName, std::int64_t size,
             std::optional<FileIdentity> backupFile = std::nullopt) {
  Handles handles{host};
  const HandleResult from =
      host.openExisting(backup, FileAccess::readOnly, platform::LinkRule::refuse);
  if (!from.ok()) files::raiseHostError(FileAction::openForReading, from.status(), backupShownAs);
  handles.from = from.value();
  if (backupFile) {
    platform::FileInfo opened;
    if (!host.handleInfo(handles.from, opened).ok() ||
        !(FileIdentity{opened.device, opened.inode} == *backupFile)) {
      return false;
    }
  }
  handles.to = openList(host, list, listFileName);
  platform::FileInfo info;
  if (host.handleInfo(handles.to, info).ok() && info.kind != platform::FileKind::regular) {
    errors::raiseError(base::ErrorCode::notRegularFile, {.subject = std::string(listFileName)});
  }
  std::unique_ptr<char[]> buffer(new char[kPiece]);
  std::int64_t position = 0;
  while (position < size) {
    const platform::CountResult got = host.read(handles.from, buffer.get(), kPiece);
    if (!got.ok()) files::raiseHostError(FileAction::read, got.status(), backupShownAs);
    if (got.value() == 0) break;
    const platform::CountResult put =
        host.writeAt(handles.to, buffer.get(), static_cast<std::size_t>(got.value()), position);
    if (!put.ok()) files::raiseHostError(FileAction::positionedWrite, put.status(), listFileName);
    if (put.value() < got.value()) {
      // The file system took only part: the disk is full.
      files::raiseHostError(FileAction::positionedWrite, HostFailure::diskFull, listFileName);
    }
    position += put.value();
  }
  if (position != size) return false;
  const platform::HostStatus cut = host.truncate(handles.to, size);
  if (!cut.ok()) files::raiseHostError(FileAction::write, cut, listFileName);
  const platform::HostStatus synced = host.sync(handles.to);
  if (!synced.ok()) {
    files::raiseHostFailure(FileAction::positionedWrite, synced,
                            "syncing " + std::string(listFileName));
  }
  return true;
}

// Whether the list at `listHostPath` can be the one the marker's rewrite left:
// the same file (where the marker says which), no shorter than the backup and
// grown at most by a partial last record made whole. A list that is gone can
// only be put back.
bool listFitsMarker(platform::HostFiles& host, const std::string& listHostPath,
                    const MarkerFound& found) {
  platform::FileInfo list;
  if (!host.pathInfo(listHostPath, list).ok()) return false;
  if (list.kind == platform::FileKind::missing) return true;
  if (found.listFile && !(FileIdentity{list.device, list.inode} == *found.listFile)) return false;
  const std::int64_t size = *found.backupSize;
  const std::int64_t recordLength = files::kRecordLength;
  const std::int64_t grown = (size + recordLength - 1) / recordLength * recordLength;
  return list.size >= size && list.size <= grown;
}

// The undoing itself, from the marker at `marker` (named `markerShownAs` in a
// message) and the backup beside it at `backup` (named `backupShownAs`).
bool undoFromMarker(platform::HostFiles& host, const std::string& marker,
                    const std::string& markerShownAs, const std::string& backup,
                    const std::string& backupShownAs, std::string_view listFileName,
                    const std::string& listHostPath) {
  const MarkerFound found = readMarker(host, marker);
  if (!found.present) return false;
  // Only a marker of this user's runs is obeyed; any other is left as it is,
  // and the list and the backup with it.
  const std::string distrust = markerDistrust(host, found, listHostPath);
  if (!distrust.empty()) {
    errors::raiseError(base::ErrorCode::markerNotTrusted, {.subject = markerShownAs + distrust});
  }

  platform::FileInfo info;
  const bool trusted =
      found.backupSize && host.linkInfo(backup, info).ok() &&
      info.kind == platform::FileKind::regular && info.size == *found.backupSize &&
      (!found.backupFile || FileIdentity{info.device, info.inode} == *found.backupFile);
  if (!trusted) {
    errors::raiseError(base::ErrorCode::backupDoesNotMatchMarker, {.subject = backupShownAs});
  }
  // A list replaced or written since the cut-off holds what its writer put
  // there: the backup does not go over it.
  if (!listFitsMarker(host, listHostPath, found)) {
    errors::raiseError(base::ErrorCode::backupDoesNotMatchMarker,
                       {.subject = std::string(listFileName)});
  }
  if (!putBack(host, backup, backupShownAs, listHostPath, listFileName, *found.backupSize,
               found.backupFile)) {
    errors::raiseError(base::ErrorCode::backupDoesNotMatchMarker, {.subject = backupShownAs});
  }
  removeMarker(host, marker);
  removeMarkerNote(host, listHostPath);
  return true;
}

// Whether the marker at `marker` is one that a rewrite of the list file at
// `listHostPath` left: a regular file that names this very file. A note that
// leads elsewhere (a copy of the list that took its notes along, a note
// written by hand) is not this list's.
bool markerNamesList(platform::HostFiles& host, const std::string& marker,
                     const std::string& listHostPath) {
  platform::FileInfo markerInfo;
  const platform::HostStatus looked = host.linkInfo(marker, markerInfo);
  if (!looked.ok()) files::raiseHostError(FileAction::openForReading, looked, marker);
  if (markerInfo.kind == platform::FileKind::missing) return false;
  if (markerInfo.kind != platform::FileKind::regular) return false;
  const MarkerFound found = readMarker(host, marker);
  platform::FileInfo list;
  return found.listFile && host.pathInfo(listHostPath, list).ok() &&
         FileIdentity{list.device, list.inode} == *found.listFile;
}

constexpr std::string_view kMarkerEnding = "-lst.mrk";
constexpr std::string_view kBackupEnding = "-lst.old";

}  // namespace

bool undoInterruptedRewrite(platform::HostFiles& host, std::string_view listName,
                            std::string_view listFileName, const std::string& listHostPath) {
  return undoFromMarker(host, markerPath(host, listName, listHostPath), markerName(listName),
                        backupPath(host, listName, listHostPath), backupName(listName),
                        listFileName, listHostPath);
}

bool undoRewriteCutOffElsewhere(platform::HostFiles& host, std::string_view listFileName,
                                const std::string& listHostPath) {
  const std::string marker = markerNotedOnList(host, listHostPath);
  if (marker.empty()) return false;
  if (marker.size() <= kMarkerEnding.size() || !marker.ends_with(kMarkerEnding) ||
      marker.front() != '/' || !markerNamesList(host, marker, listHostPath)) {
    removeMarkerNote(host, listHostPath);  // gone, or not this list's
    return false;
  }
  const std::string backup =
      marker.substr(0, marker.size() - kMarkerEnding.size()) + std::string(kBackupEnding);
  if (!undoFromMarker(host, marker, marker, backup, backup, listFileName, listHostPath)) {
    removeMarkerNote(host, listHostPath);  // the marker went: the rewrite ended
    return false;
  }
  return true;
}

void undoFailedRewrite(platform::HostFiles& host, const std::string& backupPath,
                       std::int64_t backupSize, const std::string& listHostPath,
                       std::string_view listFileName, const std::string& markerPath) noexcept {
  try {
    if (putBack(host, backupPath, backupPath, listHostPath, listFileName, backupSize)) {
      removeMarker(host, markerPath);
      removeMarkerNote(host, listHostPath);
    }
  } catch (...) {
    // The marker stays: the next run puts the list back.
  }
}

}  // namespace sorting
