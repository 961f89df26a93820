// The marker of a cut-off rewrite, as readfil5-csv looks for it: beside the
// list in any letter case, or where the list's note says, and only one that
// readfil5 would obey.

#include "app/cut_off_rewrite.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "test_support/file_bytes.h"
#include "test_support/platform/fake_host_files.h"
#include "test_support/temporary_directory.h"

namespace app {
namespace {

using platform::HostCall;
using platform::HostFailure;

constexpr const char* kMarker = "readfil5 is rewriting dir.lst in place\nbackup-size 96\n";

class CutOffRewriteTest : public ::testing::Test {
 protected:
  CutOffRewriteTest() {
    std::filesystem::create_directory(scratch.file("sub"));
    for (const char* list : {"dir.lst", "sub/dir.lst", "dir"}) {
      test_support::writeFile(scratch.file(list), std::string(96, 'a'));
    }
  }
  void putMarker(const std::string& name) { test_support::writeFile(scratch.file(name), kMarker); }

  test_support::TemporaryDirectory scratch;
  platform::FakeHostFiles host;
};

TEST_F(CutOffRewriteTest, AMarkerBesideTheListInAnyLetterCase) {
  const struct {
    const char* what;
    const char* marker;  // or none
    const char* list;
    std::function<void(platform::FakeHostFiles&)> host;
    bool cutOff;
  } cases[] = {
      {"no marker", nullptr, "dir.lst", {}, false},
      {"the marker", "dir-lst.mrk", "dir.lst", {}, true},
      {"in other letters", "DIR-LST.MRK", "dir.lst", {}, true},
      {"in the list's own directory", "sub/dir-lst.mrk", "sub/dir.lst", {}, true},
      {"in another directory", "dir-lst.mrk", "sub/dir.lst", {}, false},
      {"beside a list not named .lst", "dir-lst.mrk", "dir", {}, false},
      {"that cannot be looked at", "dir-lst.mrk", "dir.lst",
       [](auto& files) {
         files.failCall(HostCall::linkInfo, HostFailure::accessRefused, 0, 1, "dir-lst.mrk");
       },
       true},
      {"in a directory that cannot be listed", "dir-lst.mrk", "dir.lst",
       [](auto& files) { files.failCall(HostCall::listDirectory, HostFailure::accessRefused); },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.marker != nullptr) putMarker(c.marker);
    if (c.host) c.host(host);
    EXPECT_EQ(rewriteOfListWasCutOff(host, scratch.file(c.list)), c.cutOff);
    if (c.marker != nullptr) std::filesystem::remove(scratch.file(c.marker));
  }
}

// One that readfil5 would not obey says nothing about the list.
TEST_F(CutOffRewriteTest, OnlyAMarkerReadfil5WouldObey) {
  putMarker("dir-lst.mrk");
  ASSERT_EQ(::chmod(scratch.file("dir-lst.mrk").c_str(), 0666), 0);
  EXPECT_FALSE(rewriteOfListWasCutOff(host, scratch.file("dir.lst")));
  ASSERT_EQ(::chmod(scratch.file("dir-lst.mrk").c_str(), 0600), 0);
  host.alterInfo("dir-lst.mrk", [](platform::FileInfo& info) { info.owner += 4242; });
  EXPECT_FALSE(rewriteOfListWasCutOff(host, scratch.file("dir.lst")));
}

// A rewrite under another name of the list left its marker there; the list's
// note leads to it.
TEST_F(CutOffRewriteTest, TheListsNoteLeadsToAMarkerElsewhere) {
  putMarker("sub/other-lst.mrk");
  if (!host.setFileNote(scratch.file("dir.lst"), "readfil5.rewrite-marker",
                        scratch.file("sub/other-lst.mrk"))
           .ok()) {
    GTEST_SKIP() << "this file system keeps no notes";
  }
  EXPECT_TRUE(rewriteOfListWasCutOff(host, scratch.file("dir.lst")));
  std::filesystem::remove(scratch.file("sub/other-lst.mrk"));
  EXPECT_FALSE(rewriteOfListWasCutOff(host, scratch.file("dir.lst")));
}

}  // namespace
}  // namespace app
