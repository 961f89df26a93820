#include "files/host_name.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support/files/files_test_support.h"

namespace files {
namespace {

class HostNameTest : public FilesTest {};

// The one resolution: the name rules first (8.3 cut, "." and ".." taken as
// text), then each component found without regard to letter case, an exact
// spelling preferred, missing ones kept as typed.
TEST_F(HostNameTest, ResolveNameAppliesTheNameRulesThenFindsEachComponent) {
  std::filesystem::create_directories(directory.file("Lists/Old"));
  std::filesystem::create_directories(directory.file("abcdefgh.ijk"));
  std::filesystem::create_directories(directory.file("abc.def"));
  writeFile("both", "");
  writeFile("BOTH", "");
  writeFile("Both", "");
  writeFile("caf\xC3\xA9", "");
  writeFile("caf\xC3\xA9.lst", "");
  writeFile("m\x81ller", "");
  writeFile("m\xC3\xBCller", "");
  struct Case {
    const char* name;
    std::string path;
  } cases[] = {
      {"lists\\OLD\\my-list", "./Lists/Old/my-list"},
      {"c:lists/old/new.lst", "./Lists/Old/new.lst"},
      {"zz/../lists", "./Lists"},
      {"abcdefghijk/x.lst", "./abcdefgh.ijk/x.lst"},
      {"abc.defgh/x.lst", "./abc.def/x.lst"},
      {"lists./x.lst", "./Lists/x.lst"},
      {"both", "./both"},
      {"BOTH", "./BOTH"},
      {"bOTH", "./BOTH"},  // no exact match: the first in byte order
      // Typed on a UTF-8 terminal, é is code 130; the file was named in UTF-8.
      {"caf\x82", "./caf\xC3\xA9"},
      {"CAF\x82.LST", "./caf\xC3\xA9.lst"},
      {"caf\xC3\xA9.lst", "./caf\xC3\xA9.lst"},  // the UTF-8 bytes themselves
      {"m\x81ller", "./m\x81ller"},              // an exact spelling comes first
      {"\x9A"
       "ber",
       "./\x9A"
       "ber"},  // none that reads so: as typed
  };
  for (const auto& c : cases) EXPECT_EQ(resolveName(host, c.name).hostPath, c.path) << c.name;
}

// A folder part is the folder of that whole name, then of that cut name, each
// letter case aside; else the one folder whose own name the rules cut to the
// same short form. Files of that short form are no folders.
TEST_F(HostNameTest, FoldersAreFoundHoweverLongTheirNames) {
  for (const char* folder :
       {"Documents", "My Lists", "address-lists-2026", "Old Lists 2024", "projects.2026",
        "caf\xC3\xA9-listes", "abcdefgh.ijk", "abcdefghijk", "twins-one", "twins-two"}) {
    std::filesystem::create_directories(directory.file(folder));
  }
  writeFile("Old Lists 2025", "");  // a file: OLD LIST.S 2, but no folder
  struct Case {
    const char* name;
    std::string path;
  } cases[] = {
      {"Documents/people.lst", "./Documents/people.lst"},
      {"documents/people.lst", "./Documents/people.lst"},
      {"document.s/people.lst", "./Documents/people.lst"},
      {"My Lists/people.lst", "./My Lists/people.lst"},
      {"ADDRESS-LISTS-2026\\people.lst", "./address-lists-2026/people.lst"},
      {"address-.lis/people.lst", "./address-lists-2026/people.lst"},
      {"old lists 2024/x", "./Old Lists 2024/x"},
      {"Old List.s 2/x", "./Old Lists 2024/x"},
      {"PROJECTS.2026/x", "./projects.2026/x"},
      {"projects.202/x", "./projects.2026/x"},
      // Typed on a UTF-8 terminal, é is code 130; the folder is named in UTF-8.
      {"caf\x82-listes/x", "./caf\xC3\xA9-listes/x"},
      // The whole name first: each of two folders of one short form is reached
      // by its own name.
      {"abcdefghijk/x", "./abcdefghijk/x"},
      {"abcdefgh.ijk/x", "./abcdefgh.ijk/x"},
      {"twins-two/x", "./twins-two/x"},
      {"TWINS-ONE/x", "./twins-one/x"},
  };
  for (const auto& c : cases) {
    std::string path;
    EXPECT_EQ(raisedCode([&] { path = resolveName(host, c.name).hostPath; }), ErrorCode::none)
        << c.name;
    EXPECT_EQ(path, c.path) << c.name;
  }
  // The shown name is the name as typed, its folders whole.
  EXPECT_EQ(shownName(makeFullPath(host, "My Lists/../Documents/people.lst")),
            "Documents/people.lst");
}

// Two folders of the short form typed: the name is refused, naming both.
TEST_F(HostNameTest, TwoFoldersOfOneShortFormMakeTheNameAmbiguous) {
  for (const char* folder : {"address-lists-2026", "Address-lists-2025", "twins-b"}) {
    std::filesystem::create_directories(directory.file(folder));
  }
  for (const char* name : {"address-lists/people.lst", "ADDRESS-.LIS/people.lst"}) {
    try {
      resolveName(host, name);
      ADD_FAILURE() << name << " was not refused";
    } catch (const errors::RaisedError& error) {
      EXPECT_EQ(error.code, ErrorCode::ambiguousFolder);
      const std::string part(name, std::string_view(name).find('/'));
      EXPECT_EQ(error.subject, part + " may be Address-lists-2025 or address-lists-2026");
      EXPECT_EQ(error.cause.operation,
                "finding " + part +
                    "/people.lst: the folders Address-lists-2025 and address-lists-2026 both "
                    "have the short name ADDRESS-.LIS; type the folder's whole name");
    }
  }
}

TEST_F(HostNameTest, ResolveNameRefusesWhatTheOpensRefuse) {
  struct Case {
    const char* name;
    ErrorCode code;
  } cases[] = {
      {"d:x.lst", ErrorCode::deviceUnavailable},
      {"a+b.lst", ErrorCode::badFileName},
      {"x*.lst", ErrorCode::badFileName},
      {"my.list.lst", ErrorCode::badFileName},
      {"..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\x", ErrorCode::badFileName},
      {"nodir\\x.lst", ErrorCode::pathNotFound},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(raisedCode([&] { resolveName(host, c.name); }), c.code) << c.name;
  }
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

TEST_F(HostNameTest, BesideAResolvedFileNamesAreFoundAsTheOpensFindThem) {
  std::filesystem::create_directories(directory.file("Lists"));
  writeFile("Lists/MUSIC-LST.OLD", "");
  EXPECT_EQ(pathBeside(host, "./Lists/music.lst", "music-lst.old"), "./Lists/MUSIC-LST.OLD");
  EXPECT_EQ(pathBeside(host, "./Lists/music.lst", "new-lst.old"), "./Lists/new-lst.old");
  EXPECT_EQ(pathBeside(host, "/x.lst", "x-lst.old"), "/x-lst.old");
  // Beside a list named in UTF-8, the typed codes of a new name become UTF-8
  // too; UTF-8 typed as such, and names beside other lists, stay as typed.
  EXPECT_EQ(pathBeside(host, "./caf\xC3\xA9.lst", "caf\x82-lst.old"), "./caf\xC3\xA9-lst.old");
  EXPECT_EQ(pathBeside(host, "./caf\xC3\xA9.lst", "caf\xC3\xA9-lst.old"), "./caf\xC3\xA9-lst.old");
  EXPECT_EQ(pathBeside(host, "./caf\x82.lst", "caf\x82-lst.old"), "./caf\x82-lst.old");
  writeFile("caf\x82-lst.mrk", "");
  EXPECT_EQ(pathBeside(host, "./caf\xC3\xA9.lst", "caf\x82-lst.mrk"), "./caf\x82-lst.mrk");
  EXPECT_EQ(lastComponent("c:lists\\sub/music"), "music");
  EXPECT_EQ(lastComponent("c:dir"), "dir");
  EXPECT_EQ(directoryOf("./Lists/music.lst"), "./Lists");
  EXPECT_EQ(directoryOf("/x"), "/");
}

}  // namespace
}  // namespace files
