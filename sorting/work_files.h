#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "files/open_file_table.h"

namespace sorting {

// The temporary files through which a sort passes the list, in the current
// directory.
inline constexpr std::array<std::string_view, 4> kWorkFileNames = {"sortdir", "sortdir2",
                                                                   "sortdir3", "sortdir4"};

// Deletes those of the four work files that exist as ordinary files;
// directories and other kinds of file of those names are passed over, and no
// other file is touched. Raises fileNotFound when none of them exists (nothing
// is deleted), fileAlreadyOpen when one is still open, pathFileAccessError when
// a deletion is refused for access and fileNotFound when it is refused
// otherwise; the work stops at the first failure and what was deleted before it
// stays deleted.
void deleteWorkFiles(files::OpenFileTable& table);

// Deletes a work file that an earlier run left, in every spelling of its
// letters, so that only this run can make it again. A symbolic link, a pipe or
// a device of that name is refused with notRegularFile and left in place; a
// directory is left for the open to refuse. One of another user's that the
// host does not let this user delete is refused with workFileNotOwn, naming
// it and its owner, and left in place; other deletion failures raise as
// deleteFile says.
void removeStaleWorkFile(files::OpenFileTable& table, std::string_view name);

// The same for all four work files, before a sort reads or writes anything.
void removeStaleWorkFiles(files::OpenFileTable& table);

// The work files this run made, each as it was right after it was made
// (which file it is, and whose), so that a run that ends before its sort is
// complete, however it ends, removes them, and only them: a file put in the
// place of one since, or one of another user's, stays.
class WorkFilesMade {
 public:
  // Notes the work file `name` as this run's own, as the host finds it now:
  // right after this run created it (or its command did). Nothing is noted
  // when there is no regular file of this user under that name.
  void note(files::OpenFileTable& table, std::string_view name) noexcept;
  // Removes those of the noted files that are still there as they were noted,
  // and forgets them all. Never raises: it runs at the end of the program.
  void removeAll(files::OpenFileTable& table) noexcept;
  void forget() { made_.clear(); }

 private:
  struct Made {
    std::string_view name;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
  };
  std::vector<Made> made_;
};

}  // namespace sorting
