/*
 * Exercises the font list that CFontManager collects: how faces and styles become files, numbered
 * stored names and archive entries, and how a folder scan finds a face. The free functions that
 * read TrueType names and registry strings are tested alongside. Messages go to a scripted prompt,
 * so the tests can count and compare them. Tests that need real font data start from the installed
 * DejaVu Sans and are skipped without it.
 */
#include "objects/FontManager.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "FontFixtures.h"
#include "platform/framework/Archive.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Registry.h"
#include "tests/common/TempConfigHome.h"

namespace fs = std::filesystem;

namespace {

class FontManager : public kwtest::TempConfigHome {
 protected:
  // Must be declared before scoped, which refers to it and has to be destroyed first.
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
};

TEST_F(FontManager, AddFontNumbersStoredNamesAndKeepsOneEntryPerFaceAndStyle) {
  KW_REQUIRE_DEJAVU();
  CFontManager manager;
  manager.AddFont("DejaVu Sans", "Bold");
  // The same face and style in other letter case adds no entry, and neither do the empty names
  // below, so four calls leave two fonts.
  manager.AddFont("dejavu sans", "BOLD");
  manager.AddFont("DejaVu Sans", "Regular");  // no such style: the face alone
  manager.AddFont("", "");
  ASSERT_EQ(2, manager.GetCount());
  EXPECT_EQ("DejaVuSans-Bold.ttf", fs::path(manager.Fonts[0]->FontFile).filename());
  EXPECT_EQ("font1.dat", manager.Fonts[0]->StoredName);
  EXPECT_EQ("Bold", manager.Fonts[0]->Style);
  EXPECT_EQ(dejaVu, manager.Fonts[1]->FontFile);
  EXPECT_EQ("font2.dat", manager.Fonts[1]->StoredName);
  EXPECT_EQ(3, manager.NextNumber);
  EXPECT_EQ(1, manager.Contains("DEJAVU SANS", "regular"));

  // Just the first %d takes the number and %% becomes a single percent sign, while %s and the
  // second %d stay as text. The third font therefore gets "%s%_3_%d.ttf".
  manager.SetNamePattern("%s%%_%d_%d.ttf");
  manager.AddFont("DejaVu Sans", "Oblique");
  EXPECT_EQ("%s%_3_%d.ttf", manager.Fonts[2]->StoredName);

  platform::Archive out;
  manager.Serialize(out);
  platform::Archive in(out.GetBuffer());
  CFontManager back;
  // Serialize works in both directions; the archive built from a buffer makes it load.
  back.Serialize(in);
  ASSERT_TRUE(in.IsOk());
  ASSERT_EQ(3, back.GetCount());
  EXPECT_EQ(manager.Fonts[1]->FontFile, back.Fonts[1]->FontFile);
  EXPECT_EQ("Oblique", back.Fonts[2]->Style);

  manager.RemoveAll();
  EXPECT_EQ(0, manager.GetCount());
  // Clearing the list also restarts the numbering, which stood past 3 by now.
  EXPECT_EQ(1, manager.NextNumber);
}

TEST_F(FontManager, UnfindableFaceIsWarnedAboutOnce) {
  CFontManager manager;
  // Replaces the folders to search with the test's own, which holds no fonts.
  manager.FontsFolders = {Dir()};
  manager.AddFont("No Such Face Kw", "");
  // Neither the other letter case nor the added style brings a second message, because a failure
  // is remembered by face name alone.
  manager.AddFont("no such face kw", "Bold");
  EXPECT_EQ(0, manager.GetCount());
  ASSERT_EQ(1u, prompt.messages.size());
  EXPECT_EQ("Could not determine the file name for the following font:\nNo Such Face Kw",
            prompt.messages[0].text);
  EXPECT_EQ("Build Error", prompt.messages[0].caption);
  EXPECT_EQ(platform::MessageIcon::Warning, prompt.messages[0].icon);
  EXPECT_EQ(1, manager.IsFailedFont("NO SUCH FACE KW"));
}

TEST_F(FontManager, ScanFindsFamilyNamesFirstThenAnyName) {
  KW_REQUIRE_DEJAVU();
  const std::string withMac = Dir() + "/a.ttf";
  const std::string windowsOnly = Dir() + "/b.TTF";
  const std::string notTtf = Dir() + "/c.otf";
  ASSERT_TRUE(kwtest::WriteBytes(withMac, kwtest::PatchedFont(dejaVu, {"KwScan", -1, false})));
  // This copy has no Macintosh name records and an upper-case extension, and the scan must cope
  // with both.
  ASSERT_TRUE(kwtest::WriteBytes(windowsOnly, kwtest::PatchedFont(dejaVu, {"KwOnlW", -1, true})));
  ASSERT_TRUE(kwtest::WriteBytes(notTtf, kwtest::PatchedFont(dejaVu, {"KwNott", -1, false})));
  ASSERT_TRUE(kwtest::WriteBytes(Dir() + "/d.ttf", {'n', 'o', 'n', 'e'}));

  EXPECT_EQ("KwScan Sans", GetTrueTypeFamilyName(withMac));
  // The family name lookup answers "Unknown" here just as for a damaged or missing file.
  // TrueTypeFileHasName still matches the Windows records, which is how the scan reaches this
  // font.
  EXPECT_EQ("Unknown", GetTrueTypeFamilyName(windowsOnly));
  EXPECT_EQ("Unknown", GetTrueTypeFamilyName(Dir() + "/d.ttf"));
  EXPECT_EQ("Unknown", GetTrueTypeFamilyName(Dir() + "/missing.ttf"));
  EXPECT_EQ(1, TrueTypeFileHasName(windowsOnly, "kwonlw sans"));
  EXPECT_EQ(0, TrueTypeFileHasName(windowsOnly, ""));
  EXPECT_EQ(0, TrueTypeFileHasName(Dir() + "/missing.ttf", "KwOnlW Sans"));

  CFontManager manager;
  manager.FontsFolders = {Dir()};
  EXPECT_EQ(withMac, manager.FindFontFileByScan("kwscan sans"));
  EXPECT_EQ(windowsOnly, manager.FindFontFileByScan("KwOnlW Sans"));
  // c.otf does contain this family, but its extension keeps it out of the scan; "Error" is the
  // result for not found.
  EXPECT_EQ("Error", manager.FindFontFileByScan("KwNott Sans"));
  EXPECT_EQ("Error", manager.FindFontFileInRegistry("KwScan Sans", ""));

  // Not registered with the system, yet found by the scan.
  manager.AddFont("KwScan Sans", "Book");
  ASSERT_EQ(1, manager.GetCount());
  EXPECT_EQ(withMac, manager.Fonts[0]->FontFile);
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(FontManager, ReadRegistryStringReadsTextValuesCutToTheBuffer) {
  namespace reg = platform::registry;
  ASSERT_TRUE(reg::SetValue(reg::LocalMachine, "Software\\Kw", "Text",
                            reg::Value::FromString("abcdef")));
  ASSERT_TRUE(reg::SetValue(reg::CurrentUser, "Software\\Kw", "Text",
                            reg::Value::FromString("user")));
  ASSERT_TRUE(reg::SetValue(reg::CurrentUser, "Software\\Kw", "Number", reg::Value::FromDWord(5)));
  std::string buffer = "old";
  // The size of 4 includes room for a terminator, so "abcdef" is cut to three characters.
  EXPECT_EQ(1, ReadRegistryString(2, "Software\\Kw", "Text", buffer, 4));
  EXPECT_EQ("abc", buffer);
  EXPECT_EQ(1, ReadRegistryString(7, "Software\\Kw", "Text", buffer, 260));
  EXPECT_EQ("user", buffer);
  // A numeric value is not converted to text: the call fails and empties the buffer, which still
  // held "user".
  EXPECT_EQ(0, ReadRegistryString(1, "Software\\Kw", "Number", buffer, 260));
  EXPECT_EQ("", buffer);
  EXPECT_EQ(0, ReadRegistryString(1, "Software\\Missing", "Text", buffer, 260));
}

}  // namespace
