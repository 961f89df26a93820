#include "files/host_name.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "files/files_test_support.h"

namespace files {
namespace {

class HostNameTest : public FilesTest {};

TEST_F(HostNameTest, HostPathForFindsExistingComponentsAndKeepsMissingOnes) {
  std::filesystem::create_directories(directory.file("Lists/Old"));
  writeFile("Lists/Old/My-Long-List-lst.old", "");
  writeFile("both", "");
  writeFile("BOTH", "");
  writeFile("Both", "");
  struct Case {
    const char* name;
    std::string path;
  } cases[] = {
      {"lists\\OLD\\my-long-list-lst.old", "Lists/Old/My-Long-List-lst.old"},
      {"c:lists/old/new-name-lst.old", "Lists/Old/new-name-lst.old"},
      {"LISTS\\missing\\Deeper", "Lists/missing/Deeper"},
      {"both", "both"},
      {"BOTH", "BOTH"},
      {"bOTH", "BOTH"},  // no exact match: the first in byte order
      {"", "."},
      {".\\lists", "./Lists"},
  };
  for (const auto& c : cases) EXPECT_EQ(hostPathFor(host, c.name), c.path) << c.name;
  EXPECT_EQ(hostPathFor(host, directory.path() + "\\LISTS"), directory.path() + "/Lists");
}

TEST_F(HostNameTest, ResolveReportsAMissingDirectoryOnTheWay) {
  std::filesystem::create_directories(directory.file("Work"));
  HostPath found = resolveHostPath(host, makeFullPath(host, "work\\sortdir"));
  EXPECT_EQ(found.path, "./Work/sortdir");
  EXPECT_FALSE(found.directoryMissing);
  HostPath missing = resolveHostPath(host, makeFullPath(host, "work\\no\\sortdir"));
  EXPECT_EQ(missing.path, "./Work/no/sortdir");
  EXPECT_TRUE(missing.directoryMissing);
}

}  // namespace
}  // namespace files
