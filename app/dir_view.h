#pragma once

#include "app/dir_file_access.h"

namespace app {

// `readfil5-dir view`: the DIR file as UTF-8 text (dirfile::DirTextView). On
// a terminal it goes through the user's pager, as git does: $PAGER, else
// less, with LESS=FRX and LV=-c where those are not set; a $PAGER of "" or
// "cat" means none. Otherwise it goes to standard output, a write it
// refuses throwing FileFailure.
void viewDir(OpenDirFile& file, platform::HostFiles& host);

}  // namespace app
