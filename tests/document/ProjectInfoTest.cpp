/*
 * Checks that the project's settings record survives being stored, both as an XML element and as a
 * binary stream. The XML tests fill or sparsely write the element, read it into a record and
 * compare the text written from it, which covers written members without naming each one. The
 * binary tests compare against a stored hex fixture and then cut that same fixture short. Records
 * are often given stale content before a read, because reading has to replace the old state and
 * not add to it.
 */
#include <gtest/gtest.h>

#include "document/KivraProjectInfo.h"
#include "tests/document/DocTestSupport.h"

namespace {

// Every member of the record set to a value other than its default.
void FillEveryMember(CKivraProjectInfo& p) {
  // A member left at its default here would pass the round trip even if it were never written or
  // read, so a new member needs a line in this function.
  p.Width = 800;
  p.Height = 600;
  p.WindowTitle = "My <App> & co";
  p.WindowStyle = 3;
  p.FillColor = 0x123456;
  p.Movable = 0;
  p.AlwaysOnTop = 1;
  p.Resizable = 1;
  p.UseCustomIcon = 1;
  p.TaskbarVisibility = 2;
  p.IconFile = "Kivra\\Icons\\app.ico";
  p.TransparentImage = "Kivra\\Images\\mask.png";
  p.FitTrans = 0;
  p.StartupPage = "Intro";
  p.MouseOverSoundDefault = "Kivra\\Audio\\over.ogg";
  p.MouseClickSoundDefault = "Kivra\\Audio\\click.ogg";
  p.TargetMediaSize = 7;
  p.CustomSize = "1234";
  p.MemMngMethod = 2;
  p.DisableNTAudio = 1;
  p.CurrentGroup = 17;
  // FindEvent is dereferenced unchecked, which relies on a new record already holding its standard
  // events.
  p.FindEvent("On Startup")->Script = "Page.Jump(\"Intro\");";
  p.FindEvent("On Menu")->Script = "-- menu";
  CIntroVideoSettings& v = p.IntroVideo;
  // Four different numbers, so that two dimensions swapped in writing or reading show up.
  v.MediaHeight = 11, v.MediaWidth = 12, v.WindowHeight = 13, v.WindowWidth = 14;
  v.BackgroundColor = 0xABCDEF, v.AllowClickToSkip = 0, v.WindowMode = 2, v.MediaMode = 3;
  v.VideoFileName = "Kivra\\Videos\\intro.ogv", v.UseIntroVideo = 1, v.VideoType = 1;
  v.UseBorder = 1, v.TitleBar = 1, v.TitleBarText = "Intro";
  p.BackgroundMusic.Tracks = {"Kivra\\Audio\\1.ogg", "Kivra\\Audio\\2.ogg"};
  p.BackgroundMusic.ShuffleMode = 1, p.BackgroundMusic.Repeat = 0;
  p.BackgroundMusic.BackVolume = 100, p.BackgroundMusic.EffectsVolume = 50;
  p.Globals.Script = "function f()\r\nend";
  // Deliberately not in alphabetical order: the list must come back as it was given, not sorted.
  p.ActionPlugins = {"b.lmd", "a.lmd"};
  p.TemplateInfo = {"N", "A", "C", "W", "R", "D", "Cat1,Cat2", "thumb.png"};
  p.EXEResourceInfo.ReplaceIcon = 1;
  p.EXEResourceInfo.FileVer = {2, 3, 4, 5};
  p.EXEResourceInfo.ProductName = "Prod";
  p.Guidelines.Add(50, true, 1);
  p.Guidelines.Add(20, false, 0);
  p.MenuBar.Enabled = 1;
  auto file = std::make_unique<CQXMenuItem>("File", 3);
  file->SubMenu.push_back(std::make_unique<CQXMenuItem>("Open", 4));
  p.MenuBar.Items.push_back(std::move(file));
}

std::string Xml(CKivraProjectInfo& p) { return kwtest::WriteUnderRoot(p); }

// Leaves the root as the current element with ProjectInfo as its current child, which is one of
// the two positions ReadXml accepts. A failed step is recorded but does not stop the helper, and
// the result is that of ReadXml alone.
bool ReadUnderRoot(CKivraProjectInfo& p, const std::string& text) {
  CXmlDocument doc;
  EXPECT_TRUE(doc.SetDocText(text)) << text;
  EXPECT_TRUE(doc.FindElement("Test"));
  EXPECT_TRUE(doc.FindChildElement("ProjectInfo"));
  return p.ReadXml(doc);
}

TEST(ProjectInfoXml, EveryMemberSurvivesAWriteAndARead) {
  KW_REQUIRE_XML();
  CKivraProjectInfo original;
  FillEveryMember(original);
  const std::string text = Xml(original);
  CKivraProjectInfo copy;
  ASSERT_TRUE(ReadUnderRoot(copy, text));
  // Equal texts cannot reveal a member that is never written, so the checks below also look at
  // some members directly.
  EXPECT_EQ(Xml(copy), text);
  EXPECT_EQ(copy.WindowTitle, "My <App> & co");
  EXPECT_EQ(copy.ActionPlugins, (std::vector<std::string>{"b.lmd", "a.lmd"}));
  EXPECT_EQ(copy.TemplateInfo.Categories, "Cat1,Cat2");
  EXPECT_EQ(copy.IntroVideo.UseBorder, 1);
  EXPECT_EQ(copy.FindEvent("On Startup")->Script, "Page.Jump(\"Intro\");");
  ASSERT_EQ(copy.MenuBar.Items.size(), 1u);
  EXPECT_EQ(copy.MenuBar.Items[0]->SubMenu[0]->Text, "Open");
  EXPECT_TRUE(copy.Guidelines.Exists(50, true));
  // Pins the element name letter by letter, since a different spelling would no longer match
  // existing files.
  EXPECT_NE(text.find("<CurrentGrounp>17</CurrentGrounp>"), std::string::npos);
  // Colors are written in decimal: 0x123456 is 1193046.
  EXPECT_NE(text.find("<FillColor>1193046</FillColor>"), std::string::npos);
}

// Here ProjectInfo is the root and the current element itself, not a child of it. An element of
// another name is refused, and the record keeps the width read before.
TEST(ProjectInfoXml, ReadsItsElementAsTheCurrentElementToo) {
  KW_REQUIRE_XML();
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText("<ProjectInfo><WindowStyles><Width>900</Width></WindowStyles>"
                             "</ProjectInfo>"));
  ASSERT_TRUE(doc.FindElement("ProjectInfo"));
  CKivraProjectInfo p;
  ASSERT_TRUE(p.ReadXml(doc));
  EXPECT_EQ(p.Width, 900);

