/*
 * Checks a menu page without a real document: its XML and binary forms, its selection, its object
 * names along the inheritance chain, and the arithmetic of its background. The XML tests write a
 * page below a Test root, read the text into another page and often write that one again, so that
 * a difference shows as differing text. The binary tests compare the stored record with a fixture
 * or load it into a second page. For selection and inheritance a CFakeDoc stands in as the
 * document services, through which the page finds other pages by name and reports selection
 * changes.
 */
#include <map>

#include <gtest/gtest.h>

#include "document/DocumentServices.h"
#include "document/KivraMenuPage.h"
#include "objects/DesignObjectFactory.h"
#include "objects/DesignObjectType.h"
#include "tests/document/DocTestSupport.h"

namespace {

// The object comes from the factory by its kind number, so its Type is already set; the caller
// owns it and normally moves it into a page's Objects.
std::unique_ptr<CKivraBaseObject> MakeObject(int32_t kind, const std::string& name, bool locked = false) {
  auto o = CreateObjectOfType(kind);
  o->Name = name;
  o->Locked = locked;
  return o;
}

// Pages looked up by name, and the notifications the page sends.
class CFakeDoc : public CDocumentServices {
 public:
  // Installs itself for its own lifetime and sets the services back to null at the end, so a test
  // declares it before it calls on the page.
  CFakeDoc() { SetDocumentServices(this); }
  ~CFakeDoc() override { SetDocumentServices(nullptr); }
  CKivraMenuPage* FindPageByName(const std::string& name) override {
    auto it = pages.find(name);
    // An unknown name gives null, which is how a page inheriting from "Missing" comes to the end
    // of its chain.
    return it == pages.end() ? nullptr : it->second;
  }
  void PostSelectionChanged(CKivraMenuPage* page, int mode) override { posts.push_back(mode); }
  // The comma makes two steps: selected goes up on each call, unlockedSelected only when the
  // object is not locked.
  void OnObjectSelected(bool unlocked) override { ++selected, unlocked ? ++unlockedSelected : 0; }
  void ResetSelectionCounters() override { selected = unlockedSelected = 0; }

