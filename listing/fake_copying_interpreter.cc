/*
 * Matches the backup command by its exact text, so that any other spelling is merely recorded,
 * drops copy errors and returns a default outcome on every path.
 */
#include "listing/fake_copying_interpreter.h"

#include <filesystem>

namespace listing {

sorting::CommandOutcome FakeCopyingInterpreter::run(std::string_view commandText) {
  commands.emplace_back(commandText);
  if (commandText != "copy dir dir.old >nul") return {};
  std::error_code ignored;
  if (!std::filesystem::is_regular_file("dir", ignored)) return {};
  std::filesystem::copy_file("dir", "dir.old", std::filesystem::copy_options::overwrite_existing,
                             ignored);
  return {};
}

}  // namespace listing
