/*
 * Narrows the process's file creation mask: umask tells the old mask only by setting one, hence
 * two calls.
 */
#include "platform/files/owner_only_files.h"

#include <sys/stat.h>

namespace platform {

namespace {
constexpr mode_t kGroupAndOthers = S_IRWXG | S_IRWXO;
}  // namespace

OwnerOnlyFiles::OwnerOnlyFiles() : previous_(::umask(kGroupAndOthers)) {
  ::umask(static_cast<mode_t>(previous_) | kGroupAndOthers);
}

OwnerOnlyFiles::~OwnerOnlyFiles() { ::umask(static_cast<mode_t>(previous_)); }

}  // namespace platform
