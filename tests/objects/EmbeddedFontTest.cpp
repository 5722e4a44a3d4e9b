/*
 * Checks embedded fonts from collection to installation: picking faces from the installed fonts,
 * storing them in a password-protected archive member, reading them back, making face names unique
 * and installing them privately from a temporary folder. The fixture supplies a config home and a
 * scripted prompt whose recorded messages show whether a step failed loudly or stayed silent.
 * Tests that need entries no installed font could give build them by hand and pass them through a
 * real archive. A last test checks the system font lookup by itself, outside the fixture.
 */
#include "objects/EmbeddedFont.h"

#include <filesystem>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include "FontFixtures.h"
#include "ObjectTestSupport.h"
#include "foundation/ZipCompressJob.h"
#include "objects/EmbeddedFontSystem.h"
#include "platform/framework/Archive.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "tests/common/TempConfigHome.h"

namespace fs = std::filesystem;

namespace {

// Fills in only what identifies a font; FontData and FileName stay empty, as AddFont has to find
// the data itself.
CQXTTFInfo Wanted(const std::string& face, int weight = 400, int italic = 0, int charset = 0) {
  CQXTTFInfo info;
  info.FaceName = face;
  info.Weight = weight;
  info.Italic = static_cast<uint8_t>(italic);
  info.CharacterSet = static_cast<uint8_t>(charset);
  return info;
}

class EmbeddedFonts : public kwtest::TempConfigHome {
 protected:
  std::string Path(const std::string& name) const { return Dir() + "/" + name; }

  // A list read back from a data archive that holds exactly these entries.
  void LoadEntries(CEmbeddedFontList& list,
                   std::vector<std::unique_ptr<CQXTTFInfo>> entries) {
    // The entries take the same route as stored fonts: object list, compressed member, current
    // password, LoadFromArchive. Note the two conventions: the compressor returns 0 on success,
    // the list returns 1. A failed ASSERT leaves only this helper, and the calling test goes on.
    platform::Archive ar;
    ar.WriteObjectList(entries);
    const std::vector<uint8_t> bytes = ar.TakeBuffer();
    const std::string archive = Path("entries.cdd");
    ASSERT_EQ(0, CZipBufferCompressor().CompressBufferToArchive(
                     archive, kFontArchiveMember, bytes.data(), bytes.size(),
                     GetFontArchivePassword().c_str()));
    ASSERT_EQ(1, list.LoadFromArchive(archive));
  }

