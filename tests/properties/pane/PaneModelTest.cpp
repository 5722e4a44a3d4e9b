/*
 * Tests how the rows of the property grid are built from the selected objects, and how single rows
 * turn stored values into shown text. The document tests add objects to the first page, select
 * some of them, build a CPaneModel and read its categories, items and per-owner records. A model
 * is a snapshot, so a change of selection or value shows only in one built afterwards. The tests
 * from PaneMergeTest on need no document and call the comparison, text, path and number helpers
 * directly.
 */
#include <gtest/gtest.h>

#include <wx/menu.h>

#include <memory>

#include "document/KivraMenuPage.h"
#include "objects/DesignObjectFactory.h"
#include "properties/pane/PaneGridItems.h"
#include "properties/pane/PaneModel.h"
#include "scripting/AutorunAction.h"
#include "tests/properties/PropertyTestSupport.h"

namespace kwtest {
namespace {

class PaneModelTest : public PropertyDocTest {
 protected:
  // Builds from the document as it is at this moment and returns the result by value. Call it
  // again after changing the selection, a lock or a property, since a model already returned is
  // not refreshed.
  CPaneModel Model() {
    CPaneModel model;
    model.Build(*doc, &InstalledTemplates());
    return model;
  }
  // Replaces the whole selection of the first page and makes the first name given the primary one.
  // An empty list leaves nothing selected; the size check then keeps begin() from being
  // dereferenced.
  void Select(std::initializer_list<const char*> names) {
    CKivraMenuPage* page = doc->GetPage(0);
    page->ClearSelection(0);
    for (const char* n : names) page->SelectObjectByName(n, 0);
    if (names.size()) page->SetPrimarySelection(*names.begin(), 0);
  }
  // Flattens the model to "Category/Property" strings such as "General/Name". A merged item is
  // named after its first record.
  static std::vector<std::string> Names(const CPaneModel& m) {
    std::vector<std::string> out;
    for (const SPaneCategory& c : m.Categories())
      for (const SPaneItem& i : c.Items) out.push_back(c.Name + "/" + i.First().Name);
    return out;
  }
  static bool Has(const std::vector<std::string>& names, const std::string& n) {
    return std::find(names.begin(), names.end(), n) != names.end();
  }
};

TEST_F(PaneModelTest, OwnersFollowTheSelectionAndALockedPrimaryShowsThePage) {
  Add(DOT_BUTTON, "Button1");
  Add(DOT_LABEL, "Label1");
  bool isPage = false;
  // Select has not been called yet, so the page itself is the owner and its name is the only
  // entry.
  EXPECT_EQ(CPaneModel::OwnerNamesFor(*doc, &isPage), std::vector<std::string>{doc->GetPage(0)->Name});
  EXPECT_TRUE(isPage);

  Select({"Label1", "Button1"});
  doc->GetPage(0)->SetPrimarySelection("Label1", 0);
  // Page order, not the order of selecting.
  EXPECT_EQ(CPaneModel::OwnerNamesFor(*doc, &isPage), (std::vector<std::string>{"Button1", "Label1"}));
  EXPECT_FALSE(isPage);

  // Locking the primary object turns the whole model over to the page, although the selection is
  // left as it was.
  Find("Label1")->Locked = 1;
  const CPaneModel locked = Model();
  EXPECT_TRUE(locked.IsPage());
  EXPECT_FALSE(locked.Categories().empty());
  // Looks at a record as well as the model's flag, so that rows still built from an object would
  // be noticed.
  EXPECT_EQ(locked.Categories().front().Items.front().First().IsObjectItem, 0);
}

// Owner lists match when they have the same length and agree name by name, ignoring case. Order
// counts: Button1, Label1 is not the same as Label1, Button1. Two empty lists match.
TEST_F(PaneModelTest, TheSameOwnersInAnotherCaseKeepTheGrid) {
  struct Case {
    std::vector<std::string> a, b;
    bool same;
  } cases[] = {
      {{"Button1", "Label1"}, {"BUTTON1", "label1"}, true},
      {{"Button1", "Label1"}, {"Label1", "Button1"}, false},
      {{"Button1"}, {"Button1", "Label1"}, false},
      {{}, {}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(CPaneModel::SameOwners(c.a, c.b), c.same) << c.a.size();
}

TEST_F(PaneModelTest, ThreeKindsShowOnlyTheirCommonPropertiesWithoutNamesGeometryOrEvents) {
  Add(DOT_BUTTON, "Button1");
  Add(DOT_LABEL, "Label1");
  Add(DOT_IMAGE, "Image1");
  // A single button shows its name, its position and its own text. These are the rows the merge
  // below has to drop, so their presence is checked first.
  Select({"Button1"});
  const auto single = Names(Model());
  EXPECT_TRUE(Has(single, "General/Name"));
  EXPECT_TRUE(Has(single, "Position/Left"));
  EXPECT_TRUE(Has(single, "Button/Text"));

  // Only properties that all three kinds share may remain, which removes Button/Text. Name and the
  // position rows go too, so an edit of a merged row cannot give several objects one name or one
  // place.
  Select({"Button1", "Label1", "Image1"});
  const CPaneModel merged = Model();
  const auto names = Names(merged);
  EXPECT_TRUE(Has(names, "General/Enabled"));
  EXPECT_TRUE(Has(names, "General/Visible"));
  for (const char* gone : {"General/Name", "Position/Left", "Position/Top", "Position/Width",
                           "Position/Height", "Button/Text"})
    EXPECT_FALSE(Has(names, gone)) << gone;
  for (const SPaneCategory& c : merged.Categories()) {
    // A category that lost its last row in the merge must not stay behind as an empty heading.
    EXPECT_FALSE(c.Items.empty()) << c.Name;
    for (const SPaneItem& i : c.Items) {
      // Asserted rather than expected, because Records[2] is read below and a shorter list would
      // be indexed past its end.
      ASSERT_EQ(i.Records.size(), 3u) << i.First().Name;
      EXPECT_NE(i.First().Type, "event");
      EXPECT_NE(i.First().Type, "quick_script");
      // Every owner's record, in page order.
      EXPECT_EQ(i.Records[2].OwnerName, "Image1");
    }
  }
}

// Two buttons with #FF0000 and #00FF00 give a Blank row. Once both hold #FF0000 the row is no
// longer blank and its first record supplies the shown value.
TEST_F(PaneModelTest, DifferentValuesBlankTheItemAndEqualOnesShowIt) {
  Add(DOT_BUTTON, "Button1");
  Add(DOT_BUTTON, "Button2");
  // Both edits are asserted as changes; the Blank check below would prove nothing if a colour had
  // not been stored.
  ASSERT_TRUE(applier->Apply(*Find("Button1"), "Normal", "#FF0000").Changed);
  applier->EndTypingRun();
  ASSERT_TRUE(applier->Apply(*Find("Button2"), "Normal", "#00FF00").Changed);
  applier->EndTypingRun();
  Select({"Button1", "Button2"});
  CPaneModel model = Model();
  // Checked for null first, since the next line dereferences the result.
  ASSERT_NE(model.FindItem("Colors", "Normal"), nullptr);
  EXPECT_TRUE(model.FindItem("Colors", "Normal")->Blank);

  applier->Apply(*Find("Button2"), "Normal", "#FF0000");
  model = Model();
  EXPECT_FALSE(model.FindItem("Colors", "Normal")->Blank);
  EXPECT_EQ(model.FindItem("Colors", "Normal")->First().Value, "#FF0000");
}

// For the type "font" the LogFont fields decide. A face name that differs only in case, or
// lfQuality alone, is enough to make two values differ. Each step starts again from a copy of a,
// so one field at a time is tested.
TEST(PaneMergeTest, FontsCompareFieldByFieldAndFaceNamesWithCase) {
  CPGItemData a;
  a.Type = "font";
  a.Name = "Font";
  a.LogFont.lfHeight = -16;
  a.LogFont.lfFaceName = "Arial";
  CPGItemData b = a;
  EXPECT_TRUE(SameValues({a, b}));
  b.LogFont.lfFaceName = "arial";
  EXPECT_FALSE(SameValues({a, b}));
  b = a;
  b.LogFont.lfQuality = 4;
  EXPECT_FALSE(SameValues({a, b}));
  // Value texts do not count for fonts.
  b = a;
  b.Value = "other";
  EXPECT_TRUE(SameValues({a, b}));
}

TEST(PaneItemTextTest, ValueTextsOfTheGridItems) {
  // Text made only of line breaks counts as no script. Otherwise a closing line break adds no
  // line, but blank lines in between count: "a()", an empty line and "b()" give 3.
  EXPECT_EQ(EventDisplayText(""), "-- None --");
  EXPECT_EQ(EventDisplayText("\r\n\r\n"), "-- None --");
  EXPECT_EQ(EventDisplayText("a()\r\n"), "1 Line");
  EXPECT_EQ(EventDisplayText("a()\r\n\r\nb()"), "3 Lines");

  SLogFont f;
  f.lfFaceName = "Arial";
  // A negative height is the character height in pixels, turned into points with the given dpi: 16
  // * 72 / 96 = 12.
  f.lfHeight = -16;
  EXPECT_EQ(FontValueText(f, 96), "Arial, 12pt");
  f.lfHeight = -15;  // 11.25 rounds down
  EXPECT_EQ(FontValueText(f, 96), "Arial, 11pt");
  f.lfHeight = -14;  // 10.5 rounds away from zero
  EXPECT_EQ(FontValueText(f, 96), "Arial, 11pt");
  f.lfWeight = 700;
  f.lfItalic = 1;
  EXPECT_EQ(FontStyleText(f), "Bold Italic");
  // Bold begins at exactly 700, so 699 leaves only the italic part of the name.
  f.lfWeight = 699;
  EXPECT_EQ(FontStyleText(f), "Italic");
  f.lfItalic = 0;
  EXPECT_EQ(FontStyleText(f), "Regular");

  EXPECT_EQ(ListItemsText(3), "3 Items");
  // A line break is shown as a backslash and the letter n, and is read back as carriage return
  // plus line feed, also at the end of the text.
  EXPECT_EQ(MultiLineToDisplay("a\r\nb"), "a\\nb");
  EXPECT_EQ(DisplayToMultiLine("a\\nb\\n"), "a\r\nb\r\n");
  // The arguments are value, lower limit and upper limit. When the limits are crossed the upper
  // one wins, so 7 with 10 and 5 gives 5.
  EXPECT_EQ(ClampSpin(7, 10, 5), 5);
  // This value does not fit in 32 bits. Cut to 32 bits before clamping it would become 1294967296
  // and end at 5 instead of -5.
  EXPECT_EQ(ClampSpin(-3000000000LL, -5, 5), -5);
  EXPECT_EQ(ClampSpin(3, 1, 500), 3);
  // One colour reader for the colour item and the records.
  EXPECT_EQ(ColorFromText("#FF8000"), COLORREF(0x0080FF));
}

// No object, an empty action list and a stored None action all give the same text. With several
// actions only the first is named, so Exit followed by None reads "Exit/Close".
TEST(PaneItemTextTest, TheQuickActionRowNamesTheFirstActionAndNoneAsNone) {
  auto button = CreateObjectOfType(DOT_BUTTON);
  EXPECT_EQ(QuickActionDisplayText(nullptr), "-- None --");
  EXPECT_EQ(QuickActionDisplayText(button.get()), "-- None --");
  button->QuickActions.push_back(std::make_unique<CAutorunActionNone>());
  EXPECT_EQ(QuickActionDisplayText(button.get()), "-- None --");
  button->QuickActions.clear();
  button->QuickActions.push_back(std::make_unique<CAutorunActionExit>());
  button->QuickActions.push_back(std::make_unique<CAutorunActionNone>());
  EXPECT_EQ(QuickActionDisplayText(button.get()), "Exit/Close");
}

TEST(PaneFileItemTest, StoredPathsAreDecoratedAsScriptExpressionsOnlyWhenAsked) {
  struct Case {
    bool quote, prefix;
    const char* path;
    const char* stored;
  };
  // Quoting escapes backslashes and double quotes inside the path; without either option the path
  // is stored untouched. With the prefix exactly one separator follows _SourceFolder: two leading
  // backslashes shrink to one, a path without any gains one, and an empty path leaves just the
  // separator. The literals here carry C++ escaping on top of the Lua escaping.
  const Case cases[] = {
      {false, false, "Images\\a \"b\".png", "Images\\a \"b\".png"},
      {true, false, "Images\\a\"b.png", "\"Images\\\\a\\\"b.png\""},
      {false, true, "\\\\Images\\x.png", "_SourceFolder..\\Images\\x.png"},
      // The prefix stays outside the quoted string: the text is a Lua expression.
      {true, true, "Images\\Buttons", "_SourceFolder..\"\\\\Images\\\\Buttons\""},
      {true, true, "", "_SourceFolder..\"\\\\\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CPGFileProperty item("File", "", false, nullptr);
    item.QuoteAsScript = c.quote;
    item.SourceFolderPrefix = c.prefix;
    EXPECT_EQ(item.Decorate(c.path), c.stored);
  }
  // A read-only row has no menu; another offers "Clear Text".
  CPGFileProperty item("File", "", false, nullptr);
  // The caller owns the menu that CreateContextMenu returns, hence the unique_ptr.
  std::unique_ptr<wxMenu> menu(item.CreateContextMenu());
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->GetMenuItemCount(), 1u);
  EXPECT_EQ(menu->FindItem(CPGFileProperty::kClearTextId)->GetItemLabelText(), "Clear Text");
  item.ChangeFlag(wxPG_PROP_READONLY, true);
  EXPECT_EQ(std::unique_ptr<wxMenu>(item.CreateContextMenu()), nullptr);
}

// A spin arrow steps the number in the text once, and never past the row's limits.
TEST(NumberSpin, ArrowsStepOnceWithinTheRowsLimits) {
  // A null variant means that the row has no limit on that side. The table below holds references,
  // so these variants must outlive it.
  const wxVariant none, zero(long(0)), ten(long(10));
  const struct {
    const char* text;
    int step;
    const wxVariant& minimum;
    const wxVariant& maximum;
    long stepped;
  } cases[] = {
      {"200", 1, none, none, 201},  {" 5 ", -1, zero, ten, 4}, {"0", -1, zero, ten, 0},
      {"10", 1, zero, ten, 10},     {"-3", -1, none, none, -4}, {"abc", 1, none, none, 1},
      {"", -1, zero, ten, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SteppedNumber(c.text, c.step, c.minimum, c.maximum), c.stepped) << "'" << c.text << "'";
}

}  // namespace
}  // namespace kwtest
