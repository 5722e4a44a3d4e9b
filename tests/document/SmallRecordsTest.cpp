/*
 * Checks how the small settings records of a document are stored and read back. Most tests fill a
 * record with unusual values, write it as XML under a root element, read that into a fresh record
 * and compare the two written texts. Hand-written XML then pins down what a missing element, a
 * missing child or an unreadable number does to the fields, which differs from record to record:
 * some go back to defaults, others keep what they had. Tests that touch XML begin with
 * KW_REQUIRE_XML. A few cover binary storage through platform::Archive, values taken from the user
 * profile, and the lines a grid draws.
 */
#include <gtest/gtest.h>

#include "document/BackgroundMusicSettings.h"
#include "document/DocumentInfo.h"
#include "document/EXEResourceInfo.h"
#include "document/GridSettings.h"
#include "document/ProjectGlobals.h"
#include "document/PublishSettings.h"
#include "document/QXGuidelineManager.h"
#include "document/QXMenuManager.h"
#include "platform/profile/Profile.h"
#include "tests/common/TempConfigHome.h"
#include "tests/document/DocTestSupport.h"

namespace {

// Writes the record, reads it into a fresh one, and checks that the second writes the same text.
template <class Record>
void ExpectXmlRoundTrip(Record& original, std::string_view element) {
  // Comparing texts needs no operator== on the records, but a field dropped while reading shows up
  // only if its value differs from that of a fresh record. Callers should therefore set values
  // other than the defaults.
  const std::string text = kwtest::WriteUnderRoot(original);
  CXmlDocument doc;
  kwtest::OpenUnderRoot(doc, text);
  // A failing ASSERT returns from this helper only, and the calling test goes on with its next
  // statement.
  ASSERT_TRUE(doc.FindChildElement(element)) << text;
  Record copy;
  ASSERT_TRUE(copy.ReadXml(doc)) << text;
  EXPECT_EQ(kwtest::WriteUnderRoot(copy), text);
}

// Reads with the root still current, so the record has to find its own element below it. The
// result of ReadXml is handed back unchecked because several tests expect false.
template <class Record>
bool ReadFrom(Record& record, const std::string& children) {
  CXmlDocument doc;
  kwtest::OpenUnderRoot(doc, kwtest::UnderRoot(children));
  return record.ReadXml(doc);
}

// The same with the named child made current first.
template <class Record>
bool ReadChild(Record& record, const std::string& children, std::string_view element) {
  CXmlDocument doc;
  kwtest::OpenUnderRoot(doc, kwtest::UnderRoot(children));
  // EXPECT rather than ASSERT, since ASSERT macros can only be used in functions returning void.
  EXPECT_TRUE(doc.FindChildElement(element));
  return record.ReadXml(doc);
}

TEST(MenuBarXml, TreeWithSeparatorAndThreeLevelsSurvives) {
  KW_REQUIRE_XML();
  CQXMenuManager menu;
  menu.Enabled = 1;
  // An item with this text answers true to IsSeparator() once it is read back.
  menu.Items.push_back(std::make_unique<CQXMenuItem>("---", 1));
  auto file = std::make_unique<CQXMenuItem>("File", 10);
  auto recent = std::make_unique<CQXMenuItem>("Recent", 11);
  recent->SubMenu.push_back(std::make_unique<CQXMenuItem>("a.txt", 12));
  // Checked 1 and Enabled 0 are the opposite of what an item gets when the XML leaves them out, so
  // losing either would change the second text.
  recent->SubMenu.back()->Checked = 1;
  recent->SubMenu.back()->Enabled = 0;
  // The pointer is empty after the move, so the children of "Recent" have to be attached before
  // this line.
  file->SubMenu.push_back(std::move(recent));
  file->SubMenu.push_back(std::make_unique<CQXMenuItem>("Exit", 13));
  menu.Items.push_back(std::move(file));
  ExpectXmlRoundTrip(menu, "MenuBar");

  // Equal texts alone would not prove the nesting. This second reading walks the tree: Items[1] is
  // "File", its SubMenu[0] is "Recent", and the first child of that is "a.txt" with ID 12.
  const std::string text = kwtest::WriteUnderRoot(menu);
  CXmlDocument doc;
  kwtest::OpenUnderRoot(doc, text);
  CQXMenuManager copy;
  ASSERT_TRUE(copy.ReadXml(doc));
  ASSERT_EQ(copy.Items.size(), 2u);
  EXPECT_TRUE(copy.Items[0]->IsSeparator());
  const CQXMenuItem& leaf = *copy.Items[1]->SubMenu[0]->SubMenu[0];
  EXPECT_EQ(leaf.Text, "a.txt");
  EXPECT_EQ(leaf.ID, 12);
  EXPECT_EQ(leaf.Checked, 1u);
  EXPECT_EQ(leaf.Enabled, 0u);
  EXPECT_EQ(copy.Items[1]->SubMenu[1]->ID, 13);
}

// A missing MenuBar is no error for this record: ReadXml returns true and still drops the items
// held before, here "stale". An item that has only a Text gets ID 1, Enabled 1 and Checked 0.
TEST(MenuBarXml, MissingPartsKeepDefaults) {
  KW_REQUIRE_XML();
  CQXMenuManager menu;
  menu.Items.push_back(std::make_unique<CQXMenuItem>("stale", 2));
  ASSERT_TRUE(ReadFrom(menu, "<Other/>\r\n"));
  EXPECT_TRUE(menu.Items.empty());
  EXPECT_EQ(menu.Enabled, 0u);

  ASSERT_TRUE(ReadFrom(menu, "<MenuBar>\r\n<MenuItem>\r\n<Text>Only</Text>\r\n</MenuItem>\r\n"
                             "</MenuBar>\r\n"));
  ASSERT_EQ(menu.Items.size(), 1u);
  EXPECT_EQ(menu.Items[0]->Text, "Only");
  EXPECT_EQ(menu.Items[0]->ID, 1);
  EXPECT_EQ(menu.Items[0]->Enabled, 1u);
  EXPECT_EQ(menu.Items[0]->Checked, 0u);
}

TEST(EXEResourceInfoXml, ReadsMissingChildrenAsDefaults) {
  KW_REQUIRE_XML();
  CEXEResourceInfo info;
  // Every field is filled first, so that a value surviving the sparse reading below would be
  // noticed.
  info.ReplaceIcon = 1, info.IconFilename = "i.ico", info.ReplaceVersionInfo = 1;
  info.FileVer = {9, 8, 7, 6}, info.ProductVer = {5, 4, 3, 2};
  info.Comments = "c", info.Company = "co", info.FileDescription = "fd";
  info.LegalCopyright = "lc", info.LegalTrademarks = "lt", info.PrivateBuild = "pb";
  info.ProductName = "pn", info.SpecialBuild = "sb";
  ExpectXmlRoundTrip(info, "EXEResourceInfo");

  // The numbered children count from 1, so ProductVer3 lands at index 2. FileVer goes from {9, 8,
  // 7, 6} to {2, 0, 0, 0}, and ProductVer becomes {1, 0, 7, 0} because its first part defaults to
  // 1, not 0. Nothing of the former values is kept.
  ASSERT_TRUE(ReadFrom(info, "<EXEResourceInfo>\r\n<FileVer1>2</FileVer1>\r\n"
                             "<ProductVer3>7</ProductVer3>\r\n</EXEResourceInfo>\r\n"));
  EXPECT_EQ(info.FileVer, (std::array<int32_t, 4>{2, 0, 0, 0}));
  EXPECT_EQ(info.ProductVer, (std::array<int32_t, 4>{1, 0, 7, 0}));
  EXPECT_EQ(info.Company, "Corvana Corporation");
  EXPECT_EQ(info.ReplaceIcon, 0u);

  info.Company = "changed";
  // Even without its element the record reads successfully and is reset to its defaults, unlike
  // CDocumentInfo and CProjectGlobals, which return false.
  ASSERT_TRUE(ReadFrom(info, "<Other/>\r\n"));
  EXPECT_EQ(info.Company, "Corvana Corporation");
}

// Ties the binary layout to a stored fixture in both directions: storing must give exactly those
// bytes, and loading them and storing again must give them once more. These values belong to the
// fixture and can only be changed together with it.
TEST(EXEResourceInfoBinary, RecordMatchesGoldenBytes) {
  CEXEResourceInfo info;
  info.ReplaceIcon = 1, info.IconFilename = "i.ico", info.ReplaceVersionInfo = 1;
  info.FileVer = {2, 0, 0, 0}, info.ProductVer = {1, 0, 7, 0};
  // Eight different letters, so two strings stored in the wrong order cannot cancel out.
  info.Comments = "a", info.Company = "b", info.FileDescription = "c", info.LegalCopyright = "d";
  info.LegalTrademarks = "e", info.PrivateBuild = "f", info.ProductName = "g";
  info.SpecialBuild = "h";
  const auto golden = kwtest::LoadHexFixture("exeresourceinfo.hex");
  // Compared as hex text so that a mismatch prints readable bytes.
  EXPECT_EQ(kwtest::Hex(kwtest::StoreRecord(info)), kwtest::Hex(golden));
  CEXEResourceInfo loaded;
  platform::Archive in(golden);
  loaded.Serialize(in);
  ASSERT_TRUE(in.IsOk());
  EXPECT_EQ(kwtest::StoreRecord(loaded), golden);
}

// A missing Globals element returns false while an empty one returns true, and in both cases the
// script stays as it was.
TEST(ProjectGlobalsXml, MissingElementOrScriptKeepsTheScript) {
  KW_REQUIRE_XML();
  CProjectGlobals globals;
  // Markup characters, quotes and CRLF line ends would come back altered if the writer did not
  // escape them or the reader normalised them.
  globals.Script = "function a()\r\n  return \"<&>\"\r\nend";
  ExpectXmlRoundTrip(globals, "Globals");
  EXPECT_FALSE(ReadFrom(globals, "<Other/>\r\n"));
  EXPECT_TRUE(ReadFrom(globals, "<Globals/>\r\n"));
  EXPECT_EQ(globals.Script, "function a()\r\n  return \"<&>\"\r\nend");
  // The record starts with a little-endian 1 in four bytes. The fifth byte, 0x21 or 33, equals the
  // script's length: 12 + 2 for the first line with its CRLF, 14 + 2 for the second, and 3 for
  // "end".
  const auto bytes = kwtest::StoreRecord(globals);
  EXPECT_EQ(kwtest::Hex(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 5)),
            "01 00 00 00 21 ");
}