  CXmlDocument other;
  ASSERT_TRUE(other.SetDocText("<Test><Other/></Test>"));
  ASSERT_TRUE(other.FindElement("Test"));
  ASSERT_TRUE(other.FindChildElement("Other"));
  EXPECT_FALSE(p.ReadXml(other));
  EXPECT_EQ(p.Width, 900);
}

TEST(ProjectInfoXml, SparseElementKeepsDefaultsAndRebuildsEvents) {
  KW_REQUIRE_XML();
  CKivraProjectInfo p;
  // Stale values that the text does not mention: after the read the plug-in list must be empty and
  // the company back at its default.
  p.ActionPlugins = {"stale.lmd"};
  p.EXEResourceInfo.Company = "stale";
  const std::string text = kwtest::UnderRoot(
      "<ProjectInfo>\r\n<WindowStyles>\r\n<Width>800</Width>\r\n</WindowStyles>\r\n"
      "<Event>\r\n<Name>On Click</Name>\r\n<Args></Args>\r\n<Script>x</Script>\r\n</Event>\r\n"
      "<Event>\r\n<Name>on size</Name>\r\n<Args></Args>\r\n<Script>resize()</Script>\r\n"
      "</Event>\r\n</ProjectInfo>\r\n");
  ASSERT_TRUE(ReadUnderRoot(p, text));
  CKivraProjectInfo defaults;
  defaults.Width = 800;
  EXPECT_EQ(p.Width, 800);
  EXPECT_EQ(p.Height, 425);
  EXPECT_EQ(p.WindowTitle, "Kivra");
  EXPECT_TRUE(p.ActionPlugins.empty());
  EXPECT_EQ(p.EXEResourceInfo.Company, "Corvana Corporation");
  // The unknown On Click is dropped, on size takes the place of On Size whatever its case, and the
  // events missing from the text are filled in, always in the same order.
  ASSERT_EQ(p.Events.size(), 4u);
  const char* order[] = {"On Startup", "On Shutdown", "on size", "On Menu"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(p.Events[i]->Name, order[i]);
  EXPECT_EQ(p.Events[2]->Script, "resize()");
  // The empty argument list in the text is not taken over; the arguments are those of the default
  // event.
  EXPECT_EQ(p.Events[2]->Args, defaults.Events[2]->Args);
  // Apart from the events read, the element reads as the defaults with the width changed.
  p.Events[2]->Name = "On Size";
  // With the name and script of the one event that was read put back, the remaining text must
  // match the defaults.
  p.Events[2]->Script.clear();
  EXPECT_EQ(Xml(p), Xml(defaults));
}

// The counter is raised before it is returned, so CurrentGroup is the last number given out.
// SetDefaults starts the count again.
TEST(ProjectInfo, NewGroupIdCountsFromOneAndIsWritten) {
  CKivraProjectInfo p;
  EXPECT_EQ(p.NewGroupId(), 1);
  EXPECT_EQ(p.NewGroupId(), 2);
  EXPECT_EQ(p.NewGroupId(), 3);
  EXPECT_EQ(p.CurrentGroup, 3);
  p.SetDefaults();
  EXPECT_EQ(p.NewGroupId(), 1);
}

TEST(ProjectInfoBinary, RecordMatchesGoldenBytesAndReadsBack) {
  CKivraProjectInfo p;
  p.BackgroundMusic.Tracks = {"a.ogg"};
  p.Globals.Script = "x=1";
  // Two calls leave CurrentGroup at 2, so the stored counter differs from that of a new record.
  p.NewGroupId();
  p.NewGroupId();
  p.ActionPlugins = {"P"};
  p.MenuBar.Enabled = 1;
  auto file = std::make_unique<CQXMenuItem>("File", 5);
  file->SubMenu.push_back(std::make_unique<CQXMenuItem>("---", 1));
  p.MenuBar.Items.push_back(std::move(file));

  const std::vector<uint8_t> golden = kwtest::LoadHexFixture("projectinfo.hex");
  const std::vector<uint8_t> bytes = kwtest::StoreRecord(p);
  EXPECT_EQ(kwtest::Hex(bytes), kwtest::Hex(golden));

  CKivraProjectInfo loaded;
  // Missing events and a leftover menu item make sure that loading rebuilds both lists instead of
  // relying on or adding to what is there.
  loaded.Events.clear();
  loaded.MenuBar.Items.push_back(std::make_unique<CQXMenuItem>("stale", 9));
  platform::Archive in(golden);
  loaded.Serialize(in);
  ASSERT_TRUE(in.IsOk()) << in.GetErrorText();
  // Reading must use up the whole stream; leftover bytes would put anything stored after the
  // record out of step.
  EXPECT_TRUE(in.IsAtEnd());
  EXPECT_EQ(kwtest::StoreRecord(loaded), golden);
  // Only Tracks was set before storing, yet loading has to fill TrackArray with the same list.
  EXPECT_EQ(loaded.BackgroundMusic.TrackArray, std::vector<std::string>{"a.ogg"});
}

TEST(ProjectInfoBinary, TruncatedStreamFailsTheArchive) {
  const std::vector<uint8_t> golden = kwtest::LoadHexFixture("projectinfo.hex");
  // The cuts fall near the start, at 40 bytes, in the middle and one byte before the end. The
  // fixture must hold at least 40 bytes for the span to be valid.
  for (size_t cut : {size_t{3}, size_t{40}, golden.size() / 2, golden.size() - 1}) {
    platform::Archive in(std::span<const uint8_t>(golden.data(), cut));
    CKivraProjectInfo loaded;
    loaded.Serialize(in);
    EXPECT_FALSE(in.IsOk()) << cut;
  }
}

}  // namespace
