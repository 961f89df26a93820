#pragma once

#include <string>

#include "platform/files/host_files.h"

namespace files {

// Whether the two host paths name regular files that hold the same bytes. A
// symbolic link in the last component of either, or a failure to open or read
// either one, counts as not the same: the answer is yes only when it is known.
bool holdTheSameBytes(platform::HostFiles& host, const std::string& first,
                      const std::string& second);

}  // namespace files
