#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace listing {

// A fresh directory under the system's temporary directory that is the current
// directory while the object lives; the earlier one is restored and the scratch
// directory removed afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

  static void writeFile(const std::string& name, std::string_view bytes);
  static std::string readFile(const std::string& name);

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace listing
