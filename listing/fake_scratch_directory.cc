/*
 * Moves the whole process into a new, randomly named directory and back again, so that the
 * relative names given to writeFile and readFile land there while the object lives.
 */
#include "listing/fake_scratch_directory.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace listing {

ScratchDirectory::ScratchDirectory() : previous_(std::filesystem::current_path()) {
  std::mt19937_64 random(
      std::random_device{}() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate =
        std::filesystem::temp_directory_path() / ("readfil5-listing-" + std::to_string(random()));
    // False means that the name is already taken, so another is drawn; other failures throw at
    // once. The destructor therefore deletes only a directory made here.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      std::filesystem::current_path(path_);
      return;
    }
  }
  throw std::runtime_error("no scratch directory could be made");
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // Leaves the directory before removing it, since some systems refuse to delete the current one.
  // The error_code forms keep the destructor from throwing.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::writeFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ScratchDirectory::readFile(const std::string& name) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace listing
