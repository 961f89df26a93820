/*
 * Gives a test its own directory and cleans up after it. The constructor makes the directory,
 * enter switches the process into it, and the destructor switches back before deleting the tree.
 */
#include "test_support/temporary_directory.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace test_support {

namespace fs = std::filesystem;

TemporaryDirectory::TemporaryDirectory() {
  std::mt19937_64 random(
      std::random_device{}() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path() / ("readfil5-test-" + std::to_string(random()));
    // False means the name was already taken, so another random one is tried.
    if (fs::create_directory(candidate)) {
      path_ = candidate.string();
      return;
    }
  }
  throw std::runtime_error("no temporary directory could be made");
}

TemporaryDirectory::~TemporaryDirectory() {
  // Passing an error code keeps these filesystem calls from throwing their errors out of the
  // destructor.
  std::error_code ignored;
  if (!previous_.empty()) fs::current_path(previous_, ignored);
  // A test may have taken permissions away; give them back so all can go.
  for (auto it = fs::recursive_directory_iterator(
           path_, fs::directory_options::skip_permission_denied, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored)) {
      // This has to happen before the increment, which is when the iterator opens the directory to
      // descend into it.
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path_, ignored);
}

void TemporaryDirectory::enter() {
  // Only the first call records the directory to return to; a second would otherwise store path_
  // itself.
  if (previous_.empty()) previous_ = fs::current_path().string();
  fs::current_path(path_);
}

std::vector<std::string> TemporaryDirectory::names() const {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(path_)) {
    found.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace test_support