  std::map<std::string, CKivraMenuPage*> pages;
  std::vector<int> posts;
  int selected = 0, unlockedSelected = 0;
};

std::string Xml(const CKivraMenuPage& page, bool states) {
  CXmlDocument doc;
  // The page writes its element below an existing one, so the root has to be there first.
  EXPECT_TRUE(doc.AddElement("Test"));
  EXPECT_TRUE(page.WriteXml(doc, states));
  return doc.GetDocText();
}

bool Read(CKivraMenuPage& page, const std::string& text, bool states) {
  CXmlDocument doc;
  EXPECT_TRUE(doc.SetDocText(text)) << text;
  EXPECT_TRUE(doc.FindElement("Test"));
  // ReadXml expects the document to stand on the Page element already; on another element it
  // returns false.
  EXPECT_TRUE(doc.FindChildElement("Page"));
  return page.ReadXml(doc, states);
}

void FillPage(CKivraMenuPage& page) {
  page.Name = "Intro";
  page.BackgroundType = 1;
  page.ImageStyle = 2;
  page.TransitionEffect = "Fade";
  // The angle brackets have to be escaped in the XML and come back unchanged.
  page.TransProps = "speed=2;dir=<up>";
  page.ImageFile = "Kivra\\Images\\bg.jpg";
  page.TopColor = 0x123456;
  page.BottomColor = 0x654321;
  page.InheritObs = "Master";
  page.InheritBG = "Back";
  // A new page already has its events, so the lookup can be used without a null check here.
  page.FindEvent("On Show")->Script = "Audio.Play(0);";
  page.Objects.push_back(MakeObject(0, "Button1"));
  page.Objects.push_back(MakeObject(3, "Image1"));
  page.Objects.push_back(MakeObject(8, "Hotspot1"));
  // The selection order differs from the order in Objects, so a writer that followed Objects would
  // be noticed.
  page.Selected = {"Image1", "Button1"};
  page.Dominant = "Image1";
  // 4000000000 lies above 2147483647, the largest signed 32-bit value, and survives only if it is
  // handled as unsigned throughout.
  page.TreeStates = {1, 2, 4000000000u};
  page.Guidelines.Add(40, true, 1);
}

TEST(PageXml, EveryMemberSurvivesWithAndWithoutStates) {
  KW_REQUIRE_XML();
  CKivraMenuPage page;
  FillPage(page);
  for (bool states : {true, false}) {
    const std::string text = Xml(page, states);
    CKivraMenuPage copy;
    ASSERT_TRUE(Read(copy, text, states));
    // Writing the copy again compares the members in one go, including those without a check of
    // their own below.
    EXPECT_EQ(Xml(copy, states), text);
    ASSERT_EQ(copy.Objects.size(), 3u);
    EXPECT_EQ(copy.Objects[1]->Type, 3);
    EXPECT_EQ(copy.Objects[2]->Name, "Hotspot1");
    EXPECT_EQ(copy.GetEventScript("on show"), "Audio.Play(0);");
    // The selection and tree states belong to the states and are dropped without them; the
    // guidelines are kept either way.
    EXPECT_EQ(copy.Selected.empty(), !states);
    EXPECT_EQ(copy.TreeStates[2], states ? 4000000000u : 0u);
    EXPECT_TRUE(copy.Guidelines.Exists(40, true));
  }
  // A page written with states and read without them has no selection.
  CKivraMenuPage plain;
  // The reader's flag decides: the text does hold the states, but they are passed over.
  ASSERT_TRUE(Read(plain, Xml(page, true), false));
  EXPECT_TRUE(plain.Selected.empty());
  EXPECT_EQ(plain.Dominant, "");
  EXPECT_EQ(plain.TreeStates, (std::array<uint32_t, 3>{0, 0, 0}));
}

TEST(PageXml, CopyConstructorCarriesStates) {
  KW_REQUIRE_XML();
  CKivraMenuPage page;
  FillPage(page);
  CKivraMenuPage copy(&page);
  EXPECT_EQ(Xml(copy, true), Xml(page, true));
  // A null source gives the same page as the default constructor.
  CKivraMenuPage fresh(nullptr);
  EXPECT_EQ(Xml(fresh, true), Xml(CKivraMenuPage(), true));
}

TEST(PageXml, SparseElementGetsDefaultsAndTheTenEvents) {
  KW_REQUIRE_XML();
  CKivraMenuPage page;
  // Event names match without regard to case, and an event the page does not know, such as On
  // Click, is dropped. The objects without a type or with the unknown type 77 are dropped too,
  // which leaves Label1 alone.
  ASSERT_TRUE(Read(page, kwtest::UnderRoot(
      "<Page>\r\n<Name>P</Name>\r\n"
      "<Event>\r\n<Name>on show</Name>\r\n<Args></Args>\r\n<Script>a()</Script>\r\n</Event>\r\n"
      "<Event>\r\n<Name>On Click</Name>\r\n<Args></Args>\r\n<Script>b()</Script>\r\n</Event>\r\n"
      "<Event>\r\n<Name>On Size</Name>\r\n<Args>number w</Args>\r\n<Script>c()</Script>\r\n</Event>\r\n"
      "<Object>\r\n<Name>NoType</Name>\r\n</Object>\r\n"
      "<Object>\r\n<Type>77</Type>\r\n<Name>Unknown</Name>\r\n</Object>\r\n"
      "<Object>\r\n<Type>1</Type>\r\n<Name>Label1</Name>\r\n</Object>\r\n"
      "</Page>\r\n"), false));
  EXPECT_EQ(page.Name, "P");
  EXPECT_EQ(page.BackgroundType, 0);
  EXPECT_EQ(page.BottomColor, 0xFFFFFFu);
  EXPECT_EQ(page.TopColor, 0xFF0000u);
  ASSERT_EQ(page.Events.size(), 10u);
  EXPECT_EQ(page.Events[1]->Name, "on show");
  EXPECT_EQ(page.Events[1]->Script, "a()");
  EXPECT_EQ(page.FindEvent("On Click"), nullptr);
  EXPECT_EQ(page.Events[5]->Script, "c()");
  // The arguments come from the page's own event table; "number w" in the text does not replace
  // them.
  EXPECT_EQ(page.Events[5]->Args,
            "number e_WindowWidth, number e_WindowHeight, number e_PageWidth, number e_PageHeight, "
            "number e_Type");
  ASSERT_EQ(page.Objects.size(), 1u);
  EXPECT_EQ(page.Objects[0]->Name, "Label1");

  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText("<Test><Other/></Test>"));
  ASSERT_TRUE(doc.FindElement("Test"));
  ASSERT_TRUE(doc.FindChildElement("Other"));
  // On the wrong element the read fails before it touches the page, so the name stays P.
  EXPECT_FALSE(page.ReadXml(doc, false));
  EXPECT_EQ(page.Name, "P");
}

