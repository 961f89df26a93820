/*
 * Sets up the surroundings the listing tests run in and builds their list files. The DIR backup
 * works on relative names, so it relies on the constructor having entered the scratch directory.
 */
#include "test_support/listing/listing_test_support.h"

#include <algorithm>
#include <filesystem>

#include "test_support/list_records.h"

namespace listing {

ListingWorld::ListingWorld() {
  directory.enter();
  console.clearScreen();
  console.resetTextWindow();
}

void ListingWorld::copyDirBackup(std::string_view commandText) {
  // The text must match exactly; another command does nothing.
  if (commandText != "copy dir dir.old >nul") return;
  std::error_code ignored;
  if (!std::filesystem::is_regular_file("dir", ignored)) return;
  // An older dir.old is replaced, and a failed copy goes unreported.
  std::filesystem::copy_file("dir", "dir.old", std::filesystem::copy_options::overwrite_existing,
                             ignored);
}

std::string ListingWorld::keyOf(std::string_view text) {
  std::string key(text.substr(0, 36));
  key.resize(36, ' ');
  return key;
}

std::string ListingWorld::listBytes(const std::vector<std::string>& keys) {
  std::string bytes;
  bytes.reserve(keys.size() * 96);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string field = "RECORD " + std::to_string(i + 1);
    bytes += test_support::listRecord(field, field, keys[i]);
  }
  return bytes;
}

}  // namespace listing