// The constructor of CDocumentInfo takes values from the user profile, and the first test relies
// on starting without any UserInfo entries, hence the temporary configuration home.
class DocumentInfoTest : public kwtest::TempConfigHome {};

TEST_F(DocumentInfoTest, DefaultsComeFromTheUserInfoProfile) {
  CDocumentInfo bare;
  EXPECT_EQ(bare.Author, "");
  // rfind with position 0 tests for a prefix. Only "20" of the year is fixed, and the size check
  // on the next line asks for two more characters, so the test does not depend on the current year
  // up to 2099.
  EXPECT_EQ(bare.Copyright.rfind("Copyright \xC2\xA9 20", 0), 0u) << bare.Copyright;
  EXPECT_EQ(bare.Copyright.size(), std::string("Copyright \xC2\xA9 2026").size());
  EXPECT_NE(bare.CreatedVersion.find(" (Professional Edition Commercial)"), std::string::npos);
  EXPECT_EQ(bare.LastSavedVersion, "");

  EXPECT_TRUE(platform::profile::WriteString("UserInfo", "Author", "Ann"));
  EXPECT_TRUE(platform::profile::WriteString("UserInfo", "Copyright", "(c) Ann"));
  EXPECT_TRUE(platform::profile::WriteString("UserInfo", "Email", "ann@example.org"));
  // The profile is read during construction, so the entries have to be written before this object
  // exists. Company was not written and stays empty.
  CDocumentInfo info;
  EXPECT_EQ(info.Author, "Ann");
  EXPECT_EQ(info.Copyright, "(c) Ann");
  EXPECT_EQ(info.Email, "ann@example.org");
  EXPECT_EQ(info.Company, "");
}

