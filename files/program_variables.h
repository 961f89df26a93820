#pragma once

#include <cstdint>
#include <string>

#include "files/list_record.h"

namespace files {

// The variables that live for the whole run and that the steps hand on to each
// other through the program: a resume after a failure keeps them all.
struct ProgramVariables {
  std::string listName;      // the typed list name, or "dir"
  std::string listFileName;  // listName + ".lst"
  ListRecord workRecord{};
  ListRecord rebuildRecord{};
  std::int64_t recordIndex = 0;  // left at the rewritten records + 1 by the rebuild
  std::int64_t savedCount = 0;   // recordIndex as the print offer found it
};

}  // namespace files
