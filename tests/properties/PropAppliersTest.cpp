/*
 * Drives the property applier with pairs of property name and text and checks the field in the
 * object, the result flags and the document's undo list. Tests on plain values come first, then
 * undo and typing runs, label sizing, name rules and page values; the last group renames pages and
 * objects and follows the new name into scripts. Undo rebuilds pages, so a pointer taken before an
 * undo must not be used after it; the tests look objects up again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "document/CheckPointInfo.h"
#include "document/ScriptRenameServices.h"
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
#include "properties/ScriptRefRenamer.h"
#include "scripting/KivraActionCatalogue.h"
#include "tests/common/GuiTest.h"
#include "tests/properties/PropertyTestSupport.h"

namespace kwtest {
namespace {

// Wraps a check on one class so that all cases fit one table type. The static_cast is unchecked,
// so K must be the class that Add creates for the kind in the same row.
template <class K>
std::function<bool(CKivraBaseObject&)> Is(std::function<bool(K&)> f) {
  return [f](CKivraBaseObject& o) { return f(static_cast<K&>(o)); };
}

// Each row adds a fresh object and applies one value. FontSize is in points and the stored height
// in pixels at 96 dpi, negative: 24 * 96 / 72 = 32, kept as -32. Choices match with case, so
// "toggle" leaves Style at 0. "abc" as Top reads as 0, and Bottom moves along to 50.
TEST_F(PropertyDocTest, EachKindWritesItsValuesBackAndOnlyARealChangeIsRecorded) {
  struct Case {
    int32_t kind;
    const char* property;
    const char* value;
    std::function<bool(CKivraBaseObject&)> check;
    // The two flags are independent: Minimum of a progress bar changes without a redraw, and Items
    // of a tree asks for a redraw without a change.
    bool changed, redraw;
  } cases[] = {
      {DOT_BUTTON, "Normal", "#FF0000",
       Is<CKivraButtonObject>([](auto& b) { return b.UpColor == 0x0000FF; }), true, true},
      {DOT_BUTTON, "Style", "Toggle", Is<CKivraButtonObject>([](auto& b) { return b.Style == 1; }),
       true, true},
      {DOT_BUTTON, "Style", "toggle", Is<CKivraButtonObject>([](auto& b) { return b.Style == 0; }),
       false, false},
      {DOT_BUTTON, "HighlightSound", "Custom",
       Is<CKivraButtonObject>([](auto& b) { return b.MouseOverSndMode == 2; }), true, false},
      {DOT_BUTTON, "XOffset", "-4", Is<CKivraButtonObject>([](auto& b) { return b.CapXOff == -4; }),
       true, true},
      {DOT_BUTTON, "FontBold", "True",
       Is<CKivraButtonObject>([](auto& b) { return b.Font.Weight == 700; }), true, true},
      {DOT_BUTTON, "FontFamily", "Serif",
       Is<CKivraButtonObject>([](auto& b) { return b.Font.FontName == "Serif"; }), true, true},
      {DOT_BUTTON, "FontSize", "24",
       Is<CKivraButtonObject>([](auto& b) { return b.Font.Height == -32; }), true, true},
      {DOT_LABEL, "Alignment", "Center",
       Is<CKivraTextObject>([](auto& l) { return l.Alignment == 1; }), true, true},
      {DOT_LABEL, "ClickFile", "Audio\\c.ogg",
       Is<CKivraTextObject>([](auto& l) { return l.MouseClickSound == "Audio\\c.ogg"; }), true,
       false},
      {DOT_PARAGRAPH, "ScrollbarStyle", "Blue",
       Is<CKivraParagraphObject>([](auto& p) { return p.SBStyle == 1 && p.SBSkin == "Blue"; }),
       true, true},
      {DOT_PARAGRAPH, "Vertical", "Off",
       Is<CKivraParagraphObject>([](auto& p) { return p.VSMode == 2; }), true, true},
      {DOT_IMAGE, "Opacity", "55", Is<CKivraImageObject>([](auto& i) { return i.Opacity == 55; }),
       true, true},
      {DOT_IMAGE, "TransparentColor", "00ff00",
       Is<CKivraImageObject>([](auto& i) { return i.TransClr == 0x00FF00; }), true, true},
      {DOT_VIDEO, "ControlStyle", "Blue",
       Is<CKivraVideoObject>([](auto& v) { return v.ButtonMode == 2 && v.SkinFile == "Blue"; }),
       true, true},
      {DOT_VIDEO, "StageColor", "#000000",
       Is<CKivraVideoObject>([](auto& v) { return v.BackColor == 0; }), false, false},
      {DOT_VIDEO, "Loop", "True", Is<CKivraVideoObject>([](auto& v) { return v.Loop == 1; }), true,
       true},
      {DOT_FLASH, "Quality", "Low", Is<CKivraFlashObject>([](auto& f) { return f.Quality == 0; }),
       true, true},
      {DOT_WEB, "URL", "https://example.org",
       Is<CKivraWebObject>([](auto& w) { return w.InitialPage == "https://example.org"; }), true,
       true},
      {DOT_HOTSPOT, "ClickSound", "Standard",
       Is<CKivraHotspotObject>([](auto& h) { return h.MouseClickSoundMode == 1; }), true, false},
      {DOT_INPUT, "InputStyle", "Password",
       Is<CKivraEditFieldObject>([](auto& i) { return i.Mode == 1; }), true, true},
      {DOT_INPUT, "InputMask", "999",
       Is<CKivraEditFieldObject>([](auto& i) { return i.Mask == "999"; }), true, true},
      {DOT_LISTBOX, "Items", "a_TEXT#!#Data_1", Is<CKivraListBoxObject>([](auto& l) {
         // The size is tested first, so Items[0] is not read when the list is empty.
         return l.Items.size() == 1 && l.Items[0]->Data == "1";
       }),
       true, true},
      {DOT_LISTBOX, "MultipleSelection", "True",
       Is<CKivraListBoxObject>([](auto& l) { return l.MultipleSelect == 1; }), true, false},
      {DOT_COMBOBOX, "LinesToDisplay", "9",
       Is<CKivraComboBoxObject>([](auto& c) { return c.LinesToDisplay == 9; }), true, false},
      {DOT_COMBOBOX, "Style", "Drop-Down Edit",
       Is<CKivraComboBoxObject>([](auto& c) { return c.ComboType == 1; }), true, false},
      {DOT_PROGRESS, "Minimum", "500",
       Is<CKivraProgressObject>([](auto& p) { return p.Minimum == 500; }), true, false},
      {DOT_TREE, "Checkboxes", "True",
       Is<CKivraTreeObject>([](auto& t) { return t.ShowCheckBoxes == 1; }), true, true},
      {DOT_TREE, "Items", "anything", Is<CKivraTreeObject>([](auto&) { return true; }), false,
       true},
      {DOT_PLUGIN, "HighlightFile", "a.wav",
       Is<CKivraPluginObject>([](auto& p) { return p.MouseOverSound == "a.wav"; }), true, false},
      {DOT_PLUGIN, "FontSize", "30", Is<CKivraPluginObject>([](auto&) { return true; }), false,
       false},
      // Common rows.
      {DOT_WEB, "Top", "abc",
       Is<CKivraWebObject>([](auto& w) { return w.Top == 0 && w.Bottom == 50; }), true, true},
      {DOT_FLASH, "Width", "30", Is<CKivraFlashObject>([](auto& f) { return f.Right == 40; }), true,
       true},
      {DOT_HOTSPOT, "Cursor", "Money",
       Is<CKivraHotspotObject>([](auto& h) { return h.Cursor == 8; }), true, true},
      {DOT_HOTSPOT, "Unknown", "1", Is<CKivraHotspotObject>([](auto&) { return true; }), false,
       false},
  };
  int n = 0;
  for (const Case& c : cases) {
    CKivraBaseObject* object = Add(c.kind, "Object" + std::to_string(++n));
    // Earlier rows leave the flag set and the undo list longer, so the flag is cleared and the
    // list is measured against its length here.
    doc->SetModifiedFlag(false);
    const size_t steps = doc->GetUndoList().size();
    const SApplyResult r = applier->Apply(*object, c.property, c.value);
    const std::string what = std::to_string(c.kind) + " " + c.property + " " + c.value;
    EXPECT_TRUE(c.check(*object)) << what;
    EXPECT_EQ(r.Changed, c.changed) << what;
    EXPECT_EQ(r.Redraw, c.redraw) << what;
    EXPECT_EQ(doc->IsModified(), c.changed) << what;
    EXPECT_EQ(doc->GetUndoList().size(), steps + (c.changed ? 1 : 0)) << what;
  }
}

// Left moves both edges: from 30 to 130 the width is still 100. Applying 30 again must leave no
// trace in the result, the modified flag or the undo list.
TEST_F(PropertyDocTest, LeftMovesTheObjectKeepingItsWidthAndTheSameLeftRecordsNothing) {
  CKivraBaseObject* button = Add(DOT_BUTTON, "Go");
  SApplyResult r = applier->Apply(*button, "Left", "30");
  EXPECT_EQ(button->Left, 30);
  EXPECT_EQ(button->Right, 130);
  EXPECT_TRUE(r.RefreshValues);
  ASSERT_EQ(doc->GetUndoList().size(), 1u);
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "Button Properties");

  doc->SetModifiedFlag(false);
  r = applier->Apply(*button, "Left", "30");
  EXPECT_FALSE(r.Changed);
  EXPECT_FALSE(r.RefreshValues);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetUndoList().size(), 1u);
}

// The first two edits fill both levels, so one more checkpoint would push out the oldest. "  2"
// and "+2" both read as 2. The size alone would not show a needless step, since the list would
// still hold two entries; the pointer shows whether the oldest survived.
TEST_F(PropertyDocTest, AnEditThatChangesNothingKeepsAFullUndoListWhole) {
  CKivraBaseObject* button = Add(DOT_BUTTON, "Go");
  doc->SetUndoLevels(2);
  applier->Apply(*button, "Left", "1");
  applier->Apply(*button, "Left", "2");
  const CCheckPointInfo* oldest = doc->GetUndoList().back().get();
  for (const char* value : {"2", "  2", "+2"}) applier->Apply(*button, "Left", value);
  ASSERT_EQ(doc->GetUndoList().size(), 2u);
  EXPECT_EQ(doc->GetUndoList().back().get(), oldest);
}

TEST_F(PropertyDocTest, UndoAfterAnEditRestoresTheObjectByteForByte) {
  struct Case {
    int32_t kind;
    const char* property;
    const char* value;
  } cases[] = {
      {DOT_BUTTON, "Text", "Start"},       {DOT_LABEL, "FontSize", "30"},
      {DOT_LABEL, "Width", "200"},         {DOT_COMBOBOX, "Items", "x_TEXT#!#Data_y"},
      {DOT_VIDEO, "ControlStyle", "None"}, {DOT_PARAGRAPH, "BorderColor", "#123456"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "Undo" + std::to_string(++n);
    CKivraBaseObject* object = Add(c.kind, name);
    // Set directly, without a step, so the text belongs to the state that undo must bring back.
    // The cast gives null for the other kinds.
    if (auto* label = dynamic_cast<CKivraTextObject*>(object)) label->Text = "Hello";
    const std::string before = ObjectXmlText(*object);
    ASSERT_TRUE(applier->Apply(*object, c.property, c.value).Changed) << c.property;
    // Makes sure the edit shows in the XML; otherwise the comparison after the undo would pass
    // without testing anything.
    ASSERT_NE(ObjectXmlText(*object), before);
    doc->Undo();
    // The undo rebuilt the page: the owner is found again by name.
    CKivraBaseObject* restored = Find(name);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(ObjectXmlText(*restored), before) << c.property;
  }
}

// The first key of a run records the state before it, and later keys on the same property add no
// step. The count goes to 1 for the run from S to Start, 2 for XOffset, 3 for Text after XOffset,
// and 4 once EndTypingRun has closed that run.
TEST_F(PropertyDocTest, OneTypingRunOnOnePropertyIsOneUndoStep) {
  auto* button = static_cast<CKivraButtonObject*>(Add(DOT_BUTTON, "Go"));
  button->Caption = "";
  const std::string before = ObjectXmlText(*button);
  const SApplyOptions typing{.Typing = true};
  for (const char* text : {"S", "St", "Sta", "Start"})
    applier->Apply(*button, "Text", text, typing);
  EXPECT_EQ(doc->GetUndoList().size(), 1u);
  // Another property, or the same after the run ended, is a step of its own.
  applier->Apply(*button, "XOffset", "3", typing);
  EXPECT_EQ(doc->GetUndoList().size(), 2u);
  applier->Apply(*button, "Text", "Starts", typing);
  applier->EndTypingRun();
  applier->Apply(*button, "Text", "Started", typing);
  EXPECT_EQ(doc->GetUndoList().size(), 4u);
  // The commit that ends a run joins it when the value is unchanged.
  applier->Apply(*button, "Text", "Started");
  EXPECT_EQ(doc->GetUndoList().size(), 4u);

  for (int i = 0; i < 4; ++i) doc->Undo();
  EXPECT_EQ(ObjectXmlText(*Find("Go")), before);
}

TEST_F(PropertyDocTest, AnotherStepBetweenKeystrokesEndsTheRun) {
  CKivraBaseObject* button = Add(DOT_BUTTON, "Go");
  const SApplyOptions typing{.Typing = true};
  applier->Apply(*button, "Text", "A", typing);
  // This step is now the newest one, so AB cannot join the run of A: 1 for A, 2 for Move, 3 for
  // AB.
  doc->CreateCheckpoint(CP_PAGE, "Move", false, 0);
  applier->Apply(*button, "Text", "AB", typing);
  EXPECT_EQ(doc->GetUndoList().size(), 3u);
}

// In the sums here a character is half the font height wide, a line is as tall as the font, and 6
// is added each way. At height 32, "Hello" is 5 * 16 + 6 = 86 wide and 38 high. The top left
// corner stays at 10, 20.
TEST_F(PropertyDocTest, ALabelIsSizedToItsTextWhenItsFontOrTextChanges) {
  auto* label = static_cast<CKivraTextObject*>(Add(DOT_LABEL, "Title"));
  label->Text = "Hello";
  label->Font.Height = -16;
  SApplyResult r = applier->Apply(*label, "FontSize", "24");  // height -32
  EXPECT_TRUE(r.RefreshValues);
  EXPECT_EQ(label->Right - label->Left, 5 * 16 + 6);
  EXPECT_EQ(label->Bottom - label->Top, 32 + 6);
  EXPECT_EQ(label->Left, 10);
  EXPECT_EQ(label->Top, 20);

  CPGItemData font;
  font.Name = "Font";
  // Reads the label's whole font first, so only the height differs when the item is applied. A
  // Font item carries its value in LogFont, not in text.
  label->Font.GetLogFont(&font.LogFont);
  font.LogFont.lfHeight = -20;
  applier->ApplyObjectProperty(*label, font);
  EXPECT_EQ(label->Font.Height, -20);
  EXPECT_EQ(label->Right - label->Left, 5 * 10 + 6);

  applier->Apply(*label, "Text", "Hi\nthere");
  // The longest line, "there", sets the width with its 5 characters; the two lines of 20 plus 6
  // make the height 46.
  EXPECT_EQ(label->Right - label->Left, 5 * 10 + 6);
  EXPECT_EQ(label->Bottom - label->Top, 2 * 20 + 6);
}

// Uses an applier built here instead of the fixture's and compares the rectangle it sets with the
// label's own CalcTextSize. The two must agree at each orientation, or a label's size would depend
// on which of them measured it last.
TEST_F(PropertyDocTest, TheProgramsMeasurerSizesALabelAsTheLabelDoes) {
  KW_REQUIRE_DISPLAY();
  CPropertyApplier onScreen(*doc, &InstalledTemplates());
  for (int orientation : {0, 90, 270}) {
    auto* label = static_cast<CKivraTextObject*>(Add(DOT_LABEL, "T" + std::to_string(orientation)));
    label->Text = "Measured\ntwo lines";
    label->Orientation = orientation;
    ASSERT_TRUE(onScreen.Apply(*label, "FontSize", "20").Changed);
    const STextRect own = label->CalcTextSize();
    EXPECT_EQ((STextRect{label->Left, label->Top, label->Right, label->Bottom}), own)
        << orientation;
    // Rules out that both agree on an empty measurement.
    EXPECT_GT(label->Right - label->Left, 5);
  }
}

// A new width or height is reached through the font. 11 characters at height 16 take 11 * 8 + 6 =
// 94 by 22, swapped at 90 and 270 degrees. Growing to 150 needs more than 13 units a character, so
// the height must pass 26; shrinking to 40 fits at 3 units, 11 * 3 + 6 = 39. The top stays in
// place. The right edge stays for Width at 180 and Height at 270, the left edge in the other rows.
TEST_F(PropertyDocTest, ALabelsNewWidthOrHeightRefitsItsFontKeepingItsAnchor) {
  struct Case {
    int orientation;
    const char* property;
    int32_t size;
    bool keepsRight;
  } cases[] = {
      {0, "Width", 150, false},   {0, "Height", 60, false},  {90, "Width", 60, false},
      {90, "Height", 150, false}, {180, "Width", 150, true}, {270, "Height", 150, true},
      {0, "Width", 40, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    auto* label = static_cast<CKivraTextObject*>(Add(DOT_LABEL, "L" + std::to_string(++n)));
    label->Text = "Hello World";  // 11 characters
    label->Font.Height = -16;
    label->Orientation = c.orientation;
    const bool vertical = c.orientation == 90 || c.orientation == 270;
    label->Left = 10, label->Top = 20;
    label->Right = 10 + (vertical ? 22 : 94), label->Bottom = 20 + (vertical ? 94 : 22);
    const int32_t right = label->Right;
    const bool width = std::string(c.property) == "Width";
    const int32_t before = width ? label->Right - label->Left : label->Bottom - label->Top;
    const SApplyResult r = applier->Apply(*label, c.property, std::to_string(c.size));
    const int32_t after = width ? label->Right - label->Left : label->Bottom - label->Top;
    const std::string what = std::to_string(c.orientation) + " " + c.property;
    EXPECT_TRUE(r.Changed && r.Redraw && r.RefreshValues) << what;
    // The font steps until the text passes the new size (or, shrinking, fits below it).
    if (c.size > before) {
      EXPECT_GT(after, c.size) << what;
      // Heights are negative, so a larger font has a smaller number: -28 is below -16.
      EXPECT_LT(label->Font.Height, -16) << what;
    } else {
      EXPECT_LT(after, c.size) << what;
      EXPECT_GT(label->Font.Height, -16) << what;
    }
    EXPECT_EQ(label->Top, 20) << what;
    if (c.keepsRight)
      EXPECT_EQ(label->Right, right) << what;
    else
      EXPECT_EQ(label->Left, 10) << what;
  }
  // The current size refits nothing.
  auto* label = static_cast<CKivraTextObject*>(Add(DOT_LABEL, "Same"));
  label->Text = "Hello";
  const SApplyResult r =
      applier->Apply(*label, "Width", std::to_string(label->Right - label->Left));
  EXPECT_FALSE(r.Changed || r.Redraw);
}

// Names are compared without case and within one page: "stop" clashes with "Stop", while Elsewhere
// on page 1 does not block the same name on page 0. A refusal returns an error text and records no
// step.
TEST_F(PropertyDocTest, ObjectNamesAreRefusedWhenEmptyOrTakenOnThePage) {
  CKivraBaseObject* go = Add(DOT_BUTTON, "Go");
  Add(DOT_BUTTON, "Stop");
  Add(DOT_BUTTON, "Elsewhere", 1);
  for (const char* name : {"", "stop", "Stop"}) {
    const SApplyResult r = applier->Apply(*go, "Name", name);
    EXPECT_FALSE(r.Changed) << name;
    EXPECT_FALSE(r.Error.empty()) << name;
  }
  EXPECT_TRUE(doc->GetUndoList().empty());
  EXPECT_TRUE(applier->Apply(*go, "Name", "GO").Changed);  // its own name in another case
  EXPECT_TRUE(applier->Apply(*go, "Name", "Elsewhere").Changed);
  EXPECT_EQ(go->Name, "Elsewhere");
}

TEST_F(PropertyDocTest, PageValuesAreStoredWithNoneAsEmpty) {
  CKivraMenuPage* page = doc->GetPage(1);
  // Given a value so that None for InheritObjects is a real change below. TransitionEffect starts
  // empty, so None changes nothing there.
  page->InheritObs = "A";
  struct Case {
    const char* property;
    const char* value;
    std::function<bool()> check;
    bool changed;
  } cases[] = {
      {"Transition", "None", [&] { return page->TransitionEffect.empty(); }, false},
      {"Transition", "Fade", [&] { return page->TransitionEffect == "Fade"; }, true},
      {"InheritObjects", "None", [&] { return page->InheritObs.empty(); }, true},
      {"InheritBackground", "C", [&] { return page->InheritBG == "C"; }, true},
      {"BackgroundStyle", "Gradient", [&] { return page->BackgroundType == 1; }, true},
      {"ImageStyle", "Tile", [&] { return page->ImageStyle == 1; }, true},
      {"GradientColor", "#00FF00", [&] { return page->TopColor == 0x00FF00; }, true},
      {"TransitionSettings", "x", [] { return true; }, false},
  };
  // The rows share one page and build on each other: Transition None has to come before Fade, or
  // it would count as a change.
  for (const Case& c : cases) {
    const size_t steps = doc->GetUndoList().size();
    const SApplyResult r = applier->ApplyToPage(*page, c.property, c.value);
    EXPECT_TRUE(c.check()) << c.property;
    EXPECT_EQ(r.Changed, c.changed) << c.property;
    EXPECT_EQ(doc->GetUndoList().size(), steps + (c.changed ? 1 : 0)) << c.property;
  }
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "Page Properties");
}

// Adds the action and rename services to the document fixture, so that a rename reaches into
// scripts.
class PagePropertyRenameTest : public PropertyDocTest {
 protected:
  void SetUp() override {
    // std::filesystem::copy creates only the last folder level, so Data must exist first. The
    // action files and the services are in place before the base set-up runs.
    std::filesystem::create_directories(install / "Data");
    std::filesystem::copy(std::string(KW_APP_DIR) + "/Data/Actions", install / "Data/Actions",
                          std::filesystem::copy_options::recursive);
    InstallActionServices();
    InstallScriptRenameServices();
    PropertyDocTest::SetUp();
  }
  // The base is taken down while the action services are still set; then the pointer is cleared,
  // so later tests in the same process do not find them.
  void TearDown() override {
    PropertyDocTest::TearDown();
    SetActionServices(nullptr);
  }
};

// Each of the three pages calls page A by name, and page C also inherits its objects. One rename
// must change the page, the three scripts and InheritObs as a single step.
TEST_F(PagePropertyRenameTest, APageRenameRewritesEveryPagesScriptsAndUndoesAsOneStep) {
  for (int page : {0, 1, 2}) {
    auto* button = Add(DOT_BUTTON, "B" + std::to_string(page), page);
    button->Events.front()->Script = "Page.Jump(\"A\")";
  }
  doc->GetPage(2)->InheritObs = "A";
  const SApplyResult refused = applier->ApplyToPage(*doc->GetPage(0), "Name", "B");
  EXPECT_FALSE(refused.Changed);
  EXPECT_FALSE(refused.Error.empty());

  ASSERT_TRUE(applier->ApplyToPage(*doc->GetPage(0), "Name", "Start").Changed);
  EXPECT_EQ(doc->GetPage(0)->Name, "Start");
  for (int page : {0, 1, 2})
    EXPECT_EQ(doc->GetPage(page)->Objects[0]->Events.front()->Script, "Page.Jump(\"Start\")");
  EXPECT_EQ(doc->GetPage(2)->InheritObs, "Start");
  ASSERT_EQ(doc->GetUndoList().size(), 1u);

  doc->Undo();
  EXPECT_EQ(doc->GetPage(0)->Name, "A");
  for (int page : {0, 1, 2})
    EXPECT_EQ(doc->GetPage(page)->Objects[0]->Events.front()->Script, "Page.Jump(\"A\")");

  // A name typed key by key is one step too, undone to the name before the run.
  const SApplyOptions typing{.Typing = true};
  // Each key renames from the name before it, A to S to Si to Six, so the scripts must be
  // rewritten every time for the next key to find them.
  for (const char* name : {"S", "Si", "Six"})
    applier->ApplyToPage(*doc->GetPage(0), "Name", name, typing);
  EXPECT_EQ(doc->GetPage(1)->Objects[0]->Events.front()->Script, "Page.Jump(\"Six\")");
  ASSERT_EQ(doc->GetUndoList().size(), 1u);
  doc->Undo();
  EXPECT_EQ(doc->GetPage(0)->Name, "A");
  EXPECT_EQ(doc->GetPage(1)->Objects[0]->Events.front()->Script, "Page.Jump(\"A\")");
}

TEST_F(PagePropertyRenameTest, AnObjectRenameFollowsInTheScriptsAndTheSelection) {
  CKivraBaseObject* go = Add(DOT_BUTTON, "Go");
  auto* other = Add(DOT_BUTTON, "Other");
  // The first argument names a button, the second is the text to set. Only the name may change,
  // though both read Go.
  other->Events.front()->Script = "Button.SetText(\"Go\", \"Go\")";
  doc->GetPage(0)->SetPrimarySelection("Go", 0);
  ASSERT_TRUE(applier->Apply(*go, "Name", "Run").Changed);
  EXPECT_EQ(other->Events.front()->Script, "Button.SetText(\"Run\", \"Go\")");
  EXPECT_EQ(doc->GetPage(0)->GetPrimarySelectedName(), "Run");
}

TEST_F(PagePropertyRenameTest, AnObjectRenameIsOneStepWhoseUndoAndRedoReachEveryRewrittenScript) {
  // Go on page A; page B shows A's objects and calls Go too; page C does not.
  const std::string call = "Button.SetText(\"Go\", \"x\")";
  const std::string renamed = "Button.SetText(\"Run\", \"x\")";
  // The project has events of its own, outside the pages; its script must follow the rename, the
  // undo and the redo too.
  doc->m_projectInfo.InitEvents();
  ASSERT_FALSE(doc->m_projectInfo.Events.empty());
  doc->m_projectInfo.Events.front()->Script = call;
  CKivraBaseObject* go = Add(DOT_BUTTON, "Go");
  Add(DOT_BUTTON, "Near")->Events.front()->Script = call;
  doc->GetPage(1)->InheritObs = "A";
  Add(DOT_BUTTON, "Far", 1)->Events.front()->Script = call;
  Add(DOT_BUTTON, "Apart", 2)->Events.front()->Script = call;
  // Looks the objects up by name on each call, since undo rebuilds the pages and older pointers,
  // go among them, are no longer usable.
  const auto scripts = [&] {
    return std::vector<std::string>{doc->m_projectInfo.Events.front()->Script,
                                    Find("Near", 0)->Events.front()->Script,
                                    Find("Far", 1)->Events.front()->Script,
                                    Find("Apart", 2)->Events.front()->Script};
  };
  const std::vector<std::string> before = scripts();
  // Page C neither holds Go nor shows A's objects, so Apart keeps its call unchanged.
  const std::vector<std::string> after = {renamed, renamed, renamed, call};

  ASSERT_TRUE(applier->Apply(*go, "Name", "Run").Changed);
  EXPECT_EQ(scripts(), after);
  ASSERT_EQ(doc->GetUndoList().size(), 1u);
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "Button Properties");

  // The second round undoes a step that redo put back, so it checks that redo leaves as complete a
  // step as the first rename did.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    doc->Undo();
    EXPECT_NE(Find("Go"), nullptr);
    EXPECT_EQ(Find("Run"), nullptr);
    EXPECT_EQ(scripts(), before);
    ASSERT_EQ(doc->GetRedoList().size(), 1u);
    doc->Redo();
    EXPECT_NE(Find("Run"), nullptr);
    EXPECT_EQ(scripts(), after);
    EXPECT_EQ(doc->GetUndoList().size(), 1u);
  }

  // A script edited by a later step of its own is that step's to take back, not the rename's.
  doc->CreateCheckpoint(CP_PAGE, "Edit", false, 1);
  // The checkpoint above stores the state before the edit, so the script is changed only after it
  // is taken.
  Find("Far", 1)->Events.front()->Script = "-- mine";
  doc->Undo();
  EXPECT_EQ(Find("Far", 1)->Events.front()->Script, renamed);
  doc->Undo();
  EXPECT_EQ(scripts(), before);
}

}  // namespace
}  // namespace kwtest