TEST_F(DocumentInfoTest, PartialElementChangesOnlyItsFieldsAndSavingRenewsLastSaved) {
  KW_REQUIRE_XML();
  CDocumentInfo info;
  info.Title = "T", info.Author = "A", info.Company = "C", info.Copyright = "R";
  info.URL = "U", info.Email = "E", info.Comments = "Co";
  info.CreatedVersion = "5.0.0.0 (old)";
  // Writing replaces this value in the record itself with the running program's version, while
  // CreatedVersion is left alone. The copy's text can match for that reason: both writings put in
  // the same current version.
  info.LastSavedVersion = "5.0.0.1 (old)";
  const std::string text = kwtest::WriteUnderRoot(info);
  EXPECT_EQ(info.LastSavedVersion, CDocumentInfo::GetProgramVersionString());
  CXmlDocument doc;
  kwtest::OpenUnderRoot(doc, text);
  CDocumentInfo copy;
  ASSERT_TRUE(copy.ReadXml(doc));
  EXPECT_EQ(kwtest::WriteUnderRoot(copy), text);
  EXPECT_EQ(copy.CreatedVersion, "5.0.0.0 (old)");

  // Children that are absent leave their fields untouched, so Author is still "A" from the reading
  // before. When the whole element is missing, the result is false and nothing changes.
  ASSERT_TRUE(ReadFrom(copy, "<DocInfo>\r\n<Title>New</Title>\r\n</DocInfo>\r\n"));
  EXPECT_EQ(copy.Title, "New");
  EXPECT_EQ(copy.Author, "A");
  EXPECT_EQ(copy.Comments, "Co");
  EXPECT_FALSE(ReadFrom(copy, "<Other/>\r\n"));
  EXPECT_EQ(copy.Title, "New");
}

