#pragma once

namespace platform {

// While one of these lives, files that this process or a child it starts
// creates are readable and writable by their owner only (the file creation
// mask withholds every permission from the group and from others, on top of
// what it already withholds); at its end the mask is as it was. For the sort
// filter's output, which the command makes itself.
class OwnerOnlyFiles {
 public:
  OwnerOnlyFiles();
  ~OwnerOnlyFiles();
  OwnerOnlyFiles(const OwnerOnlyFiles&) = delete;
  OwnerOnlyFiles& operator=(const OwnerOnlyFiles&) = delete;

 private:
  unsigned previous_;
};

}  // namespace platform
