#pragma once

#include <string>

#include "platform/files/host_files.h"

namespace app {

// Whether the marker of a cut-off rewrite stands beside the list file at
// `listPath` (for "music.lst" a "music-lst.mrk" in any letter case), or where
// the list file's own note says (a rewrite under another of its names): the
// list is then half rewritten until readfil5 puts it back from its backup, and
// a conversion would read or replace it in that state. Only a marker that
// readfil5 itself would obey counts (made by this user or the list's owner,
// writable by no one else): the two programs judge markers alike. One that
// cannot be read counts; a directory that cannot be listed holds none.
bool rewriteOfListWasCutOff(platform::HostFiles& host, const std::string& listPath);

}  // namespace app