TEST(BackgroundMusicXml, TracksAndNumbersSurviveAndGapsKeepValues) {
  KW_REQUIRE_XML();
  CBackgroundMusicSettings music;
  // The names are not in alphabetical order, so a list sorted on the way would be noticed.
  music.Tracks = {"Kivra\\Audio\\b.ogg", "Kivra\\Audio\\a.ogg"};
  music.ShuffleMode = 2, music.Repeat = 0, music.BackVolume = 10, music.EffectsVolume = 20;
  ExpectXmlRoundTrip(music, "AudioBGMusic");

  // Each case starts with one stale track and BackVolume 10. The track list is replaced even when
  // the Tracks element is absent, whereas an absent BackVolume keeps 10. A BackVolume that is
  // present but not a number, "loud", becomes 0 instead of keeping the old value.
  struct SCase {
    const char* xml;
    size_t tracks;
    int32_t back;
  } cases[] = {
      {"<AudioBGMusic>\r\n<Tracks/>\r\n</AudioBGMusic>\r\n", 0, 10},
      {"<AudioBGMusic>\r\n<Repeat>1</Repeat>\r\n</AudioBGMusic>\r\n", 0, 10},
      {"<AudioBGMusic>\r\n<BackVolume>loud</BackVolume>\r\n<Tracks>\r\n<Track>x.ogg</Track>\r\n"
       "</Tracks>\r\n</AudioBGMusic>\r\n",
       1, 0},
  };
  for (const SCase& c : cases) {
    CBackgroundMusicSettings m;
    m.Tracks = {"stale"};
    m.BackVolume = 10;
    ASSERT_TRUE(ReadChild(m, c.xml, "AudioBGMusic")) << c.xml;
    EXPECT_EQ(m.Tracks.size(), c.tracks) << c.xml;
    EXPECT_EQ(m.BackVolume, c.back) << c.xml;
    // No case names EffectsVolume, so it has the value of a fresh record.
    EXPECT_EQ(m.EffectsVolume, 255) << c.xml;
  }
  // Only as the current child or element: a deeper one is not looked for.
  CBackgroundMusicSettings m;
  EXPECT_FALSE(ReadFrom(m, "<AudioBGMusic/>\r\n"));
}

