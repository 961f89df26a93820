/*
 * Sets a mask to learn the old one, then both joined: 0077 stays 0077, not 0022.
 */
#include "platform/files/owner_only_writes.h"

#include <sys/stat.h>

namespace platform {

OwnerOnlyWrites::OwnerOnlyWrites() : previous_(::umask(S_IWGRP | S_IWOTH)) {
  ::umask(static_cast<mode_t>(previous_) | S_IWGRP | S_IWOTH);
}

OwnerOnlyWrites::~OwnerOnlyWrites() { ::umask(static_cast<mode_t>(previous_)); }

}  // namespace platform
