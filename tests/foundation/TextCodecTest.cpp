// The file boundary's text rule: UTF-8 kept, anything else decoded as a whole from the ANSI code
// page, and written back to the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/TextCodec.h"
#include "foundation/XmlDocument.h"
#include "platform/profile/Profile.h"
#include "tests/common/TempConfigHome.h"

using namespace textcodec;

namespace {

TEST(TextCodec, ValidUtf8IsKeptAndAnythingElseIsDecodedAsAWhole) {
  struct Case {
    const char* name;
    std::string in, out;
    int codePage;
  } cases[] = {
      {"ascii", "<a>x</a>", "<a>x</a>", kUtf8CodePage},
      {"utf-8", "caf\xC3\xA9 \xE6\x97\xA5", "caf\xC3\xA9 \xE6\x97\xA5", kUtf8CodePage},
      {"1252 accents", "\xE9, \xE8, \xE0, \xE7", "\xC3\xA9, \xC3\xA8, \xC3\xA0, \xC3\xA7", 1252},
      {"1252 upper range", "\x80\x8A\x9F", "\xE2\x82\xAC\xC5\xA0\xC5\xB8", 1252},
      // C3 A9 alone would be UTF-8 "é", but the file is not UTF-8: the author wrote "Ã©".
      {"1252 that looks like UTF-8", "\xC3\xA9 \xE9", "\xC3\x83\xC2\xA9 \xC3\xA9", 1252},
      {"overlong slash", "\xC0\xAF", "\xC3\x80\xC2\xAF", 1252},
      {"encoded surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC", 1252},
      {"truncated sequence", "a\xE6\x97", "a\xC3\xA6\xE2\x80\x94", 1252},
      // A byte-order mark is a mark: the bytes after it are decoded, the mark stays as it was.
      {"mark, utf-8", "\xEF\xBB\xBF<a>\xC3\xA9</a>", "\xEF\xBB\xBF<a>\xC3\xA9</a>", kUtf8CodePage},
      {"mark, 1252", "\xEF\xBB\xBF<a>\xE9</a>", "\xEF\xBB\xBF<a>\xC3\xA9</a>", 1252},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(DecodeFileText(text, 1252), c.codePage) << c.name;
    EXPECT_EQ(text, c.out) << c.name;
    EXPECT_TRUE(IsValidUtf8(text)) << c.name;
    // And it is written back to the same bytes.
    ASSERT_TRUE(EncodeFileText(text, c.codePage)) << c.name;
    EXPECT_EQ(text, c.in) << c.name;
  }
}

TEST(TextCodec, EveryWindows1252ByteComesBackUnchanged) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += char(b);
  std::string text = all;
  ASSERT_EQ(DecodeFileText(text, 1252), 1252);
  // The five bytes the code page leaves undefined still decode to something, as on Windows.
  EXPECT_NE(text.find("\xC2\x81"), std::string::npos);
  ASSERT_TRUE(EncodeFileText(text, 1252));
  EXPECT_EQ(text, all);
}

TEST(TextCodec, TextTheCodePageCannotHoldIsNotEncoded) {
  std::string text = "\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC";  // é 日本
  EXPECT_FALSE(EncodeFileText(text, 1252));
  EXPECT_EQ(text, "\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_TRUE(EncodeFileText(text, kUtf8CodePage));
  EXPECT_EQ(text, "\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC");
  std::string broken = "\xE9";
  EXPECT_FALSE(EncodeFileText(broken, 1252));

  // Other code pages go through the system's converters: Windows-1251 holds Cyrillic.
  std::string cyrillic = "\xD0\x96";  // Ж
  ASSERT_TRUE(EncodeFileText(cyrillic, 1251));
  EXPECT_EQ(cyrillic, "\xC6");
  EXPECT_EQ(DecodeFileText(cyrillic, 1251), 1251);
  EXPECT_EQ(cyrillic, "\xD0\x96");
  std::string accent = "\xC3\xA9";
  EXPECT_FALSE(EncodeFileText(accent, 1251));
}

TEST(TextCodec, Utf16SurrogatesPairOrBecomeReplacementCharacters) {
  struct Case {
    std::u16string units;
    std::string utf8;
  } cases[] = {
      {u"A\u00E9", "A\xC3\xA9"},
      {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
      {{0xD83D, u'x'}, "\xEF\xBF\xBDx"},
      {{0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {{u'a', 0xD800}, "a\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    std::string bytes;
    for (char16_t u : c.units) bytes += char(u & 0xFF), bytes += char(u >> 8);
    EXPECT_EQ(Utf16LeToUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), c.units.size()),
              c.utf8);
  }
}

class TextCodecSetting : public kwtest::TempConfigHome {};

TEST_F(TextCodecSetting, TheCodePageComesFromTheSettingForFilesAndDisplay) {
  EXPECT_EQ(GetAnsiCodePage(), 1252);
  EXPECT_EQ(DisplayText("caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(DisplayText("caf\xC3\xA9"), "caf\xC3\xA9");
  EXPECT_TRUE(platform::profile::WriteInt("Settings", "RuntimeCodePage", 1251));
  EXPECT_EQ(GetAnsiCodePage(), 1251);
  EXPECT_EQ(DisplayText("\xC6"), "\xD0\x96");
  EXPECT_TRUE(platform::profile::WriteInt("Settings", "RuntimeCodePage", 0));
  EXPECT_EQ(GetAnsiCodePage(), 1252);

  // An XML file read through the codec: its code page is reported, its text is UTF-8, and a
  // file the parser refuses still fails.
  const std::string path = Dir() + "/x.xml";
  std::ofstream(path, std::ios::binary) << "<r>caf\xE9</r>";
  CXmlDocument doc;
  int codePage = 0;
  ASSERT_TRUE(LoadXmlFile(path, doc, &codePage));
  EXPECT_EQ(codePage, 1252);
  EXPECT_EQ(doc.FindElementData("r"), "caf\xC3\xA9");
  ASSERT_TRUE(doc.LoadFromFile(path));
  EXPECT_EQ(doc.FindElementData("r"), "caf\xC3\xA9");
  std::ofstream(path, std::ios::binary) << "<r>caf\xE9</x>";
  EXPECT_FALSE(LoadXmlFile(path, doc, &codePage));
  EXPECT_FALSE(LoadXmlFile(Dir() + "/missing.xml", doc, &codePage));
}

}  // namespace