TEST(PublishSettingsXml, EveryMemberSurvivesIncludingEmptyStrings) {
  KW_REQUIRE_XML();
  CPublishSettings s;
  // The empty OutputFolder and ZIPMessage have to be read back as empty, not taken for missing and
  // replaced by some default.
  s.OutputFolder = "", s.EXEName = "menu.exe", s.ISOImageFile = "/tmp/a.iso";
  s.SelfExtractingZIPfile = "/tmp/a.exe", s.ZIPMessage = "", s.ZIPShowProgress = 0;
  s.CDVolumeIdentifier = "DISC", s.CacheFileData = 0, s.UseBurnProof = 0, s.BuildType = 4;
  s.DriveLetter = "/dev/sr0", s.UsePassword = 1, s.OpenFolder = 0;
  s.EnableKivraFeatureBTF = 0, s.EnableKivraFeatureCDRW = 0, s.EnableKivraFeatureISO = 0;
  s.EnableKivraFeatureSFX = 1, s.TimeStampFilesBTF = 1, s.TimeStampFilesCDRW = 1;
  s.TimeStampFilesISO = 1, s.ObscureFilenames = 1, s.ObscureDataFolder = "data";
  ExpectXmlRoundTrip(s, "ProgramPrefs");

  CPublishSettings sparse;
  // Comparing the whole written text with that of a default record plus BuildType 3 checks all
  // other written members at once.
  ASSERT_TRUE(ReadFrom(sparse, "<ProgramPrefs>\r\n<BuildType>3</BuildType>\r\n</ProgramPrefs>\r\n"));
  CPublishSettings defaults;
  defaults.BuildType = 3;
  EXPECT_EQ(kwtest::WriteUnderRoot(sparse), kwtest::WriteUnderRoot(defaults));
  EXPECT_FALSE(ReadFrom(sparse, "<Other/>\r\n"));
}

// EXEName and ObscureDataFolder each have to be a single path component. Parent steps, either kind
// of slash, absolute paths and a drive prefix such as "C:" are refused. Each refused case spoils
// just one of the two names.
TEST(PublishSettingsXml, NamesThatLeaveTheBuildRootAreRefused) {
  KW_REQUIRE_XML();
  const struct {
    const char* exe;
    const char* folder;
    bool accepted;
  } cases[] = {
      {"menu.exe", "Data", true},
      {"..\\..\\evil.exe", "Data", false},
      {"sub/menu.exe", "Data", false},
      {"menu.exe", "..", false},
      {"menu.exe", "/etc", false},
      {"C:menu.exe", "Data", false},
  };
  for (const auto& c : cases) {
    CPublishSettings s;
    // A refused name does not make the reading fail: ReadXml still returns true, the name falls
    // back to its default and a problem is noted for the caller.
    ASSERT_TRUE(ReadFrom(s, std::string("<ProgramPrefs>\r\n<EXEName>") + c.exe +
                                "</EXEName>\r\n<ObscureDataFolder>" + c.folder +
                                "</ObscureDataFolder>\r\n</ProgramPrefs>\r\n"));
    if (c.accepted) {
      EXPECT_EQ(s.EXEName, c.exe);
      EXPECT_EQ(s.ObscureDataFolder, c.folder);
      EXPECT_TRUE(s.GetReadProblems().empty());
    } else {
      // Which of the two names fell back depends on the case, so either default satisfies this
      // check. The IsPlainName checks below then cover both fields.
      EXPECT_TRUE(s.EXEName == "autorun.exe" || s.ObscureDataFolder == "Kivra") << c.exe;
      EXPECT_TRUE(CPublishSettings::IsPlainName(s.EXEName));
      EXPECT_TRUE(CPublishSettings::IsPlainName(s.ObscureDataFolder));
      ASSERT_EQ(s.GetReadProblems().size(), 1u) << c.exe << " " << c.folder;
      EXPECT_NE(s.GetReadProblems()[0].find("is not a plain file name"), std::string::npos);
    }
  }
}

TEST(GridSettingsXml, RoundTripDecimalColoursAndMissingElement) {
  KW_REQUIRE_XML();
  CGridSettings grid;
  grid.Show = 1, grid.CellColor = 0x102030, grid.BlockColor = 0x405060, grid.CellSize = 8;
  grid.BlockSize = 4, grid.Style = 1, grid.Snap = 1, grid.SnapAlign = 3;
  ExpectXmlRoundTrip(grid, "GridSettings");

  CGridSettings g;
  // Colours are stored as decimal numbers: 12632256 is 192 * 65536 + 192 * 256 + 192, or 0xC0C0C0.
  // "abc" turns CellSize into 0, while the absent BlockSize keeps its default of 10.
  ASSERT_TRUE(ReadFrom(g, "<GridSettings>\r\n<CellColor>12632256</CellColor>\r\n"
                          "<CellSize>abc</CellSize>\r\n</GridSettings>\r\n"));
  EXPECT_EQ(g.CellColor, 0xC0C0C0u);
  EXPECT_EQ(g.CellSize, 0);
  EXPECT_EQ(g.BlockSize, 10);
  g.Show = 1;
  EXPECT_FALSE(ReadFrom(g, "<Other/>\r\n"));
  EXPECT_EQ(g.Show, 1);
}

