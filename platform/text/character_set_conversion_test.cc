#include "platform/text/character_set_conversion.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace platform {
namespace {

TEST(CharacterSetConversion, ConvertsWhatBothSetsHave) {
  CharacterSetConversion toCodePage("WINDOWS-1252", "IBM437");
  EXPECT_EQ(toCodePage.convert("Caf\xE9 \xFC"), "Caf\x82 \x81");
  EXPECT_EQ(toCodePage.convert(""), "");
  // The descriptor is used again and again.
  EXPECT_EQ(toCodePage.convert(std::string("\0\x01\x7F", 3)), std::string("\0\x01\x7F", 3));
  CharacterSetConversion toUtf8("IBM437", "UTF-8");
  EXPECT_EQ(toUtf8.convert("\xC9\xCD\xBB"), "╔═╗");
  // Longer than the room first made: each byte becomes three.
  EXPECT_EQ(toUtf8.convert(std::string(1000, '\xCD')).value().size(), 3000u);
}

TEST(CharacterSetConversion, NothingIsReplacedOrLeftOut) {
  CharacterSetConversion toCodePage("WINDOWS-1252", "IBM437");
  EXPECT_EQ(toCodePage.convert("price \x80"), std::nullopt);  // € is not in code page 437
  EXPECT_EQ(toCodePage.convert("\x81"), std::nullopt);        // no character of Windows-1252
  EXPECT_EQ(toCodePage.convert("ok"), "ok");                  // and the next text is whole again
  CharacterSetConversion fromUtf8("UTF-8", "ISO-8859-1");
  EXPECT_EQ(fromUtf8.convert("\xC3"), std::nullopt);  // a sequence cut short
  EXPECT_EQ(fromUtf8.convert("\xE2\x82\xAC"), std::nullopt);
}

TEST(CharacterSetConversion, AnUnknownSetIsRefusedByName) {
  try {
    CharacterSetConversion conversion("NO-SUCH-SET", "UTF-8");
    ADD_FAILURE() << "not refused";
  } catch (const std::runtime_error& failure) {
    EXPECT_STREQ(failure.what(), "this system's iconv cannot convert NO-SUCH-SET to UTF-8");
  }
}

}  // namespace
}  // namespace platform