TEST(PageBinary, RecordMatchesGoldenBytes) {
  CKivraMenuPage page;
  page.Name = "P1";
  page.BackgroundType = 2;
  page.ImageStyle = 1;
  page.ImageFile = "Kivra\\Images\\bg.jpg";
  page.TopColor = 0x00FF00;
  page.BottomColor = 0x0000FF;
  page.TransitionEffect = "Fade";
  page.TransProps = "speed=2";
  page.FindEvent("On Show")->Script = "x()";
  // This and the selection below are not part of the binary record; if either were written, the
  // bytes would no longer match the fixture.
  page.InheritObs = "not in the stream";
  page.Selected = {"neither"};
  const auto golden = kwtest::LoadHexFixture("page.hex");
  EXPECT_EQ(kwtest::Hex(kwtest::StoreRecord(page)), kwtest::Hex(golden));

  CKivraMenuPage loaded;
  platform::Archive in(golden);
  loaded.Serialize(in);
  ASSERT_TRUE(in.IsOk()) << in.GetErrorText();
  // Loading must use up the whole record, or reader and writer would disagree about its layout.
  EXPECT_TRUE(in.IsAtEnd());
  ASSERT_EQ(loaded.Events.size(), 10u);
  EXPECT_EQ(loaded.GetEventScript("On Show"), "x()");
}

TEST(PageBinary, ObjectsTravelWithTheirKinds) {
  // Comes before objects are stored and loaded; the golden record, whose page holds none, goes
  // without it.
  RegisterDesignObjectClasses();
  CKivraMenuPage page;
  page.Objects.push_back(MakeObject(0, "Button1"));
  page.Objects.push_back(MakeObject(12, "Tree1"));
  const auto bytes = kwtest::StoreRecord(page);
  CKivraMenuPage loaded;
  platform::Archive in(bytes);
  loaded.Serialize(in);
  ASSERT_TRUE(in.IsOk()) << in.GetErrorText();
  ASSERT_EQ(loaded.Objects.size(), 2u);
  EXPECT_EQ(loaded.Objects[1]->Type, 12);
  EXPECT_EQ(loaded.Objects[1]->Name, "Tree1");
}