  // Must be declared before scoped, which is constructed from it and has to be destroyed first.
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
};

TEST_F(EmbeddedFonts, AddFontKeepsOneEntryPerFaceWeightItalicAndCharset) {
  KW_REQUIRE_DEJAVU();
  CEmbeddedFontList list;
  struct Case {
    CQXTTFInfo wanted;
    int countAfter;
  } cases[] = {
      {Wanted("DejaVu Sans"), 1},
      {Wanted("DejaVu Sans"), 1},
      {Wanted("DejaVu Sans", 700), 2},
      {Wanted("dejavu sans"), 3},  // the face is found without regard to case, kept as asked
      {Wanted("DejaVu Sans", 400, 1), 4},
      {Wanted("No Such Face Kw"), 4},  // not installed: left out, no substitute
  };
  // All rows feed one list, so countAfter is a running total and the order of the rows matters:
  // the repeated first row leaves it at 1, weight 700 makes it 2, the other spelling 3 and the
  // italic 4.
  for (const Case& c : cases) {
    list.AddFont(c.wanted);
    EXPECT_EQ(c.countAfter, list.GetCount()) << c.wanted.FaceName << " " << c.wanted.Weight;
  }
  // A face that is not installed is dropped silently; only a refused font gives a message.
  EXPECT_TRUE(prompt.messages.empty());
  std::vector<uint8_t> file;
  {
    std::ifstream in(dejaVu, std::ios::binary);
    file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The entry carries the whole font file byte for byte. Index 2 below is the third entry added,
  // after the regular and the bold one.
  EXPECT_EQ(file, list.GetFonts()[0]->FontData);
  EXPECT_EQ("dejavu sans", list.GetFonts()[2]->FaceName);
}

TEST_F(EmbeddedFonts, NonEmbeddableFontIsRefusedWithItsMessage) {
  KW_REQUIRE_DEJAVU();
  const std::string file = Path("noembed.ttf");
  ASSERT_TRUE(kwtest::WriteBytes(file, kwtest::PatchedFont(dejaVu, {"KwNoEm", 0x0002, false})));
  // The patched copy has to be registered first: AddFont leaves out an unknown face without a
  // word, so the refusal would never be reached.
  ASSERT_TRUE(kwfonts::AddPrivateFontFile(file));
  CEmbeddedFontList list;
  list.AddFont(Wanted("KwNoEm Sans"));
  EXPECT_EQ(0, list.GetCount());
  ASSERT_EQ(1u, prompt.messages.size());
  EXPECT_EQ(
      "Cannot include font \"KwNoEm Sans\" with this application.\r\nIt is a non-embeddable font.",
      prompt.messages[0].text);
  // Takes the registration back, so that later tests in the same process do not find this face.
  EXPECT_TRUE(kwfonts::RemovePrivateFontFile(file));
}

TEST_F(EmbeddedFonts, FontsDatRoundTripsWithThePasswordAndFailsWithAnother) {
  KW_REQUIRE_DEJAVU();
  CEmbeddedFontList list;
  list.AddFont(Wanted("DejaVu Sans"));
  // Differs from the first entry in weight, italic and character set, so a field lost or swapped
  // on the way shows up in the comparison below.
  list.AddFont(Wanted("DejaVu Sans", 700, 1, 204));
  ASSERT_EQ(2, list.GetCount());
  const std::string archive = Path("autorun.cdd");
  ASSERT_EQ(0, AddEmbeddedFontsToArchive(list, archive));

  CEmbeddedFontList back;
  ASSERT_EQ(1, back.LoadFromArchive(archive));
  ASSERT_EQ(2, back.GetCount());
  for (int i = 0; i < 2; ++i) {
    const CQXTTFInfo& a = *list.GetFonts()[i];
    const CQXTTFInfo& b = *back.GetFonts()[i];
    EXPECT_EQ(a.FaceName, b.FaceName);
    EXPECT_EQ(a.Weight, b.Weight);
    EXPECT_EQ(a.Italic, b.Italic);
    EXPECT_EQ(a.CharacterSet, b.CharacterSet);
    EXPECT_EQ(a.FontData, b.FontData);
    // The file name belongs to an installation and not to the stored font, so it is empty after
    // loading.
    EXPECT_TRUE(b.FileName.empty());
  }
  EXPECT_TRUE(prompt.messages.empty());

  // Another password setting cannot open the member: a message, result 0, an empty list.
  ASSERT_TRUE(platform::profile::WriteString("Settings", "FontArchivePassword", "not-the-one"));
  // The list still holds two entries from the load above, so this also shows that a failed load
  // empties a filled list. The password setting is taken up at the next call, without a new list.
  EXPECT_EQ(0, back.LoadFromArchive(archive));
  EXPECT_EQ(0, back.GetCount());
  ASSERT_EQ(1u, prompt.messages.size());
  EXPECT_EQ("Failed to extract font data to memory.", prompt.messages[0].text);
}

TEST_F(EmbeddedFonts, ArchiveFormIsTheFrameworkObjectList) {
  CEmbeddedFontList empty;
  std::vector<uint8_t> bytes;
  EXPECT_EQ(1, empty.SaveToMemFile(bytes));
  // An empty list is just its two-byte count of zero, with no class header.
  EXPECT_EQ((std::vector<uint8_t>{0x00, 0x00}), bytes);

  auto entry = std::make_unique<CQXTTFInfo>();
  entry->Weight = 700;
  entry->Italic = 1;
  entry->CharacterSet = 2;
  entry->FaceName = "Ab";
  entry->FontData = {0xDE, 0xAD};
  std::vector<std::unique_ptr<CQXTTFInfo>> entries;
  entries.push_back(std::move(entry));
  platform::Archive ar;
  ar.WriteObjectList(entries);
  // Numbers are little-endian: 0xBC 0x02 0x00 0x00 is 0x2BC, which is 700, and 0x0A 0x00 is the
  // length 10 of the class name. The face name has a one-byte length, the font data a two-byte
  // count. The file name takes no bytes at all. Archives already written depend on this layout.
  const std::vector<uint8_t> expected = {
      0x01, 0x00,                                                  // count
      0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00,                          // new class, schema 1
      'C', 'Q', 'X', 'T', 'T', 'F', 'I', 'n', 'f', 'o',            // its name
      0xBC, 0x02, 0x00, 0x00, 0x01, 0x02,                          // weight, italic, charset
      0x02, 'A', 'b',                                              // face name
      0x02, 0x00, 0xDE, 0xAD};                                     // font data
  EXPECT_EQ(kwtest::Hex(expected), kwtest::Hex(ar.GetBuffer()));
}

TEST_F(EmbeddedFonts, ArchiveWithoutTheMemberGivesAnEmptyListAndDamageAMessage) {
  const std::string archive = Path("other.cdd");
  const char text[] = "hello";
  // The size 5 leaves out the terminating zero of the text, and the null password stores the
  // member unencrypted.
  ASSERT_EQ(0, CZipBufferCompressor().CompressBufferToArchive(archive, "_proj.dat", text, 5,
                                                              nullptr));
  CEmbeddedFontList list;
  // A missing member and a missing file both count as success, since an application without
  // embedded fonts is normal; result 0 is kept for data that is there but cannot be read.
  EXPECT_EQ(1, list.LoadFromArchive(archive));
  EXPECT_EQ(1, list.LoadFromArchive(Path("missing.cdd")));
  EXPECT_EQ(0, list.GetCount());
  EXPECT_TRUE(prompt.messages.empty());

  // A member that is no font list: nothing half-read is kept.
  const uint8_t damaged[] = {0x05, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00, 'C', 'Q'};
  // The count promises 5 entries and the class name 10 characters, but the data ends after two of
  // them. Member name and password are right, so extraction works and it is the parsing that
  // fails.
  ASSERT_EQ(0, CZipBufferCompressor().CompressBufferToArchive(
                   archive, kFontArchiveMember, damaged, sizeof damaged,
                   GetFontArchivePassword().c_str()));
  EXPECT_EQ(0, list.LoadFromArchive(archive));
  EXPECT_EQ(0, list.GetCount());
  EXPECT_EQ(1u, prompt.messages.size());
}

TEST_F(EmbeddedFonts, FaceNamesBecomeUniqueWithoutRegardToCase) {
  std::vector<std::unique_ptr<CQXTTFInfo>> entries;
  for (const char* face : {"Arial", "ARIAL", "Verdana", "A", "A", "A_1"}) {
    entries.push_back(std::make_unique<CQXTTFInfo>());
    entries.back()->FaceName = face;
  }
  CEmbeddedFontList list;
  LoadEntries(list, std::move(entries));
  list.MakeFaceNamesUnique();
  std::vector<std::string> names;
  for (const auto& f : list.GetFonts()) names.push_back(f->FaceName);
  // The earlier entry keeps its name and the later one gets a suffix. The second "A" becomes
  // "A_1", which then clashes with the original "A_1" behind it, so that one becomes "A_1_1": a
  // new name counts as taken for the entries that follow.
  EXPECT_EQ((std::vector<std::string>{"Arial", "ARIAL_1", "Verdana", "A", "A_1", "A_1_1"}),
            names);
}

TEST_F(EmbeddedFonts, InstallsMissingFontsPrivatelyAndRemovesThemWithTheirFolder) {
  KW_REQUIRE_DEJAVU();
  std::vector<std::unique_ptr<CQXTTFInfo>> entries;
  auto add = [&entries](const std::string& face, std::vector<uint8_t> data) {
    entries.push_back(std::make_unique<CQXTTFInfo>());
    entries.back()->FaceName = face;
    entries.back()->FontData = std::move(data);
  };
  add("KwPriv Sans", kwtest::PatchedFont(dejaVu, {"KwPriv", -1, false}));
  add("DejaVu Sans", {1, 2, 3});  // installed already: never written
  add("../KwPath Sans", kwtest::PatchedFont(dejaVu, {"KwPath", -1, false}));
  // InstallFonts skips faces that are present already, so the test means something only if this
  // one is absent at the start.
  ASSERT_FALSE(kwfonts::IsTrueTypeFaceInstalled("KwPriv Sans"));

  std::string folder;
  {
    // The block ends the life of the list before the last checks, which look at what its
    // destructor did.
    CEmbeddedFontList list;
    LoadEntries(list, std::move(entries));
    CEmbeddedFontList other;
    // A second list takes a temporary folder first, so the one under test has to come up with a
    // different name.
    ASSERT_TRUE(other.CreateTempFolder());

    list.InstallFonts();
    folder = list.GetTempFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(other.GetTempFolder(), folder);
    // rfind with position 0 tests for a prefix: it gives 0 only if the name starts with it.
    EXPECT_EQ(0u, fs::path(folder).filename().string().rfind("_qx_tmpfnt_", 0));
    // Only the owner may enter the folder; any group or other permission bit would make this
    // comparison fail.
    EXPECT_EQ(fs::perms::owner_all,
              fs::status(folder).permissions() & fs::perms::all);

    const auto& fonts = list.GetFonts();
    // FileName holds the path without the extension; the file on disk has ".TFT" appended.
    EXPECT_EQ(folder + "/KwPriv Sans", fonts[0]->FileName);
    EXPECT_TRUE(fs::exists(fonts[0]->FileName + ".TFT"));
    EXPECT_TRUE(kwfonts::IsTrueTypeFaceInstalled("KwPriv Sans"));
    EXPECT_TRUE(fonts[1]->FileName.empty());
    // A face name never leads out of the folder.
    EXPECT_EQ(folder, fs::path(fonts[2]->FileName).parent_path().string());
    EXPECT_TRUE(kwfonts::IsTrueTypeFaceInstalled("KwPath Sans"));

    list.RemoveFonts();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(kwfonts::IsTrueTypeFaceInstalled("KwPriv Sans"));
    // The cleared name marks the entry as not installed, and the same list can then install again.
    EXPECT_TRUE(list.GetFonts()[0]->FileName.empty());

    // Installed again and left installed: the list's end removes them.
    list.InstallFonts();
    // Read again because the first folder is gone and the new one may have another name.
    folder = list.GetTempFolder();
    EXPECT_TRUE(kwfonts::IsTrueTypeFaceInstalled("KwPriv Sans"));
  }
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_FALSE(kwfonts::IsTrueTypeFaceInstalled("KwPriv Sans"));
  // The list did not install this face, so removing its own fonts must leave it alone.
  EXPECT_TRUE(kwfonts::IsTrueTypeFaceInstalled("DejaVu Sans"));
}

// The family of an installed face with CFF outlines, or "" when the machine has none.
std::string InstalledCffFamily() {
  if (!FcInit()) return {};
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("CFF"));
  // The listed patterns carry only the properties named here, so the family has to be among them
  // to be read below.
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  std::string family;
  // Stops at the first family that fits. The string s belongs to the font set, which is why it is
  // copied into family before the set is destroyed.
  for (int i = 0; set && i < set->nfont && family.empty(); ++i) {
    FcChar8* s = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &s) != FcResultMatch || !s) continue;
    // Only a family that has no TrueType face at all shows the refusal.
    if (!kwfonts::IsTrueTypeFaceInstalled(reinterpret_cast<const char*>(s)))
      family = reinterpret_cast<const char*>(s);
  }
  if (set) FcFontSetDestroy(set);
  return family;
}

TEST(SystemFonts, OnlyTrueTypeFacesAreFound) {
  KW_REQUIRE_DEJAVU();
  kwfonts::SSystemFont font;
  EXPECT_TRUE(kwfonts::FindFaceFile("DejaVu Sans", 400, false, font));
  EXPECT_EQ(font.File, dejaVu);
  EXPECT_EQ(font.Format, "TrueType");
  const std::string cff = InstalledCffFamily();
  // The TrueType checks above have run by now; only the refusal goes untested on a machine without
  // such a font.
  if (cff.empty()) GTEST_SKIP() << "no face with CFF outlines is installed";
  EXPECT_FALSE(kwfonts::FindFaceFile(cff, 400, false, font)) << cff;
  EXPECT_FALSE(kwfonts::FindFaceFileByStyle(cff, "Regular", font)) << cff;
}

}  // namespace