TEST(GridSettingsDraw, LinesCoverThePageAndSmallSizesBecomeTen) {
  CGridSettings grid;
  // Gives the number of lines of one kind and the position of the last one, or -1 if there are
  // none. A line counts as vertical when both its ends have the same x.
  auto count = [](const std::vector<CGridSettings::SLine>& lines, bool block, bool vertical) {
    int n = 0, last = -1;
    for (const auto& l : lines)
      if (l.block == block && (l.x1 == l.x2) == vertical) ++n, last = vertical ? l.x1 : l.y1;
    return std::pair(n, last);
  };
  // 630 wide: cell lines at x = 0 .. 630, block lines at x = 0 .. 600.
  const auto lines = grid.Lines(630, 425);
  // With the default cell size of 10, both edges count: 630 / 10 + 1 = 64. A block is 10 cells or
  // 100 units wide, giving 600 / 100 + 1 = 7 lines. Down the page the last multiple of 10 within
  // 425 is 420, so there are 43.
  EXPECT_EQ(count(lines, false, true), std::pair(64, 630));
  EXPECT_EQ(count(lines, true, true), std::pair(7, 600));
  EXPECT_EQ(count(lines, false, false), std::pair(43, 420));
  // Block lines come after the cell lines, so they are drawn over them.
  EXPECT_FALSE(lines.front().block);
  EXPECT_TRUE(lines.back().block);
  // Sizes below 2 are corrected, and the record keeps the correction.
  grid.CellSize = 0;
  grid.BlockSize = 1;
  // Lines() makes the correction, so it has to run before the sizes are checked. With 10 in place
  // of 0, a width of 100 gives lines at 0 to 100, which is 11.
  EXPECT_EQ(count(grid.Lines(100, 100), false, true).first, 11);
  EXPECT_EQ(grid.CellSize, 10);
  EXPECT_EQ(grid.BlockSize, 10);
}

TEST(GuidelineManager, KeepsOrderThroughXmlAndBinary) {
  KW_REQUIRE_XML();
  CQXGuidelineManager m;
  // Add keeps the list sorted and ignores a position already present: 50, 10, 30, 30 becomes 10,
  // 30, 50, with only 30 locked. The second argument chooses the list, true for XGuidelines and
  // false for YGuidelines.
  for (int p : {50, 10, 30, 30}) m.Add(p, true, p == 30);
  m.Add(5, false, 0);
  ASSERT_EQ(m.XGuidelines.size(), 3u);
  EXPECT_EQ(m.XGuidelines[0]->Position, 10);
  EXPECT_EQ(m.XGuidelines[2]->Position, 50);
  ExpectXmlRoundTrip(m, "HGuidelines");

  platform::Archive out;
  m.Serialize(out);
  platform::Archive in(out.TakeBuffer());
  CQXGuidelineManager loaded;
  // Loading has to replace the lists, not add to them: if 99 stayed, YGuidelines would hold two
  // entries below.
  loaded.Add(99, false, 0);
  loaded.Serialize(in);
  ASSERT_TRUE(in.IsOk());
  ASSERT_EQ(loaded.XGuidelines.size(), 3u);
  EXPECT_EQ(loaded.XGuidelines[1]->Locked, 1u);
  ASSERT_EQ(loaded.YGuidelines.size(), 1u);
  EXPECT_EQ(loaded.YGuidelines[0]->Position, 5);

  // Both elements are written even when there are no guidelines.
  CQXGuidelineManager empty;
  const std::string text = kwtest::WriteUnderRoot(empty);
  EXPECT_NE(text.find("<HGuidelines/>"), std::string::npos) << text;
  EXPECT_NE(text.find("<VGuidelines/>"), std::string::npos) << text;
}

}  // namespace