TEST(PageSelection, DeselectingThePrimaryMakesTheLastSelectedPrimary) {
  CFakeDoc doc;
  CKivraMenuPage page;
  // Only B is locked, so selecting all three counts 3 selected and 2 unlocked.
  for (const char* n : {"A", "B", "C"}) page.Objects.push_back(MakeObject(0, n, *n == 'B'));
  page.SetPrimarySelection("A", 1);
  page.SelectObjectByName("B", 1);
  page.SelectObjectByName("C", 2);
  page.SelectObjectByName("C", 2);  // already selected: counted once
  EXPECT_EQ(page.Selected, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(doc.selected, 3);
  EXPECT_EQ(doc.unlockedSelected, 2);
  page.DeselectObjectByName("A", 0);
  // With A gone the selection is B, C, and its last entry takes over as primary.
  EXPECT_EQ(page.GetPrimarySelectedName(), "C");
  EXPECT_EQ(page.Selected, (std::vector<std::string>{"B", "C"}));
  // A name without an object on the page is not added to the selection.
  page.SelectObjectByName("Nobody", 0);
  EXPECT_FALSE(page.IsNameSelected("Nobody"));

  std::vector<CKivraBaseObject*> selected;
  page.GetSelectedObjects(selected);
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_EQ(selected[0]->Name, "B");

  page.Objects.pop_back();  // "C" leaves the page: a stale primary is emptied
  EXPECT_EQ(page.GetPrimarySelectedName(), "");
  EXPECT_EQ(page.GetPrimarySelectedObject(), nullptr);
  page.ClearSelection(2);
  EXPECT_TRUE(page.Selected.empty());
  EXPECT_EQ(doc.selected, 0);
  // The mode given to ClearSelection is passed on in the notification.
  EXPECT_EQ(doc.posts.back(), 2);
}

TEST(PageObjects, UniqueNamesFollowTheInheritanceChain) {
  CFakeDoc doc;
  CKivraMenuPage page, master, grand;
  page.InheritObs = "Master";
  master.InheritObs = "Grand";
  grand.InheritObs = "Master";  // a circle: the walk must still end
  doc.pages = {{"Master", &master}, {"Grand", &grand}};
  master.Objects.push_back(MakeObject(0, "button1"));
  grand.Objects.push_back(MakeObject(0, "Button2"));
  page.Objects.push_back(MakeObject(0, "Button4"));
  // button1 on Master, Button2 on Grand and Button4 on the page itself are taken, the first one
  // despite its case, so 3 is the first free number.
  EXPECT_EQ(page.MakeUniqueObjectName(0), "Button3");
  EXPECT_EQ(page.MakeUniqueObjectName(3), "Image1");
  // A kind the factory does not know falls back to the word Object.
  EXPECT_EQ(page.MakeUniqueObjectName(99), "Object1");
  EXPECT_TRUE(page.HasObjectNamed("BUTTON2"));
  // This lookup is exact in case, unlike HasObjectNamed above.
  EXPECT_EQ(page.FindObjectByName("button4"), nullptr);
  EXPECT_NE(page.FindObjectByName("Button4"), nullptr);
  page.InheritObs = "Missing";
  // The chain now stops at the page itself, where only Button4 is taken.
  EXPECT_EQ(page.MakeUniqueObjectName(0), "Button1");
}

TEST(PageBackground, GradientBandsAndTiles) {
  int first = 0, last = 0;
  CKivraMenuPage::GradientBandRows(0, 100, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);  // band 0 is empty on a 100-pixel page
  // Bands run from 0 to 255, more than the 100 rows there are, so some stay empty; the last one
  // must still end at row 100 for the page to be filled.
  CKivraMenuPage::GradientBandRows(255, 100, first, last);
  EXPECT_EQ(last, 100);
  int columns = 0, rows = 0;
  // Tiles are rounded up to cover the page: 630 / 300 is 2.1 and gives 3 columns, 425 / 300 is
  // about 1.4 and gives 2 rows. An image larger than the page still counts as one.
  CKivraMenuPage::TileCounts(300, 300, 630, 425, columns, rows);
  EXPECT_EQ(columns, 3);
  EXPECT_EQ(rows, 2);
  CKivraMenuPage::TileCounts(700, 500, 630, 425, columns, rows);
  EXPECT_EQ(columns, 1);
  EXPECT_EQ(rows, 1);
}

}  // namespace
