#pragma once

#include <string>
#include <vector>

namespace test_support {

// A fresh directory under the system's temporary directory for one test,
// removed with everything in it when the object goes (permissions a test took
// away are given back first). While `enter` is in force it is the process's
// current directory; the earlier one comes back at the end.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Makes it the current directory until destruction.
  void enter();
  // The names in it, sorted.
  std::vector<std::string> names() const;

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace test_support
