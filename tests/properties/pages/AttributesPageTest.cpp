// The Attributes page on objects of a project's page: its checks when it is left, the rename
// that waits for OK and reaches the scripts, the controls each kind shows, aspect-ratio and label
// sizing through the size fields and spins, and Cancel.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include "document/KivraMenuPage.h"
#include "objects/DesignObjectFactory.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraTextObject.h"
#include "properties/pages/AttributesPage.h"
#include "scripting/KivraActionCatalogue.h"
#include "tests/common/GuiTest.h"
#include "tests/properties/PropertyTestSupport.h"
#include "tests/shell/ScreenGrab.h"

namespace kwtest {
namespace {

// Drives the Attributes page through its own controls, on objects placed on the first page of a
// small test document. Open shows the page in a dialog without a modal loop, so each test works on
// page and dlg directly and must call Open before using the control helpers. Leaving the page
// writes positions and sizes to the object, while a new name waits for Confirm; Discard takes back
// what was already written. Messages go to the scripted prompt and are read through LastMessage.
// The label tests give the page a fake text measurer, on which their expected sizes rest.
class AttributesPage : public DesignDocTest {
 protected:
  void SetUp() override {
    // TearDown makes the same check, so the base class is torn down only when it was also set up.
    if (!HaveDisplay()) GTEST_SKIP() << "needs a display";
    // The recursive copy does not create missing parent folders, so Data has to exist first.
    std::filesystem::create_directories(install / "Data");
    std::filesystem::copy(std::string(KW_APP_DIR) + "/Data/Actions", install / "Data/Actions",
                          std::filesystem::copy_options::recursive);
    InstallActionServices();
    DesignDocTest::SetUp();
    MakePages("AB");
    // Message boxes are answered with Ok, so a failed check does not wait for a user.
    prompt.defaultAnswer = platform::MessageAnswer::Ok;
  }
  void TearDown() override {
    if (!HaveDisplay()) return;
    DesignDocTest::TearDown();
    SetActionServices(nullptr);
  }
  // Each object starts 100 wide and 50 high. The events are rebuilt before the script is set
  // because the script goes into the first event; a kind without events drops it. The document
  // page takes ownership, and the returned pointer stays good while the object remains there.
  CKivraBaseObject* Add(int32_t kind, const std::string& name, const std::string& script = "") {
    std::unique_ptr<CKivraBaseObject> object = CreateObjectOfType(kind);
    object->Name = name;
    object->Left = 10, object->Top = 20, object->Right = 110, object->Bottom = 70;
    object->RebuildEvents();
    if (!script.empty() && !object->Events.empty()) object->Events.front()->Script = script;
    CKivraBaseObject* raw = object.get();
    doc->GetPage(0)->Objects.push_back(std::move(object));
    return raw;
  }
  // The page in its dialog, shown without a modal loop.
  CObPropAttributes* Open(CKivraBaseObject& object) {
    // The raw pointer is good only as long as its dialog, so after dlg.reset() it must not be used
    // until the next Open.
    page = new CObPropAttributes;
    dlg.reset(new CSettingsPageDlg(nullptr, "Attributes", page, object));
    dlg->Show();
    return page;
  }
  template <class T>
  T* Get(int id) {
    T* w = dynamic_cast<T*>(page->FindWindow(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
  }
  // SetValue sends a text event, as typing does. It does not refit a label; the tests call
  // SizeTyped for that.
  void Type(int id, const std::string& text) { Get<wxTextCtrl>(id)->SetValue(wxString::FromUTF8(text)); }
  std::string Text(int id) { return Get<wxTextCtrl>(id)->GetValue().ToStdString(wxConvUTF8); }
  // SetSelection sends no event, so one is built by hand; without it the page would not enable or
  // disable the controls that depend on the choice.
  void Choose(int id, int index) {
    auto* c = Get<wxChoice>(id);
    c->SetSelection(index);
    wxCommandEvent e(wxEVT_CHOICE, id);
    e.SetInt(index);
    e.SetEventObject(c);
    c->ProcessWindowEvent(e);
  }
  // One click as the toolkit reports it: up or down first (which may veto), then the change.
  void Spin(int id, int position) {
    auto* s = Get<wxSpinButton>(id);
    // The direction comes from comparing with the current value, so the new position must differ
    // from it: an equal one would count as a click down.
    wxSpinEvent click(position > s->GetValue() ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, id);
    click.SetPosition(position);
    click.SetEventObject(s);
    s->ProcessWindowEvent(click);
    // A veto ends the click here, with the control's value unchanged and no change event sent.
    if (!click.IsAllowed()) return;
    // The value is set before the change event so that a handler reading the control sees the new
    // position.
    s->SetValue(position);
    wxSpinEvent change(wxEVT_SPIN, id);
    change.SetPosition(position);
    change.SetEventObject(s);
    s->ProcessWindowEvent(change);
  }
  // A control that does not exist counts as not shown, so a test need not know whether a kind
  // hides it or never creates it.
  bool Shown(int id) { return page->FindWindow(id) && page->FindWindow(id)->IsShown(); }
  bool Enabled(int id) { return page->FindWindow(id)->IsEnabled(); }
  const platform::MessageRequest& LastMessage() {
    // An empty request stands in when there was no message, so a comparison fails with readable
    // output instead of reading an empty list.
    static platform::MessageRequest none;
    return prompt.messages.empty() ? none : prompt.messages.back();
  }

  // wxWidgets wants top-level windows closed with Destroy, which lets pending events finish,
  // rather than with delete.
  struct SDialogDeleter {
    void operator()(CSettingsPageDlg* d) const { d->Destroy(); }
  };
  std::unique_ptr<CSettingsPageDlg, SDialogDeleter> dlg;
  CObPropAttributes* page = nullptr;
  CFakeTextMeasurer measurer;
};

TEST_F(AttributesPage, NameChecksKeepThePageAndTheRenameWaitsForOk) {
  CKivraBaseObject* go = Add(DOT_BUTTON, "Go");
  // The script names the object Go in quotes, which lets the test see whether a rename reaches
  // other objects' scripts.
  CKivraBaseObject* other = Add(DOT_BUTTON, "Other", "Button.SetText(\"Go\", \"x\")");
  Open(*go);
  EXPECT_EQ(Text(CObPropAttributes::IDC_NAME), "Go");
  EXPECT_EQ(page->GetHelpTopic(), "BUTTON_ATTRIBUTES");

  // It differs from Other only in case, so the duplicate check must ignore case.
  Type(CObPropAttributes::IDC_NAME, "other");
  EXPECT_FALSE(dlg->Confirm());
  EXPECT_EQ(LastMessage().text, "That object name has already been used on this page.");
  EXPECT_EQ(LastMessage().caption, "Duplicate Object Name");
  EXPECT_EQ(LastMessage().icon, platform::MessageIcon::Warning);

  Type(CObPropAttributes::IDC_NAME, "");
  EXPECT_FALSE(dlg->Confirm());
  EXPECT_EQ(LastMessage().text, "\"Object Name\" - Must contain at least one character.");
  EXPECT_EQ(LastMessage().caption, "Data validation failed");
  EXPECT_EQ(Text(CObPropAttributes::IDC_NAME), "Go") << "the old name is put back";

  // Leaving the page accepts the name; the object and the scripts take it only at OK.
  Type(CObPropAttributes::IDC_NAME, "Run");
  Type(CObPropAttributes::IDC_LEFT, "33");
  ASSERT_TRUE(page->OnKillActive());
  EXPECT_EQ(go->Name, "Go");
  EXPECT_EQ(go->Left, 33);
  // Coming back to the page shows the pending name, although the object still has the old one.
  page->OnSetActive();
  EXPECT_EQ(Text(CObPropAttributes::IDC_NAME), "Run");
  ASSERT_TRUE(dlg->Confirm());
  EXPECT_EQ(go->Name, "Run");
  EXPECT_EQ(other->Events.front()->Script, "Button.SetText(\"Run\", \"x\")");
  EXPECT_EQ(doc->GetPage(0)->GetPrimarySelectedName(), "Run");
  // The left edge went from 10 to 33, so the right edge must have gone from 110 to 133.
  EXPECT_EQ(go->Right - go->Left, 100) << "the size moves with the left edge";

  // A change of case alone needs no check.
  dlg.reset();
  Open(*go);
  Type(CObPropAttributes::IDC_NAME, "RUN");
  ASSERT_TRUE(dlg->Confirm());
  EXPECT_EQ(go->Name, "RUN");
}

TEST_F(AttributesPage, CancelLeavesObjectAndScriptsAsTheyWere) {
  CKivraBaseObject* go = Add(DOT_LABEL, "Go");
  CKivraBaseObject* other = Add(DOT_BUTTON, "Other", "Label.SetText(\"Go\", \"x\")");
  Open(*go);
  Type(CObPropAttributes::IDC_NAME, "Run");
  Type(CObPropAttributes::IDC_TOP, "77");
  Get<wxCheckBox>(CObPropAttributes::IDC_ENABLED)->SetValue(false);
  // Leaving the page writes the new top edge to the object, so Discard has to restore it and
  // cannot simply drop the fields.
  ASSERT_TRUE(page->OnKillActive());
  EXPECT_EQ(go->Top, 77);
  dlg->Discard();
  EXPECT_EQ(go->Name, "Go");
  EXPECT_EQ(go->Top, 20);
  EXPECT_EQ(go->Enabled, 1);
  EXPECT_EQ(other->Events.front()->Script, "Label.SetText(\"Go\", \"x\")");
}

TEST_F(AttributesPage, EachKindShowsWhatItHas) {
  // The tooltip and cursor flags matter only when feedback is true, since those two controls are
  // not checked otherwise.
  struct Case {
    int32_t kind;
    bool feedback, tooltip, cursor, sounds, visible, restore;
  };
  const Case cases[] = {
      {DOT_BUTTON, true, true, true, true, true, true},
      {DOT_VIDEO, true, false, true, true, true, true},
      {DOT_INPUT, true, true, false, false, true, false},
      {DOT_WEB, false, false, false, false, true, false},
      {DOT_HOTSPOT, true, true, true, true, false, false},
  };
  for (const Case& c : cases) {
    // All objects share one document page, so the kind number keeps their names apart.
    CKivraBaseObject* o = Add(c.kind, "K" + std::to_string(c.kind));
    Open(*o);
    const std::string at = std::to_string(c.kind);
    EXPECT_EQ(Shown(CObPropAttributes::IDC_FEEDBACK), c.feedback) << at;
    if (c.feedback) {
      EXPECT_EQ(Enabled(CObPropAttributes::IDC_TOOLTIP), c.tooltip) << at;
      EXPECT_EQ(Enabled(CObPropAttributes::IDC_CURSOR), c.cursor) << at;
    }
    EXPECT_EQ(Shown(CObPropAttributes::IDC_SOUNDS), c.sounds) << at;
    EXPECT_EQ(Shown(CObPropAttributes::IDC_VISIBLE), c.visible) << at;
    EXPECT_EQ(Enabled(CObPropAttributes::IDC_RESTORE), c.restore) << at;
    EXPECT_TRUE(Enabled(CObPropAttributes::IDC_WIDTH)) << at;
    dlg.reset();
  }
  CKivraBaseObject* pinned = Add(DOT_IMAGE, "Pinned");
  pinned->Pin = 1;
  Open(*pinned);
  // Pinning locks position and size; the height spin stands here for the buttons beside the
  // fields.
  for (int id : {CObPropAttributes::IDC_LEFT, CObPropAttributes::IDC_TOP, CObPropAttributes::IDC_WIDTH,
                 CObPropAttributes::IDC_HEIGHT_SPIN})
    EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(AttributesPage, CustomSoundNeedsItsFile) {
  auto* b = static_cast<CKivraButtonObject*>(Add(DOT_BUTTON, "B"));
  // Mode 1 leaves the file field disabled. Mode 2, chosen below, is the one the message calls
  // Custom, and it needs a file name.
  b->MouseClickSndMode = 1;
  Open(*b);
  EXPECT_FALSE(Enabled(CObPropAttributes::IDC_CLICKFILE));
  Choose(CObPropAttributes::IDC_CLICKMODE, 2);
  EXPECT_TRUE(Enabled(CObPropAttributes::IDC_CLICKFILE));
  EXPECT_TRUE(Enabled(CObPropAttributes::IDC_CLICKBROWSE));
  EXPECT_FALSE(dlg->Confirm());
  EXPECT_EQ(LastMessage().text, "You must specify a sound filename for Custom mode.");
  EXPECT_EQ(LastMessage().caption, "Validation Error");
  Type(CObPropAttributes::IDC_CLICKFILE, "Kivra\\Audio\\click.wav");
  Choose(CObPropAttributes::IDC_OVERMODE, 0);
  ASSERT_TRUE(dlg->Confirm());
  EXPECT_EQ(b->MouseClickSndMode, 2);
  EXPECT_EQ(b->MouseClickSound, "Kivra\\Audio\\click.wav");
  EXPECT_EQ(b->MouseOverSndMode, 0);
}

TEST_F(AttributesPage, SizesKeepTheAspectRatioAndLabelsRefitTheirFont) {
  CKivraBaseObject* image = Add(DOT_IMAGE, "Pic");
  image->MaintainAspectRatio = 1;
  // The width is the height times 2 and the height is the width times 0.5. A typed width of 101
  // gives 50.5, rounded to 51; a height of 52 gives a width of 104.
  image->WidthRatio = 2.0f;
  image->HeightRatio = 0.5f;
  Open(*image);
  Type(CObPropAttributes::IDC_WIDTH, "101");
  ASSERT_TRUE(dlg->Confirm());
  EXPECT_EQ(image->Right - image->Left, 101);
  EXPECT_EQ(image->Bottom - image->Top, 51);
  Spin(CObPropAttributes::IDC_HEIGHT_SPIN, 52);
  EXPECT_EQ(Text(CObPropAttributes::IDC_WIDTH), "104");
  EXPECT_EQ(Text(CObPropAttributes::IDC_HEIGHT), "52");
  dlg.reset();

  auto* label = static_cast<CKivraTextObject*>(Add(DOT_LABEL, "Title"));
  label->Text = "Hello";
  label->Font.Height = -16;
  // At 46 by 22 the label fits its text exactly in font -16, so one click up already needs a
  // larger font.
  label->Right = label->Left + 46, label->Bottom = label->Top + 22;
  Open(*label);
  page->m_pMeasurer = &measurer;
  Spin(CObPropAttributes::IDC_WIDTH_SPIN, 47);
  // Heights are negative, so a smaller number means a larger font.
  EXPECT_LT(label->Font.Height, -16) << "the font grows at once";
  EXPECT_EQ(Text(CObPropAttributes::IDC_WIDTH), std::to_string(label->Right - label->Left));
  // The font moves in whole steps, so one click can widen the label by more than one pixel.
  EXPECT_GT(label->Right - label->Left, 47);
  // A typed size far below the text still leaves a label of 5 by 5 at least.
  Type(CObPropAttributes::IDC_HEIGHT, "1");
  // False selects the height, true the width.
  page->SizeTyped(false);
  EXPECT_GE(label->Bottom - label->Top, 5);
  EXPECT_GE(label->Right - label->Left, 5);
  dlg->Discard();
  // The refit changed the object at once, so Discard must bring back the font as well as the size.
  EXPECT_EQ(label->Font.Height, -16);
  EXPECT_EQ(label->Right - label->Left, 46);
}

// The page's own refit: a typed size is the target only for an upright label; a spin click,
// and any size of a turned label, steps the font until the text just passes the label's current
// size in that direction. The label starts larger than its text (94 by 22 in font -16), so the
// two targets give different fonts. Upright and 90 degrees keep the top-left corner, 180 and
// 270 the top-right; a turned label's width is its text's height.
TEST_F(AttributesPage, ALabelRefitsByOrientationTypedOrSpun) {
  // The first four fields say what is done: the orientation, which field, typed or spun, and the
  // value. The rest is the expected font and rectangle.
  struct Case {
    int orientation;
    bool width, typed;
    int32_t value;
    // The expected sizes follow one pattern for these 11 characters: length 11 * font / 2 + 6 with
    // the fraction dropped, thickness font + 6. Typing width 150 upright gives 149 at font 26 and
    // 154 at 27, so 27 is the first to pass it. Spinning to 121 has the current 120 as its target,
    // which 21 passes with 121. At 180 degrees the right edge stays at 320, so a width of 154 puts
    // the left at 166.
    int32_t fontHeight, left, top, right, bottom;
  } cases[] = {
      {0, true, true, 150, -27, 200, 20, 354, 53},
      {180, true, true, 150, -27, 166, 20, 320, 53},
      {0, false, true, 40, -35, 200, 20, 398, 61},
      {180, false, true, 40, -35, 122, 20, 320, 61},
      {0, true, true, 60, -9, 200, 20, 255, 35},
      {0, true, false, 121, -21, 200, 20, 321, 47},
      {180, true, false, 121, -21, 199, 20, 320, 47},
      {0, false, false, 31, -25, 200, 20, 343, 51},
      {90, true, true, 40, -25, 200, 20, 231, 163},
      {270, true, true, 40, -25, 199, 20, 230, 163},
      {90, false, true, 150, -21, 200, 20, 227, 141},
      {270, false, true, 150, -21, 203, 20, 230, 141},
      {90, true, false, 31, -25, 200, 20, 231, 163},
      {270, false, false, 121, -21, 203, 20, 230, 141},
  };
  auto* label = static_cast<CKivraTextObject*>(Add(DOT_LABEL, "Title"));
  label->Text = "Hello World";
  for (const Case& c : cases) {
    const bool turned = c.orientation == 90 || c.orientation == 270;
    // One label serves all cases, so its orientation, font and rectangle are set afresh in each
    // pass, before the page opens on it.
    label->Orientation = c.orientation;
    label->Font.Height = -16;
    label->Left = 200, label->Top = 20;
    // Upright it starts at 120 by 30 and turned at 30 by 120, so the fixed right edge is 320 or
    // 230.
    label->Right = 200 + (turned ? 30 : 120), label->Bottom = 20 + (turned ? 120 : 30);
    const std::string what = std::to_string(c.orientation) + (c.width ? " width " : " height ") +
                             (c.typed ? "typed " : "spun ") + std::to_string(c.value);
    Open(*label);
    // Each Open makes a new page, so the measurer has to be handed over every time and before the
    // first refit.
    page->m_pMeasurer = &measurer;
    if (c.typed) {
      Type(c.width ? CObPropAttributes::IDC_WIDTH : CObPropAttributes::IDC_HEIGHT,
           std::to_string(c.value));
      page->SizeTyped(c.width);
    } else {
      Spin(c.width ? CObPropAttributes::IDC_WIDTH_SPIN : CObPropAttributes::IDC_HEIGHT_SPIN,
           c.value);
    }
    EXPECT_EQ(label->Font.Height, c.fontHeight) << what;
    EXPECT_EQ((std::vector<int32_t>{label->Left, label->Top, label->Right, label->Bottom}),
              (std::vector<int32_t>{c.left, c.top, c.right, c.bottom}))
        << what;
    EXPECT_EQ(Text(CObPropAttributes::IDC_WIDTH), std::to_string(c.right - c.left)) << what;
    EXPECT_EQ(Text(CObPropAttributes::IDC_HEIGHT), std::to_string(c.bottom - c.top)) << what;
    dlg->Discard();
    EXPECT_EQ(label->Font.Height, -16) << what;
    EXPECT_EQ(label->Right - label->Left, turned ? 30 : 120) << what;
    dlg.reset();
  }
}

TEST_F(AttributesPage, RestoreSizeOfAnUnreadableMovieIsTheDefault) {
  CKivraBaseObject* flash = Add(DOT_FLASH, "Movie");
  Open(*flash);
  // This fills the size fields alone; the object keeps its width of 100 until Confirm.
  page->RestoreOriginalSize();
  EXPECT_EQ(Text(CObPropAttributes::IDC_WIDTH), "200");
  EXPECT_EQ(Text(CObPropAttributes::IDC_HEIGHT), "150");
  EXPECT_EQ(flash->Right - flash->Left, 100) << "the object takes it at apply";
  ASSERT_TRUE(dlg->Confirm());
  EXPECT_EQ(flash->Right - flash->Left, 200);
}

TEST_F(AttributesPage, Screenshot) {
  CKivraBaseObject* b = Add(DOT_BUTTON, "Button1");
  b->ToolTip = "Starts the show";
  Open(*b);
  dlg->Move(40, 40);
  dlg->Raise();
  ASSERT_TRUE(WaitFor([&] { return dlg->IsShownOnScreen(); }));
  // The condition is never true, so this simply lets events run for 200 milliseconds, giving the
  // dialog time to paint before the screen is read.
  WaitFor([] { return false; }, std::chrono::milliseconds(200));
  ASSERT_TRUE(SaveScreenArtifact(dlg->GetScreenRect(), "page_attributes.png"));
}

}  // namespace
}  // namespace kwtest
