/*
 * Checks how objects and pages of a document become the categories and items of a property list. A
 * test adds an object to the fixture's document, changes some fields, builds the list and looks
 * items up by name. The templates decide which items exist, the builders write the field values
 * into them as text, and a category named Actions closes the list. One test swaps in an altered
 * template to see how builder and template get along when they disagree.
 */
#include <gtest/gtest.h>

#include "objects/KivraButtonObject.h"
#include "objects/KivraComboBoxObject.h"
#include "objects/KivraEditFieldObject.h"
#include "objects/KivraFlashObject.h"
#include "objects/KivraHotspotObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraListBoxObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraPluginObject.h"
#include "objects/KivraProgressObject.h"
#include "objects/KivraTextObject.h"
#include "objects/KivraTreeObject.h"
#include "objects/KivraVideoObject.h"
#include "objects/KivraWebObject.h"
#include "tests/properties/PropertyTestSupport.h"

namespace kwtest {
namespace {

// Wraps a setter for one kind so that setters of all kinds fit in one table. The kind must be
// written out, because it cannot be deduced from a lambda taking auto&. The cast is unchecked: K
// has to be the class that belongs to the kind in the same row.
template <class K>
std::function<void(CKivraBaseObject&)> Set(std::function<void(K&)> f) {
  return [f](CKivraBaseObject& o) { f(static_cast<K&>(o)); };
}

TEST_F(PropertyDocTest, EachKindShowsItsFieldsInTheirFormats) {
  // Each row changes a field of a new object and names the item that must show it. Numbers without
  // a name, such as ButtonMode 5 or Cursor 14, show as empty text. A skin is shown without folder
  // and extension, and a leading "vt_" goes too, but only in lower case: "Skins\\vt_Blue.png"
  // gives Blue while "VT_Blue.png" gives VT_Blue. Scrollbar style 0 shows Standard even if a skin
  // is set.
  struct Case {
    int32_t kind;
    std::function<void(CKivraBaseObject&)> set;
    const char* property;
    // Colours are stored with red in the lowest byte and shown with red first, so 0x0080FF becomes
    // #FF8000 and 0xFF0000 becomes #0000FF. A font height of -16 shows as 12 points, which is 16 *
    // 72 / 96. Bold is no simple threshold: the button's weight 700 gives True, the label's 800
    // gives False.
    const char* value;
  } cases[] = {
      {DOT_BUTTON, Set<CKivraButtonObject>([](auto& b) { b.Caption = "Go"; }), "Text", "Go"},
      {DOT_BUTTON, Set<CKivraButtonObject>([](auto& b) { b.UpColor = 0x0080FF; }), "Normal",
       "#FF8000"},
      {DOT_BUTTON, Set<CKivraButtonObject>([](auto& b) { b.Align = 2; }), "Alignment", "Right"},
      {DOT_BUTTON, Set<CKivraButtonObject>([](auto& b) { b.Font.Height = -16; }), "FontSize", "12"},
      {DOT_BUTTON, Set<CKivraButtonObject>([](auto& b) { b.Font.Weight = 700; }), "FontBold",
       "True"},
      {DOT_BUTTON, Set<CKivraButtonObject>([](auto& b) { b.MouseOverSndMode = 2; }),
       "HighlightSound", "Custom"},
      {DOT_LABEL, Set<CKivraTextObject>([](auto& l) { l.Font.Weight = 800; }), "FontBold", "False"},
      {DOT_LABEL, Set<CKivraTextObject>([](auto& l) { l.Font.FontName = "Serif"; }), "FontFamily",
       "Serif"},
      {DOT_LABEL, Set<CKivraTextObject>([](auto& l) { l.Orientation = 270; }), "Orientation",
       "270"},
      {DOT_LABEL, Set<CKivraTextObject>([](auto& l) { l.Font.Italic = 1; }), "FontItalic", "True"},
      {DOT_PARAGRAPH, Set<CKivraParagraphObject>([](auto& p) { p.SBStyle = 0, p.SBSkin = "Blue"; }),
       "ScrollbarStyle", "Standard"},
      {DOT_PARAGRAPH,
       Set<CKivraParagraphObject>([](auto& p) { p.SBStyle = 1, p.SBSkin = "Skins\\Blue.png"; }),
       "ScrollbarStyle", "Blue"},
      {DOT_PARAGRAPH, Set<CKivraParagraphObject>([](auto& p) { p.HSMode = 1; }), "Horizontal",
       "On"},
      {DOT_IMAGE, Set<CKivraImageObject>([](auto& i) { i.Opacity = 40; }), "Opacity", "40"},
      {DOT_IMAGE, Set<CKivraImageObject>([](auto& i) { i.HTMode = 1; }), "HitTest", "Alpha"},
      {DOT_VIDEO,
       Set<CKivraVideoObject>([](auto& v) { v.ButtonMode = 2, v.SkinFile = "Skins\\vt_Blue.png"; }),
       "ControlStyle", "Blue"},
      {DOT_VIDEO, Set<CKivraVideoObject>([](auto& v) { v.ButtonMode = 2, v.SkinFile = "Blue"; }),
       "ControlStyle", "Blue"},
      {DOT_VIDEO,
       Set<CKivraVideoObject>([](auto& v) { v.ButtonMode = 2, v.SkinFile = "VT_Blue.png"; }),
       "ControlStyle", "VT_Blue"},
      {DOT_VIDEO, Set<CKivraVideoObject>([](auto& v) { v.ButtonMode = 0; }), "ControlStyle",
       "None"},
      {DOT_VIDEO, Set<CKivraVideoObject>([](auto& v) { v.ButtonMode = 5; }), "ControlStyle", ""},
      {DOT_VIDEO, Set<CKivraVideoObject>([](auto& v) { v.TimeDisplayMode = 3; }), "Time", "Both"},
      {DOT_FLASH, Set<CKivraFlashObject>([](auto& f) { f.Quality = 3; }), "Quality", "Auto High"},
      {DOT_FLASH, Set<CKivraFlashObject>([](auto& f) { f.ScalingMode = 2; }), "FlashScalingMode",
       "Exact Fit"},
      {DOT_WEB, Set<CKivraWebObject>([](auto& w) { w.InitialPage = "https://example.org"; }), "URL",
       "https://example.org"},
      {DOT_HOTSPOT, Set<CKivraHotspotObject>([](auto& h) { h.MouseClickSoundMode = 1; }),
       "ClickSound", "Standard"},
      {DOT_INPUT, Set<CKivraEditFieldObject>([](auto& i) { i.Mode = 2; }), "InputStyle",
       "Input Mask"},
      {DOT_INPUT, Set<CKivraEditFieldObject>([](auto& i) { i.MaskSymbol = "_"; }),
       "PlaceholderCharacter", "_"},
      {DOT_LISTBOX, Set<CKivraListBoxObject>([](auto& l) {
         // The list owns its entries. Text and data are joined into one value, so "a" and "1" show
         // as "a_TEXT#!#Data_1".
         l.Items.push_back(std::make_unique<CListBoxItem>("a", "1"));
       }),
       "Items", "a_TEXT#!#Data_1"},
      {DOT_LISTBOX, Set<CKivraListBoxObject>([](auto& l) { l.BorderStyle = 1; }), "BorderMode",
       "Flat"},
      {DOT_COMBOBOX, Set<CKivraComboBoxObject>([](auto& c) { c.LinesToDisplay = 7; }),
       "LinesToDisplay", "7"},
      {DOT_PROGRESS, Set<CKivraProgressObject>([](auto& p) { p.Maximum = 50; }), "Maximum", "50"},
      {DOT_PROGRESS, Set<CKivraProgressObject>([](auto& p) { p.BarColor = 0xFF0000; }), "BarColor",
       "#0000FF"},
      {DOT_TREE, Set<CKivraTreeObject>([](auto&) {}), "Items", "Click to Edit"},
      {DOT_TREE, Set<CKivraTreeObject>([](auto& t) { t.UseImageList = 1; }), "UseImageList",
       "True"},
      {DOT_PLUGIN, Set<CKivraPluginObject>([](auto&) {}), "Settings", ""},
      // The common rows of every kind.
      {DOT_HOTSPOT, Set<CKivraHotspotObject>([](auto& h) { h.Right = 250; }), "Width", "240"},
      {DOT_WEB, Set<CKivraWebObject>([](auto& w) { w.Bottom = 21; }), "Height", "1"},
      {DOT_PLUGIN, Set<CKivraPluginObject>([](auto& p) { p.Cursor = 13; }), "Cursor", "Up Arrow"},
      {DOT_PLUGIN, Set<CKivraPluginObject>([](auto& p) { p.Cursor = 14; }), "Cursor", ""},
      {DOT_IMAGE, Set<CKivraImageObject>([](auto& i) { i.VisibleAtRunTime = 0; }), "Visible",
       "False"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A new object with its own number in the name is added for each row, so no field set by an
    // earlier row can leak into the next.
    CKivraBaseObject* object = Add(c.kind, "Object" + std::to_string(++n));
    c.set(*object);
    // Sizes are computed from the edges: Right 250 shows as Width 240 because the left edge is at
    // 10, and Bottom 21 shows as Height 1 because the top is at 20.
    EXPECT_EQ(ValueOf(*object, c.property), c.value) << "kind " << c.kind << " " << c.property;
  }
}

TEST_F(PropertyDocTest, FilledItemsNameTheirOwnerAndFontItemsCarryTheFont) {
  auto* label = static_cast<CKivraTextObject*>(Add(DOT_LABEL, "Title"));
  label->Font.Height = -20;
  label->Font.FontName = "Serif";
  const CPGCategoryList list = Build(*label);
  const CPGItemData* font = FindListItem(list, "Font");
  ASSERT_NE(font, nullptr);
  // The font item keeps the raw height of -20 beside the face name, not the size in points.
  EXPECT_EQ(font->LogFont.lfHeight, -20);
  EXPECT_EQ(font->LogFont.lfFaceName, "Serif");
  for (const CPGCategoryData& category : list)
    for (const CPGItemData& item : category.Items) {
      EXPECT_EQ(item.OwnerName, "Title") << item.Name;
      EXPECT_EQ(item.IsObjectItem, 1) << item.Name;
    }
  // Kinds without a font show no font items even where a template would list them.
  EXPECT_EQ(ValueOf(*Add(DOT_IMAGE, "Picture"), "FontSize"), "<none>");
}

TEST_F(PropertyDocTest, AMissingTemplateItemSkipsOnlyThatProperty) {
  // A manager of its own is used because one of its templates is replaced below; the installed
  // templates that other tests use stay as they are.
  CPGItemManager manager([](const std::string&) {});
  manager.LoadTemplates(PGDefsFolder(KW_APP_DIR));
  // The same button template without "Left" and with a property nothing knows.
  CXmlDocument xml;
  ASSERT_TRUE(xml.LoadFromFile(PGDefsFolder(KW_APP_DIR) + "/_pg_Button.xml"));
  std::string text = xml.DocText();
  const size_t left = text.find("<Item><Name>Left</Name>");
  ASSERT_NE(left, std::string::npos);
  // 7 is the length of "</Item>", so the replaced stretch runs from the start of the Left item
  // through its end tag.
  text.replace(left, text.find("</Item>", left) + 7 - left,
               "<Item><Name>Extra</Name><Type>string</Type></Item>");
  TempFolder folder;
  WriteFile(folder / "_pg_Button.xml", text);
  SPGTemplate slot;
  ASSERT_TRUE(manager.LoadTemplateFile(slot, folder / "_pg_Button.xml"));
  // ForKind gives read access only, hence the cast. The template is exchanged in place, so the
  // build below finds the altered one under the button kind.
  const_cast<SPGTemplate&>(*manager.ForKind(DOT_BUTTON)) = std::move(slot);

  CKivraBaseObject* button = Add(DOT_BUTTON, "Go");
  CPGCategoryList list;
  BuildObjectItems(manager, *doc, *button, list);
  EXPECT_EQ(FindListItem(list, "Left"), nullptr);
  EXPECT_EQ(FindListItem(list, "Top")->Value, "20");
  // Width is still 100 although the Left item is gone: it comes from the object's edges, not from
  // other items.
  EXPECT_EQ(FindListItem(list, "Width")->Value, "100");
  EXPECT_EQ(FindListItem(list, "Height")->Value, "50");
  const CPGItemData* extra = FindListItem(list, "Extra");
  ASSERT_NE(extra, nullptr);
  // A property that the builder does not know stays in the list, but with neither a value nor an
  // owner.
  EXPECT_EQ(extra->Value, "");
  EXPECT_EQ(extra->OwnerName, "");
}

TEST_F(PropertyDocTest, TheActionsCategoryComesLastWithTheQuickActionOnlyForClickables) {
  struct Case {
    int32_t kind;
    // Decides for the plug-in rows whether an On Click event is added by hand; the other kinds get
    // their events from RebuildEvents.
    bool withClick;
    std::vector<std::string> names;
  } cases[] = {
      {DOT_BUTTON, true, {"Quick Action", "On Click", "On Right-Click", "On Enter", "On Leave"}},
      {DOT_WEB, false, {"On Navigate", "On Loaded"}},
      {DOT_PLUGIN, true, {"On Click"}},  // a plug-in never gets the quick action
      {DOT_PLUGIN, false, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    CKivraBaseObject* object = Add(c.kind, "Obj" + std::to_string(++n));
    // Events from creating the object are dropped first, so the plug-in rows hold exactly what the
    // test adds.
    object->Events.clear();
    if (c.kind == DOT_PLUGIN && c.withClick)
      object->Events.push_back(std::make_unique<CQXEvent>("On Click", ""));
    else if (c.kind != DOT_PLUGIN)
      object->RebuildEvents();
    const CPGCategoryList list = Build(*object);
    // Stops here on an empty list, since back() would be undefined. Even the plug-in without
    // events must get an Actions category, just with no items in it.
    ASSERT_FALSE(list.empty());
    const CPGCategoryData& actions = list.back();
    EXPECT_EQ(actions.Name, "Actions");
    std::vector<std::string> names;
    for (const CPGItemData& item : actions.Items) {
      names.push_back(item.Name);
      EXPECT_EQ(item.Value, "Click to edit");
      // The quick action has a type of its own, while the other rows are plain events. None of
      // them can be edited in place.
      EXPECT_EQ(item.Type, item.Name == "Quick Action" ? "quick_script" : "event");
      EXPECT_TRUE(item.ReadOnly);
    }
    EXPECT_EQ(names, c.names) << "kind " << c.kind;
  }
}

TEST_F(PropertyDocTest, APageOffersTheOtherPagesAndNoneForAnEmptyTransition) {
  CKivraMenuPage* page = doc->GetPage(1);
  page->TransitionEffect = "None";
  page->InheritObs = "A";
  page->BottomColor = 0x00FF00;
  CPGCategoryList list;
  BuildPageItems(InstalledTemplates(), *doc, *page, list);
  EXPECT_EQ(FindListItem(list, "Transition")->Value, "None");
  // With the effect None the only choice is None.
  EXPECT_EQ(FindListItem(list, "Transition")->Constraints, "None");
  EXPECT_EQ(FindListItem(list, "InheritBackground")->Value, "None");
  // The page at index 1 is left out of its own choices, and None comes ahead of the other pages.
  EXPECT_EQ(FindListItem(list, "InheritBackground")->Constraints, "None,A,C");
  EXPECT_EQ(FindListItem(list, "InheritObjects")->Value, "A");
  EXPECT_EQ(FindListItem(list, "BackgroundColor")->Value, "#00FF00");
  // Items of a page carry 0 here, where those of an object carry 1.
  EXPECT_EQ(FindListItem(list, "Name")->IsObjectItem, 0);
  EXPECT_EQ(list.back().Name, "Actions");
  page->TransitionEffect = "Fade";
  // The same list is passed again without being cleared, and the lookup must give Fade, not the
  // None of the first build.
  BuildPageItems(InstalledTemplates(), *doc, *page, list);
  EXPECT_EQ(FindListItem(list, "Transition")->Value, "Fade");
}

}  // namespace
}  // namespace kwtest
