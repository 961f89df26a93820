#pragma once

#include <string>

#include "app/dir_file_access.h"

namespace app {

// The editor readfil5-dir starts: $VISUAL, else $EDITOR (either may hold
// arguments: it is a shell command), else the first of sensible-editor,
// editor and vi found on PATH.
std::string editorCommand();

// What `readfil5-dir edit` came to, for the message and the exit status.
struct EditOutcome {
  int status = 0;
  std::string message;  // for standard error, ended by a line feed; or empty
};

// `readfil5-dir edit`: the DIR file as UTF-8 text (dirfile::editableText) in
// a private temporary file, opened in the editor; what the editor saved put
// back in code page 437 (dirfile::editedDirBytes) and the DIR file replaced
// whole with it (written beside it, on the disk, renamed over it), keeping
// its permissions. Nothing is written when the editor fails or nothing
// changed. A character that code page 437 lacks, or a DIR file that another
// file (a new listing) took the place of while the editor was open, is
// refused: the DIR file stays as it is and the edited text is kept, its file
// named in the message. Throws FileFailure when the DIR file may not be
// replaced (before the editor starts).
EditOutcome editDir(OpenDirFile& file, platform::HostFiles& host);

}  // namespace app
