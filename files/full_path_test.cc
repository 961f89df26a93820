/*
 * Pins down makeFullPath's results for names typed in a fixed current directory, /home/user unless
 * a test sets another. The host is a fake, so no real folders are needed and a failing current
 * directory can be injected. Accepted names are checked by their DOS path, refused ones by the
 * raised code, and the last test looks at the host part.
 */
#include "files/full_path.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/files/files_test_support.h"

namespace files {
namespace {

using platform::HostCall;

class FullPathTest : public ::testing::Test {
 protected:
  FullPathTest() { host.setCurrentDirectory("/home/user"); }
  platform::FakeHostFiles host;
};

TEST_F(FullPathTest, AcceptedNamesAndTheirFullPaths) {
  struct Case {
    std::string name;
    std::string dosPath;
  } cases[] = {
      {"dir.lst", "C:\\HOME\\USER\\DIR.LST"},
      {"c:dir.lst", "C:\\HOME\\USER\\DIR.LST"},
      {"C:Dir.Lst", "C:\\HOME\\USER\\DIR.LST"},
      {"\\dir.lst", "C:\\DIR.LST"},
      {"c:/a/b/c.txt", "C:\\A\\B\\C.TXT"},
      {"sub\\..\\x", "C:\\HOME\\USER\\X"},
      {".\\x", "C:\\HOME\\USER\\X"},
      {"..\\x", "C:\\HOME\\X"},
      {"../../x", "C:\\X"},
      {"a\\\\b", "C:\\HOME\\USER\\A\\B"},
      {"abcdefgh.lst", "C:\\HOME\\USER\\ABCDEFGH.LST"},
      // The 8.3 cut: a dot before the 9th name character, three extension characters.
      {"abcdefghi", "C:\\HOME\\USER\\ABCDEFGH.I"},
      {"abcdefghijklmnop", "C:\\HOME\\USER\\ABCDEFGH.IJK"},
      {"abc.defgh", "C:\\HOME\\USER\\ABC.DEF"},
      {std::string(200, 'q'), "C:\\HOME\\USER\\QQQQQQQQ.QQQ"},
      {"name.", "C:\\HOME\\USER\\NAME"},
      {"dir-lst.old", "C:\\HOME\\USER\\DIR-LST.OLD"},
      // Only a to z fold; other bytes pass as they are.
      {"\x84z\xe1", "C:\\HOME\\USER\\\x84Z\xe1"},
      {"sortdir2", "C:\\HOME\\USER\\SORTDIR2"},
  };
  for (const auto& c : cases) {
    FullPath path;
    // The path is assigned inside the lambda, so a name refused by mistake is reported with its
    // code and the loop goes on.
    EXPECT_EQ(raisedCode([&] { path = makeFullPath(host, c.name); }), ErrorCode::none) << c.name;
    EXPECT_EQ(path.dosPath, c.dosPath) << c.name;
    EXPECT_FALSE(path.hasWildcard) << c.name;
  }
}

TEST_F(FullPathTest, WildcardsPassButAreMarked) {
  for (const char* name : {"*.lst", "a?c", "x\\*"}) {
    FullPath path = makeFullPath(host, name);
    EXPECT_TRUE(path.hasWildcard) << name;
  }
  // The wildcard stays in the DOS path as an ordinary character.
  EXPECT_EQ(makeFullPath(host, "*.lst").dosPath, "C:\\HOME\\USER\\*.LST");
}

TEST_F(FullPathTest, EveryRefusedCharacterGives64) {
  std::string refused = "\"+,:;<=>[]|";
  // Code 0 is among them, so the names are built as std::string, which carries a zero byte where a
  // C string would end.
  for (int code = 0; code < 32; ++code) refused += static_cast<char>(code);
  for (char c : refused) {
    std::string name = std::string("ab") + c + "d";
    EXPECT_EQ(raisedCode([&] { makeFullPath(host, name); }), ErrorCode::badFileName) << int(c);
  }
  // Also in a component that ".." removes, and in the dropped extension part.
  EXPECT_EQ(raisedCode([&] { makeFullPath(host, "a<\\..\\b"); }), ErrorCode::badFileName);
  // The cut would keep only "def", but the refused character beyond it still counts.
  EXPECT_EQ(raisedCode([&] { makeFullPath(host, "abc.defg|"); }), ErrorCode::badFileName);
}

TEST_F(FullPathTest, RefusedArrangementsGive64) {
  // Each "a\" adds two to the drive's two: 63 components give 128, and the 64th gives 130, above
  // the limit of 129.
  const std::string tooLong = [] {
    std::string name;
    for (int i = 0; i < 100; ++i) name += "a\\";
    return name;  // 200 characters, 100 components
  }();
  // The climbs fail when ".." finds no component left: from /home/user two succeed and the third
  // raises. "abcdefghi.lst" fails because the ninth character has already started the extension.
  for (const std::string& name : std::initializer_list<std::string>{
           "..\\..\\..\\x", "\\..\\x", "c:\\..", "/a/../../b", ".x", "..x", "...", "a\\.hidden",
           "a.b.c", "abcdefghi.lst", "dir..lst", "list.x.lst", "abcdefghijkl.lst", tooLong}) {
    EXPECT_EQ(raisedCode([&] { makeFullPath(host, name); }), ErrorCode::badFileName) << name;
  }
}

TEST_F(FullPathTest, LengthLimitCountsDriveAndWhatTheNameAdds) {
  std::string thirteenDirectories;
  for (int i = 0; i < 13; ++i) thirteenDirectories += "\\abcdefgh";
  // 2 + 13 * 9 + 10 = 129 characters.
  FullPath path = makeFullPath(host, thirteenDirectories + "\\abcde.xyz");
  EXPECT_EQ(path.dosPath.size(), 129u);
  // One letter more makes 130.
  EXPECT_EQ(raisedCode([&] { makeFullPath(host, thirteenDirectories + "\\abcdef.xyz"); }),
            ErrorCode::badFileName);
  // Relative names: the current directory does not count.
  host.setCurrentDirectory("/" + std::string(300, 'd') + "/" + std::string(300, 'e'));
  // "C:", the 602 characters of the current directory, and 127 the name adds.
  EXPECT_EQ(makeFullPath(host, thirteenDirectories.substr(1) + "\\abcde.xyz").dosPath.size(), 731u);
  // The current directory alone is far longer than the limit, yet a short name is accepted.
  EXPECT_EQ(raisedCode([&] { makeFullPath(host, "dir.lst"); }), ErrorCode::none);
}

TEST_F(FullPathTest, UnusualCurrentDirectoryIsTakenAsItIs) {
  // Spaces, a leading dot, several dots and a plus sign would each matter in a typed name; here
  // they are kept and only the letters are folded.
  host.setCurrentDirectory("/we ird/.hid/a.b.c.d/x+y");
  EXPECT_EQ(makeFullPath(host, "dir.lst").dosPath, "C:\\WE IRD\\.HID\\A.B.C.D\\X+Y\\DIR.LST");
  EXPECT_EQ(makeFullPath(host, "..\\dir.lst").dosPath, "C:\\WE IRD\\.HID\\A.B.C.D\\DIR.LST");
  host.setCurrentDirectory("/");
  EXPECT_EQ(makeFullPath(host, "dir.lst").dosPath, "C:\\DIR.LST");
  // The root gives no components, so the first ".." has nothing to remove.
  EXPECT_EQ(raisedCode([&] { makeFullPath(host, "..\\dir.lst"); }), ErrorCode::badFileName);
}

TEST_F(FullPathTest, OtherDrivesAndAMissingCurrentDirectoryGive68) {
  // Whatever stands before a colon in second place is taken for a drive, so "1:x" gives the
  // drive's code and not the one for a refused colon.
  for (const char* name : {"d:dir.lst", "A:\\x", "z:", "1:x"}) {
    EXPECT_EQ(raisedCode([&] { makeFullPath(host, name); }), ErrorCode::deviceUnavailable) << name;
  }
  host.failCall(HostCall::currentDirectory, HostFailure::notFound, 0, 0);
  EXPECT_EQ(raisedCode([&] { makeFullPath(host, "dir.lst"); }), ErrorCode::deviceUnavailable);
  // A name from the root does not need the current directory.
  EXPECT_EQ(makeFullPath(host, "\\dir.lst").dosPath, "C:\\DIR.LST");
}

TEST_F(FullPathTest, HostPartKeepsTypedCase) {
  FullPath path = makeFullPath(host, "Sub\\..\\..\\Work\\abcdefghij");
  // The first ".." removes the typed Sub and leaves no trace; the second removes USER from the
  // current directory and so adds one "/..".
  EXPECT_EQ(path.hostBase, "./..");
  ASSERT_EQ(path.hostComponents.size(), 2u);
  EXPECT_EQ(path.hostComponents[0], "Work");
  EXPECT_EQ(path.hostComponents[1], "abcdefgh.ij");
  EXPECT_FALSE(path.namesDirectory);
  EXPECT_TRUE(makeFullPath(host, "sub\\").namesDirectory);
  // A bare drive adds no component, which makes it a directory even without a separator.
  EXPECT_TRUE(makeFullPath(host, "c:").namesDirectory);
}

}  // namespace
}  // namespace files
