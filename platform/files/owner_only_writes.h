#pragma once

namespace platform {

// While one of these lives, files that this process or a child it starts
// creates are writable by their owner only (the file creation mask withholds
// write permission from the group and from others, on top of what it already
// withholds); at its end the mask is as it was. For the sort filter's output,
// which the command makes itself.
class OwnerOnlyWrites {
 public:
  OwnerOnlyWrites();
  ~OwnerOnlyWrites();
  OwnerOnlyWrites(const OwnerOnlyWrites&) = delete;
  OwnerOnlyWrites& operator=(const OwnerOnlyWrites&) = delete;

 private:
  unsigned previous_;
};

}  // namespace platform
