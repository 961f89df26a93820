#pragma once
// For the whole-program tests that run a program as another user.

#include <filesystem>
#include <string>

namespace whole_program {

// Copies `program` into a folder "program" of `scratch` that every user may
// enter, and lets every user through `scratch`; gives the copy's path. The
// other user reaches the copy wherever the build lies, a clone inside a home
// folder of mode 700 too.
inline std::string copyOthersMayReach(const std::filesystem::path& program,
                                      const std::filesystem::path& scratch) {
  namespace fs = std::filesystem;
  const fs::path folder = scratch / "program";
  fs::create_directories(folder);
  const fs::path copy = folder / program.filename();
  fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
  const fs::perms readAndRun = fs::perms::owner_all | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read |
                               fs::perms::others_exec;
  fs::permissions(folder, readAndRun);
  fs::permissions(copy, readAndRun);
  fs::permissions(scratch, fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
  return copy.string();
}

}  // namespace whole_program
