#pragma once

#include <string_view>

#include "files/open_file_table.h"
#include "platform/files/host_files.h"
#include "steps/run_state.h"

namespace listing {

// The DIR file is never rewritten in place: the listing goes into a new file
// beside "dir", named "dir.readfil5-new" ("dir.readfil5-new-2" and so on when
// that name is taken), which takes the place of "dir" only once the listing is
// complete and on the disk. Whatever cuts a listing off, "dir" is the last
// complete listing, and the copy to "dir.old" never copies half a one.

// Whether `name` is one the new DIR file may get.
bool isNewDirFileName(std::string_view name);

// Opens the new DIR file under `number` as text output, standing for "dir":
// its full path is that of "dir", so every other open of "dir" is refused as
// an open of the same file. The opens' failures are those of opening "dir"
// for writing: an earlier "dir" is opened for writing first (and left as it
// is), so that a read-only "dir", a directory or a device in its place fails
// as it would; creating the new file fails as creating "dir" would. The new
// file is readable and writable by its owner only while it is written; it
// takes the access (HostFiles::setPermissions) of the earlier "dir", or of
// the list file the listing is made of (open as the record file
// `listNumber`) when there is none, as it takes the place of "dir".
void openNewDirFile(files::OpenFileTable& table, steps::RunState& run, files::FileNumber number,
                    files::FileNumber listNumber);

// Closes all files (the new DIR file among them, writing out its buffer)
// and puts the complete new DIR file in the place of "dir": it is given its
// access, its bytes and the copy in "dir.old" are made durable first,
// then it is renamed over "dir" and the directory made durable. Without a new
// DIR file pending this only closes all files. Raises the code of a failing
// step; "dir" is then the earlier listing.
void putNewDirFileInPlace(files::OpenFileTable& table, steps::RunState& run);

// Removes the run's new DIR file when one is pending: the listing it held was
// not completed. For after the files have been closed. Raises nothing.
void discardNewDirFile(platform::HostFiles& host, steps::RunState& run) noexcept;

// Removes what runs cut off before their listing was in place left beside
// "dir" at `dirHostPath`: files of a new DIR file's name that are regular,
// have one name, were made by this user, hold nothing or the start of a
// listing, and that no run still holds locked. Anything else of such a name is
// left alone. Raises nothing.
void removeLeftoverDirFiles(platform::HostFiles& host, const std::string& dirHostPath) noexcept;

// Removes what runs that were cut off left beside "dir": new DIR files that
// never took its place (as removeLeftoverDirFiles does) and copies to
// "dir.old" that never took the place of the earlier one
// (files::removeCutOffCopies). "dir" and "dir.old" stay as they are. For every
// complete run, whether it writes a listing or not. Raises nothing.
void removeCutOffListings(platform::HostFiles& host) noexcept;

}  // namespace listing
