/*
 * Drives the properties pane of a started main frame and checks that what is typed, clicked or
 * chosen there reaches the objects of the first page. A test starts the frame, selects an object
 * or the page in the document, waits until the pane's model names it as owner, and then looks rows
 * up by label. Simulated input is handled later by the event loop, so its results are polled with
 * WaitFor, and the undo list's size tells how many steps an edit made. Dialogs are answered by a
 * timer inside their modal loop, by a modal hook or by callbacks set on the pane.
 */
#include <gtest/gtest.h>
#include <wx/colordlg.h>
#include <wx/dcscreen.h>
#include <wx/fontdlg.h>
#include <wx/imagpng.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/propgrid/editors.h>
#include <wx/propgrid/propgrid.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <memory>
#include <string>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "objects/DesignObjectFactory.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraListBoxObject.h"
#include "objects/KivraPluginObject.h"
#include "objects/PluginAboutDlg.h"
#include "platform/framework/Prompt.h"
#include "properties/pages/ListItemsGrid.h"
#include "properties/pane/ColourPalettePopup.h"
#include "properties/pane/PaneGridItems.h"
#include "properties/pane/PropertiesPane.h"
#include "properties/pane/PropertyDefinition.h"
#include "resources/ShellListCtrl.h"
#include "resources/pickers/SelectFileDlg.h"
#include "scripting/AutorunAction.h"
#include "shell/DesignView.h"
#include "shell/PropertiesPaneHost.h"
#include "shell/WelcomeDlg.h"
#include "tests/common/GuiTest.h"
#include "tests/shell/ProjectFixture.h"
#include "tests/shell/ScreenGrab.h"
#include "tests/shell/ShellFixture.h"
#include "tests/common/OnScreen.h"

namespace {

// kws60 with the demo project and two buttons on its first page; the pane edits them through
// the keyboard and the pointer as the author does.
class UiPropertiesPane : public kwtest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // A welcome dialog would wait for an answer nobody gives; this one comes back as cancelled at
    // once.
    shell.runWelcome = [](CWelcomeDlg&) { return int(CWelcomeDlg::kCancelled); };
    project = kwtest::WriteDemoProject(Dir());
    // A refused value is reported through the message box, which the scripted prompt below
    // records. The taken-name test reads its text and the caption "Error" from there.
    CPropertyDefinition::SetReporter([](const std::string& m) {
      platform::ShowMessageBox(m, platform::MessageButtons::Ok, platform::MessageIcon::Warning, "Error");
    });
  }
  void TearDown() override {
    // The timer goes before the shell is torn down: a WhenModal that never met its dialog would
    // otherwise still be polling the top-level windows while they close.
    m_timer.reset();
    ShellFixture::TearDown();
  }
  // The EXPECTs here record a failure but do not stop the test, so a caller has to check the
  // returned frame for null before using it.
  CMainFrame* Start() {
    EXPECT_TRUE(shell.Start({project}));
    CMainFrame* frame = shell.GetFrame();
    // The frame can exist before the project is open, so the wait is for the document's path. The
    // buttons below need the first page of that project.
    EXPECT_TRUE(frame && kwtest::WaitFor([&] { return Doc().GetPathName() == project; }));
    if (!frame) return nullptr;
    EXPECT_TRUE(kwtest::PlaceOnScreen(frame, wxRect(kwtest::UiWindowLeft() - 500, 40, 1010, 700)));
    AddButton("Play", 40, 40);
    AddButton("Stop", 40, 160);
    // Tests read one edit as the list's size plus one, so the limit has to stay well above the few
    // steps a test makes.
    Doc().SetUndoLevels(0);
    Doc().SetUndoLevels(50);
    return frame;
  }
  // Puts the button straight into the page's object list, past the pane and its undo steps. Its
  // size is fixed at 120 by 40: "Play" at left 40 ends at right 160, and the typing test counts on
  // these numbers.
  void AddButton(const std::string& name, int left, int top) {
    auto b = CreateObjectOfType(DOT_BUTTON);
    b->Name = name;
    b->Left = left, b->Top = top, b->Right = left + 120, b->Bottom = top + 40;
    static_cast<CKivraButtonObject&>(*b).Caption = name;
    b->RebuildEvents();
    Doc().GetPage(0)->Objects.push_back(std::move(b));
  }
  // Valid only once Start has brought up a document, since the pointer is dereferenced unchecked.
  CDesignDoc& Doc() { return *shell.GetDocument(); }
  // Looks the object up by name on each call, so a test gets the current object after an undo or a
  // rename, and null when no object has the name.
  CKivraBaseObject* Object(const char* name) { return Doc().GetPage(0)->FindObjectByName(name); }
  // Scans the grid from its first row and returns the first one with this label, or null.
  // Categories are passed over, because a heading may carry the same text as a row. Callers ask
  // again after the pane changes owner instead of keeping the pointer.
  wxPGProperty* Row(CPropertiesPane& pane, const char* label) {
    for (wxPropertyGridIterator it = pane.Grid()->GetIterator(); !it.AtEnd(); ++it)
      if (!(*it)->IsCategory() && (*it)->GetLabel() == label) return *it;
    return nullptr;
  }
  // Compares the whole owner list, order included: {"Play"} does not match while "Title" is
  // selected too. With no object selected the owner is the page, here "Main".
  bool Shows(CPropertiesPane& pane, std::vector<std::string> owners) {
    return pane.Model().Owners() == owners;
  }
  // Puts the row's editor up with its text selected, the keyboard in it.
  wxTextCtrl* Edit(CPropertiesPane& pane, const char* label) {
    wxPGProperty* row = Row(pane, label);
    EXPECT_NE(row, nullptr) << label;
    if (!row) return nullptr;
    // Selecting the row is what creates its editor control; the second argument asks for the focus
    // as well.
    pane.Grid()->SelectProperty(row, true);
    // Gives null for a row whose editor is not a text control, which the test then sees as a
    // failure.
    auto* editor = dynamic_cast<wxTextCtrl*>(pane.Grid()->GetEditorControl());
    EXPECT_NE(editor, nullptr) << label;
    if (!editor) return nullptr;
    editor->SetFocus();
    // With everything selected the first key replaces the old value: typing "1" over 40 gives 1,
    // not 401.
    editor->SelectAll();
    // Simulated keys go to whichever window has the keyboard, so typing must not begin before the
    // focus has arrived.
    EXPECT_TRUE(kwtest::WaitFor([&] { return wxWindow::FindFocus() == editor; }));
    return editor;
  }
  // Sends the text one key at a time to the focused window. A '\r' in the text stands for Return,
  // which commits the value; text without it leaves the edit open.
  void Type(const std::string& text) {
    wxUIActionSimulator sim;
    for (char c : text) {
      if (c == '\r') sim.Char(WXK_RETURN);
      else sim.Text(std::string(1, c).c_str());
      // Lets the pane handle this key before the next one is sent, so that each keystroke is
      // applied on its own as it is when an author types.
      wxYield();
    }
  }
  // Clicks the object in the design view as a pointer would. A failed ASSERT leaves only this
  // helper, not the test; the caller's next wait for the pane then fails.
  void ClickObject(const char* name) {
    CDesignView* view = g_pDesignView;
    const CKivraBaseObject* o = Object(name);
    ASSERT_TRUE(view && o);
    int x = 0, y = 0;
    // The object's place is relative to the page, so the page's origin is added, and the result is
    // then corrected for the view's scrolling. Ten pixels in from the corner lands inside the
    // object: "Stop" at 40,160 is clicked at 50,170 on the page.
    view->CalcScrolledPosition(Doc().m_pageOriginX + o->Left + 10, Doc().m_pageOriginY + o->Top + 10, &x, &y);
    const wxPoint target = view->ClientToScreen(wxPoint(x, y));
    wxUIActionSimulator sim;
    sim.MouseMove(target);
    // The click falls where the pointer is, so it waits until the pointer has really arrived.
    ASSERT_TRUE(kwtest::WaitFor([&] { return wxGetMousePosition() == target; }));
    sim.MouseClick();
  }

  // Presses the row's "..." button as the grid's own button handling receives it.
  void PressButton(CPropertiesPane& pane, const char* label) {
    wxPGProperty* row = Row(pane, label);
    ASSERT_NE(row, nullptr) << label;
    // The button belongs to the selected row's editor and does not exist before the row is
    // selected.
    pane.Grid()->SelectProperty(row, true);
    wxWindow* button = pane.Grid()->GetEditorControlSecondary();
    ASSERT_NE(button, nullptr) << label;
    wxCommandEvent press(wxEVT_BUTTON, button->GetId());
    press.SetEventObject(button);
    // The event is handled before this returns. When the button runs a modal dialog, the call
    // comes back only after the dialog has closed, so its answer has to be prepared beforehand.
    button->GetEventHandler()->ProcessEvent(press);
  }
  // The pane showing the button "Play", its colour rows ready, the frame in front.
  // The started frame's pane on the button "Play" with its colour rows; null (and a failure)
  // when the frame, the pane or those rows do not come.
  CPropertiesPane* StartOnPlay() {
    CMainFrame* frame = Start();
    if (!frame) {
      ADD_FAILURE() << "no frame";
      return nullptr;
    }
    CPropertiesPane* pane = GetPropertiesPane(*frame);
    if (!pane) {
      ADD_FAILURE() << "no properties pane";
      return nullptr;
    }
    Doc().SetPrimarySelection("Play", -1);
    // Owner and row are waited for together, because tests go on to use the "Normal" row without
    // checking that it is there.
    if (!kwtest::WaitFor([&] { return Shows(*pane, {"Play"}) && Row(*pane, "Normal"); })) {
      ADD_FAILURE() << "the pane does not show Play's colour rows";
      return nullptr;
    }
    // Keys sent later must reach this frame and not another window.
    frame->Raise();
    return pane;
  }
  // Drops the palette of the "Normal" colour row.
  CColourPalettePopup* OpenPalette(CPropertiesPane& pane) {
    // The palette appears without blocking, unlike a modal dialog, so it is waited for afterwards.
    PressButton(pane, "Normal");
    CColourPalettePopup* popup = nullptr;
    // Each poll asks for the current palette again, so the pointer handed back is the last one
    // seen, or null when none came.
    EXPECT_TRUE(kwtest::WaitFor([&] {
      popup = CColourPalettePopup::Current();
      return popup && popup->IsShownOnScreen();
    }));
    return popup;
  }
  void ClickAt(const wxPoint& target, int button = wxMOUSE_BTN_LEFT) {
    wxUIActionSimulator sim;
    sim.MouseMove(target);
    ASSERT_TRUE(kwtest::WaitFor([&] { return wxGetMousePosition() == target; }));
    sim.MouseClick(button);
  }
  // Runs fn once on the first modal dialog of type T, from the dialog's own loop.
  template <class T>
  void WhenModal(std::function<void(T&)> fn) {
    // There is one timer for the fixture: a second call drops the first one's wait. Call this
    // before the button press, since the press does not return while the dialog is open.
    m_timer = std::make_unique<wxTimer>();
    wxTimer* timer = m_timer.get();
    // The dialog's modal loop still delivers timer events, which is how the test gets a turn while
    // the press that opened the dialog is waiting.
    timer->Bind(wxEVT_TIMER, [timer, fn](wxTimerEvent&) {
      for (wxWindow* w : wxTopLevelWindows) {
        auto* dlg = dynamic_cast<T*>(w);
        if (!dlg || !dlg->IsModal() || !dlg->IsShown()) continue;
        // Stopped before fn is queued, so a later tick cannot queue it a second time.
        timer->Stop();
        // Queued on the dialog and not run inside the timer's handler. The copy of fn belongs to
        // the queued call, so it does not depend on the timer staying alive.
        dlg->CallAfter([dlg, fn] {
          fn(*dlg);
          // A test that failed to close the dialog must not hang the run.
          if (dlg->IsModal()) dlg->EndModal(wxID_CANCEL);
        });
        return;
      }
    });
    timer->Start(30);
  }
  // Sends the button's event straight to the dialog by id. The dialog may refuse to close on it,
  // so callers look at IsModal afterwards to learn whether it was accepted.
  static void Press(wxDialog& dlg, int id) {
    wxCommandEvent press(wxEVT_BUTTON, id);
    press.SetEventObject(dlg.FindWindow(id));
    dlg.GetEventHandler()->ProcessEvent(press);
  }
  // Saved beside the test program for a look.
  static void Shoot(const wxRect& area, const std::string& name) {
    // The handler is added only once; the toolkit owns it from then on.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const std::filesystem::path dir =
        std::filesystem::path(wxStandardPaths::Get().GetExecutablePath().ToStdString()).parent_path() /
        "artifacts";
    std::filesystem::create_directories(dir);
    const wxImage shot = kwtest::GrabScreen(area);
    // A picture that could not be taken is skipped without failing the test, as no check depends
    // on it.
    if (shot.IsOk()) shot.SaveFile(wxString::FromUTF8((dir / name).string()), wxBITMAP_TYPE_PNG);
  }

  // The toolkit's colour and font dialogs run the desktop's own choosers, which no wx event
  // reaches: the test answers them before they show, as the author's choice.
  class CChooserAnswers : public wxModalDialogHook {
   public:
    // The toolkit calls this before a modal dialog shows. wxID_NONE lets the dialog run as usual;
    // any other value becomes the result of ShowModal and the dialog never appears. Dialogs other
    // than the two choosers therefore work normally while the hook is registered.
    int Enter(wxDialog* dialog) override {
      if (auto* colour = dynamic_cast<wxColourDialog*>(dialog)) {
        ++colours;
        if (!colourAnswer.IsOk()) return wxID_CANCEL;
        // The code that opened the dialog reads the colour from its data after OK, so the data
        // must be filled in before returning.
        colour->GetColourData().SetColour(colourAnswer);
        return wxID_OK;
      }
      if (auto* font = dynamic_cast<wxFontDialog*>(dialog)) {
        ++fonts;
        // Kept so that a test can check which font the dialog was offered.
        initialFont = font->GetFontData().GetInitialFont();
        if (!fontAnswer.IsOk()) return wxID_CANCEL;
        font->GetFontData().SetChosenFont(fontAnswer);
        return wxID_OK;
      }
      return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
    // A colour or font left unset is not Ok and counts as Cancel, so a new hook cancels until a
    // test gives it an answer.
    wxColour colourAnswer;
    wxFont fontAnswer, initialFont;
    int colours = 0, fonts = 0;
  };

  std::string project;
  platform::ScriptedPrompt prompt;
  // Declared after prompt because it refers to it: members are built in this order and destroyed
  // in reverse, so prompt outlives its use.
  platform::ScopedPrompt scoped{prompt};
  std::unique_ptr<wxTimer> m_timer;
};

TEST_F(UiPropertiesPane, TypingMovesTheObjectAtOnceAndOneUndoStepTakesTheRunBack) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  CPropertiesPane* pane = GetPropertiesPane(*frame);
  ASSERT_NE(pane, nullptr);
  // The page first, then the selected object.
  EXPECT_TRUE(kwtest::WaitFor([&] { return Shows(*pane, {"Main"}); }));
  Doc().SetPrimarySelection("Play", -1);
  ASSERT_TRUE(kwtest::WaitFor([&] { return Shows(*pane, {"Play"}); }));
  frame->Raise();

  // Counted after the selection is made, so the check below measures only the typing.
  const std::size_t steps = Doc().GetUndoList().size();
  ASSERT_TRUE(Edit(*pane, "Left"));
  Type("1");
  EXPECT_TRUE(kwtest::WaitFor([&] { return Object("Play")->Left == 1; }));
  // The object moves and keeps its width: left 1 plus 120 gives right 121.
  EXPECT_EQ(Object("Play")->Right, 121);
  Type("2");
  EXPECT_TRUE(kwtest::WaitFor([&] { return Object("Play")->Left == 12; }));
  Type("\r");
  EXPECT_TRUE(kwtest::WaitFor([&] { return Row(*pane, "Left")->GetValueAsString() == "12"; }));
  // Two keystrokes and the Return are one run, so the list grows by one and a single Undo goes
  // back to 40, not to 1.
  EXPECT_EQ(Doc().GetUndoList().size(), steps + 1);
  Doc().Undo();
  EXPECT_EQ(Object("Play")->Left, 40);
  EXPECT_EQ(Object("Play")->Right, 160);

  // Escape puts the value from before the run back, and leaves no step behind.
  EXPECT_TRUE(kwtest::WaitFor([&] { return Shows(*pane, {"Play"}) && Row(*pane, "Top"); }));
  // Taken after the Undo, which has already changed the list's size.
  const std::size_t before = Doc().GetUndoList().size();
  ASSERT_TRUE(Edit(*pane, "Top"));
  Type("7");
  EXPECT_TRUE(kwtest::WaitFor([&] { return Object("Play")->Top == 7; }));
  wxUIActionSimulator().Char(WXK_ESCAPE);
  EXPECT_TRUE(kwtest::WaitFor([&] { return Object("Play")->Top == 40; }));
  EXPECT_EQ(Doc().GetUndoList().size(), before);
}

// A click anywhere in the text of a number being edited stays in the text (a spin control's
// buttons used to lie over its right end: Top became 249 instead of the 200 typed); the arrows
// beside it step the number once per click, also in a pane that scrolls (the toolkit's scroll
// bar used to come up over them and take the clicks).
TEST_F(UiPropertiesPane, AClickInANumberBeingEditedStaysInItsTextAndTheArrowsStepOnce) {
  KW_REQUIRE_DISPLAY();
  CPropertiesPane* pane = StartOnPlay();
  ASSERT_NE(pane, nullptr);
  wxTextCtrl* editor = Edit(*pane, "Top");
  ASSERT_NE(editor, nullptr);
  Type("200");
  ASSERT_TRUE(kwtest::WaitFor([&] { return Object("Play")->Top == 200; }));
  const wxRect text = editor->GetScreenRect();
  // Three clicks just inside the right end, near the top, in the middle and near the bottom, cover
  // the strip where arrow buttons over the text would catch them.
  for (int y : {text.y + 3, text.y + text.height / 2, text.GetBottom() - 3})
    ClickAt(wxPoint(text.GetRight() - 3, y));
  ClickAt(wxPoint(text.x + text.width / 2, text.y + text.height / 2));
  // The clicks have been handled once the text has the keyboard again.
  ASSERT_TRUE(kwtest::WaitFor([&] { return editor->HasFocus(); }));
  // The check that follows is that nothing changed, so pending events are run first; a late step
  // would otherwise arrive after the check had passed.
  for (int i = 0; i < 5; ++i) wxTheApp->Yield(true);
  EXPECT_EQ(Object("Play")->Top, 200);
  EXPECT_EQ(editor->GetValue(), "200");

  wxWindow* arrows = pane->Grid()->GetEditorControlSecondary();
  ASSERT_NE(arrows, nullptr);
  const wxRect beside = arrows->GetScreenRect();
  EXPECT_GT(beside.x, text.GetRight());
  // Two pixels from the top edge is the up arrow, and two from the bottom edge the down arrow. One
  // click up takes 200 to 201, two down take it to 199.
  ClickAt(wxPoint(beside.x + beside.width / 2, beside.y + 2));
  ASSERT_TRUE(kwtest::WaitFor([&] { return Object("Play")->Top == 201; })) << Object("Play")->Top;
  ClickAt(wxPoint(beside.x + beside.width / 2, beside.GetBottom() - 2));
  ClickAt(wxPoint(beside.x + beside.width / 2, beside.GetBottom() - 2));
  ASSERT_TRUE(kwtest::WaitFor([&] { return Object("Play")->Top == 199; })) << Object("Play")->Top;
  // Runs what is still queued, so an arrow that stepped more than once per click would show as a
  // number other than 199.
  for (int i = 0; i < 5; ++i) wxTheApp->Yield(true);
  EXPECT_EQ(Object("Play")->Top, 199);
  Shoot(pane->GetScreenRect(), "properties_pane_number.png");
}

// A name the column cuts off shows whole as the tip under the pointer; a name that fits has
// none.
TEST_F(UiPropertiesPane, ACutOffNameShowsWhollyAsItsTip) {
  KW_REQUIRE_DISPLAY();
  CPropertiesPane* pane = StartOnPlay();
  ASSERT_NE(pane, nullptr);
  wxPropertyGrid* grid = pane->Grid();
  // Makes the name column narrow enough to cut off long names, while a short one such as "Left"
  // still fits.
  grid->SetSplitterPosition(60);
  auto pointOn = [&](wxPGProperty* row) {
    const wxRect r = grid->GetPropertyRect(row, row);
    // The row's rectangle is in the grid's unscrolled coordinates, so it is converted to a client
    // point. Twenty pixels past the margin is on the name and left of the splitter.
    return grid->CalcScrolledPosition(wxPoint(grid->GetMarginWidth() + 20, r.y + r.height / 2));
  };
  wxPGProperty* cut = nullptr;
  wxPGProperty* whole = Row(*pane, "Left");
  ASSERT_NE(whole, nullptr);
  // Takes the first row whose name is wider than 80 pixels, clearly more than the column set to 60
  // can show.
  for (wxPropertyGridIterator it = grid->GetIterator(); !it.AtEnd(); ++it)
    if (!(*it)->IsCategory() && grid->GetTextExtent((*it)->GetLabel()).x > 80) {
      cut = *it;
      break;
    }
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(pane->LabelTipAt(pointOn(cut)), cut->GetLabel());
  EXPECT_EQ(pane->LabelTipAt(pointOn(whole)), "");
  // As the pointer sees it.
  wxUIActionSimulator sim;
  // This may scroll the grid, so it has to come before the row's place on the screen is worked
  // out.
  grid->EnsureVisible(cut);
  const wxPoint target = grid->ClientToScreen(pointOn(cut));
  sim.MouseMove(target);
  EXPECT_TRUE(kwtest::WaitFor([&] {
    return grid->GetToolTip() && grid->GetToolTip()->GetTip() == cut->GetLabel();
  }));
}

TEST_F(UiPropertiesPane, ATypedValueIsKeptWhenAnotherObjectIsClickedAndATakenNameIsRefused) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  CPropertiesPane* pane = GetPropertiesPane(*frame);
  ASSERT_NE(pane, nullptr);
  Doc().SetPrimarySelection("Play", -1);
  ASSERT_TRUE(kwtest::WaitFor([&] { return Shows(*pane, {"Play"}); }));
  frame->Raise();

  ASSERT_TRUE(Edit(*pane, "Text"));
  Type("Go");
  // No Return was typed: the click that selects "Stop" must commit "Go" to "Play", the object that
  // was being edited.
  ClickObject("Stop");
  ASSERT_TRUE(kwtest::WaitFor([&] { return Shows(*pane, {"Stop"}); }));
  EXPECT_EQ(static_cast<CKivraButtonObject*>(Object("Play"))->Caption, "Go");

  // A name is applied only when it is committed, here by the click on another object.
  ASSERT_TRUE(Edit(*pane, "Name"));
  Type("Halt");
  // Unlike a number or a caption, the name is not applied with each key, so no object is called
  // "Halt" yet.
  EXPECT_EQ(Object("Halt"), nullptr);
  ClickObject("Play");
  ASSERT_TRUE(kwtest::WaitFor([&] { return Shows(*pane, {"Play"}); }));
  EXPECT_NE(Object("Halt"), nullptr);

  ASSERT_TRUE(Edit(*pane, "Name"));
  // "halt" differs from the existing "Halt" only in case, and it must still count as taken.
  Type("halt\r");
  ASSERT_TRUE(kwtest::WaitFor([&] { return !prompt.messages.empty(); }));
  EXPECT_EQ(prompt.messages.back().text, kObjectNameInUse);
  EXPECT_EQ(prompt.messages.back().caption, "Error");
  EXPECT_NE(Object("Play"), nullptr);
  // After the refusal the row goes back to the object's real name instead of keeping the rejected
  // text.
  EXPECT_TRUE(kwtest::WaitFor([&] { return Row(*pane, "Name")->GetValueAsString() == "Play"; }));
}

// Selects a button and a label together and checks that the pane drops the rows that belong to one
// object, such as Name and Left, and writes a shared one to both.
TEST_F(UiPropertiesPane, TwoObjectsOfDifferentKindsShowTheirCommonRowsAndAnEditReachesBoth) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  auto label = CreateObjectOfType(DOT_LABEL);
  label->Name = "Title";
  label->Left = 300, label->Top = 40, label->Right = 400, label->Bottom = 80;
  label->RebuildEvents();
  Doc().GetPage(0)->Objects.push_back(std::move(label));
  CPropertiesPane* pane = GetPropertiesPane(*frame);
  ASSERT_NE(pane, nullptr);
  Doc().SetPrimarySelection("Play", -1);
  Doc().GetPage(0)->SelectObjectByName("Title", -1);
  ASSERT_TRUE(kwtest::WaitFor([&] { return Shows(*pane, {"Play", "Title"}); }));
  EXPECT_EQ(Row(*pane, "Name"), nullptr);
  EXPECT_EQ(Row(*pane, "Left"), nullptr);
  frame->Raise();

  const std::size_t steps = Doc().GetUndoList().size();
  ASSERT_TRUE(Edit(*pane, "TooltipText"));
  Type("Both\r");
  EXPECT_TRUE(kwtest::WaitFor([&] { return Object("Title")->ToolTip == "Both"; }));
  EXPECT_EQ(Object("Play")->ToolTip, "Both");
  // The keystrokes and the commit of one run are one step for both objects.
  EXPECT_EQ(Doc().GetUndoList().size(), steps + 1);
  // The newest step is at the front of the list.
  EXPECT_EQ(Doc().GetUndoList().front()->UndoName, "Object Properties");
  Doc().Undo();
  EXPECT_EQ(Object("Title")->ToolTip, "");
  EXPECT_EQ(Object("Play")->ToolTip, "");
}

TEST_F(UiPropertiesPane, TheColourButtonDropsAPaletteWhosePickColoursTheObject) {
  KW_REQUIRE_DISPLAY();
  CPropertiesPane* pane = StartOnPlay();
  ASSERT_NE(pane, nullptr);
  auto* play = static_cast<CKivraButtonObject*>(Object("Play"));
  const auto palette = CColourPalettePopup::Palette();
  const auto open = [&] { return OpenPalette(*pane); };

  const std::size_t steps = Doc().GetUndoList().size();
  CColourPalettePopup* popup = open();
  ASSERT_TRUE(popup);
  // Under the value cell, its right edge on the cell's.
  wxPGProperty* row = Row(*pane, "Normal");
  const wxRect rowRect = pane->Grid()->GetPropertyRect(row, row);
  int top = 0;
  // Turns the row's unscrolled y into a client y, so the expected place also holds when the grid
  // is scrolled.
  pane->Grid()->CalcScrolledPosition(0, rowRect.y, nullptr, &top);
  const wxPoint cellTopRight =
      pane->Grid()->ClientToScreen(wxPoint(pane->Grid()->GetClientSize().x - 1, top));
  const wxRect shown = popup->GetScreenRect();
  EXPECT_EQ(shown.width, CColourPalettePopup::kWidth);
  EXPECT_EQ(shown.GetRight(), cellTopRight.x);
  // cellTopRight is the row's upper edge, so the palette has to begin lower than that.
  EXPECT_GT(shown.GetTop(), cellTopRight.y);
  wxTheApp->Yield(true);
  Shoot(wxRect(pane->GetScreenRect()).Union(shown), "pane_colour_palette.png");

  // A click on a swatch stores its colour as one step and closes the palette.
  ClickAt(popup->SwatchScreenRect(16).GetPosition() + wxSize(4, 4));
  ASSERT_TRUE(kwtest::WaitFor([&] { return play->UpColor == palette[16]; }));
  // A COLORREF keeps red in its lowest byte, so 0x0000FF is pure red, which the row shows as
  // #FF0000.
  EXPECT_EQ(palette[16], COLORREF(0x0000FF));
  EXPECT_EQ(Doc().GetUndoList().size(), steps + 1);
  EXPECT_TRUE(kwtest::WaitFor([&] { return CColourPalettePopup::Current() == nullptr; }));
  EXPECT_TRUE(kwtest::WaitFor([&] { return Row(*pane, "Normal")->GetValueAsString() == "#FF0000"; }));

  // The keyboard: the row's colour is highlighted first; Escape picks nothing.
  popup = open();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->Highlighted(), 16);
  wxUIActionSimulator().Char(WXK_ESCAPE);
  EXPECT_TRUE(kwtest::WaitFor([&] { return CColourPalettePopup::Current() == nullptr; }));
  EXPECT_EQ(play->UpColor, palette[16]);
  popup = open();
  ASSERT_TRUE(popup);
  wxUIActionSimulator sim;
  sim.Char(WXK_RIGHT);
  sim.Char(WXK_DOWN);
  sim.Char(WXK_RETURN);
  // The highlight starts on 16; Right adds one and Down adds a row of eight swatches, so Return
  // picks 25.
  EXPECT_TRUE(kwtest::WaitFor([&] { return play->UpColor == palette[16 + 1 + 8]; }));

  // "More Colors..." hands over to the colour dialog.
  CChooserAnswers answers;
  answers.colourAnswer = wxColour(0, 128, 255);
  answers.Register();
  popup = open();
  ASSERT_TRUE(popup);
  // The button's corner plus half its size is its centre.
  ClickAt(popup->MoreButton()->GetScreenRect().GetPosition() + popup->MoreButton()->GetSize() / 2);
  EXPECT_TRUE(kwtest::WaitFor([&] { return answers.colours == 1; }));
  answers.Unregister();
  EXPECT_TRUE(kwtest::WaitFor([&] { return CColourPalettePopup::Current() == nullptr; }));
}

// "More Colors..." hands the row's colour to the chooser and its answer to the same road as a
// swatch: the object takes it as one undo step. The chooser answers through the pane's seam,
// since the desktop's own colour chooser takes no scripted answer.
TEST_F(UiPropertiesPane, MoreColorsReachesTheObjectAsOneUndoStepAndItsCancelChangesNothing) {
  KW_REQUIRE_DISPLAY();
  CPropertiesPane* pane = StartOnPlay();
  ASSERT_NE(pane, nullptr);
  auto* play = static_cast<CKivraButtonObject*>(Object("Play"));
  const COLORREF original = play->UpColor;

  wxColour answer, offered;
  int asked = 0;
  // Stands in for the colour chooser: it notes the colour offered, then answers with the test's
  // colour. While answer is unset it returns false, which is a cancel.
  pane->chooseColour = [&](wxWindow*, wxColour& colour) {
    ++asked;
    offered = colour;
    if (!answer.IsOk()) return false;
    colour = answer;
    return true;
  };
  const auto open = [&] { return OpenPalette(*pane); };
  const auto colourRef = [](const wxColour& c) {
    // Packs red lowest and blue highest, as COLORREF does: (0, 128, 255) becomes 0xFF8000, while
    // the row shows the same colour as #0080FF.
    return COLORREF(c.Red() | (c.Green() << 8) | (c.Blue() << 16));
  };

  // By pointer: the chooser starts on the row's colour; its choice is one step that Undo takes back.
  answer = wxColour(0, 128, 255);
  std::size_t steps = Doc().GetUndoList().size();
  CColourPalettePopup* popup = open();
  ASSERT_TRUE(popup);
  ClickAt(popup->MoreButton()->GetScreenRect().GetPosition() + popup->MoreButton()->GetSize() / 2);
  ASSERT_TRUE(kwtest::WaitFor([&] { return play->UpColor == colourRef(answer); }));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(colourRef(offered), original);
  EXPECT_EQ(Doc().GetUndoList().size(), steps + 1);
  EXPECT_TRUE(kwtest::WaitFor([&] { return Row(*pane, "Normal")->GetValueAsString() == "#0080FF"; }));
  EXPECT_TRUE(kwtest::WaitFor([&] { return CColourPalettePopup::Current() == nullptr; }));
  Doc().Undo();
  // Fetched again by name, since the pointer from before the Undo is not relied on.
  play = static_cast<CKivraButtonObject*>(Object("Play"));
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->UpColor, original);
  EXPECT_EQ(Doc().GetUndoList().size(), steps);

  // By keyboard: Tab moves the highlight onto the button, Enter presses it.
  ASSERT_TRUE(kwtest::WaitFor([&] { return Shows(*pane, {"Play"}) && Row(*pane, "Normal"); }));
  answer = wxColour(16, 32, 48);
  popup = open();
  ASSERT_TRUE(popup);
  wxUIActionSimulator sim;
  sim.Char(WXK_TAB);
  // Return acts on whatever is highlighted, so it must not be sent until Tab has moved the
  // highlight to the button.
  ASSERT_TRUE(kwtest::WaitFor([&] { return popup->MoreHighlighted(); }));
  wxTheApp->Yield(true);
  Shoot(wxRect(pane->GetScreenRect()).Union(popup->GetScreenRect()), "pane_colour_more.png");
  sim.Char(WXK_RETURN);
  ASSERT_TRUE(kwtest::WaitFor([&] { return play->UpColor == colourRef(answer); }));
  EXPECT_EQ(asked, 2);
  // Still measured from the first count, because the Undo brought the list back to that size.
  EXPECT_EQ(Doc().GetUndoList().size(), steps + 1);

  // The chooser's Cancel changes nothing and records nothing.
  const COLORREF kept = play->UpColor;
  steps = Doc().GetUndoList().size();
  // An empty colour makes the chooser above answer with a cancel.
  answer = wxColour();
  popup = open();
  ASSERT_TRUE(popup);
  ClickAt(popup->MoreButton()->GetScreenRect().GetPosition() + popup->MoreButton()->GetSize() / 2);
  EXPECT_TRUE(kwtest::WaitFor([&] { return asked == 3; }));
  EXPECT_TRUE(kwtest::WaitFor([&] { return CColourPalettePopup::Current() == nullptr; }));
  wxTheApp->Yield(true);
  EXPECT_EQ(play->UpColor, kept);
  EXPECT_EQ(Doc().GetUndoList().size(), steps);
  // The callback refers to this test's locals, so it is taken off the pane before they go out of
  // scope.
  pane->chooseColour = nullptr;
}

TEST_F(UiPropertiesPane, TheFontAndFileButtonsOpenTheirDialogsAndClearTextEmptiesAFileRow) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  CPropertiesPane* pane = GetPropertiesPane(*frame);
  ASSERT_NE(pane, nullptr);
  Doc().SetPrimarySelection("Play", -1);
  ASSERT_TRUE(kwtest::WaitFor([&] { return Shows(*pane, {"Play"}) && Row(*pane, "Font"); }));
  frame->Raise();
  auto* play = static_cast<CKivraButtonObject*>(Object("Play"));

  CChooserAnswers answers;
  answers.Register();
  // Cancel changes nothing; OK stores the face, size and weight.
  const std::size_t steps = Doc().GetUndoList().size();
  // A copy, so that it still holds the old font after the object's has changed.
  const CQXFont before = play->Font;
  PressButton(*pane, "Font");
  // No wait is needed: the hook answers inside the button press, which has finished by now.
  EXPECT_EQ(answers.fonts, 1);
  EXPECT_EQ(answers.initialFont.GetFaceName(), wxString(before.FontName));
  EXPECT_EQ(play->Font.FontName, before.FontName);
  EXPECT_EQ(Doc().GetUndoList().size(), steps);
  answers.fontAnswer = wxFont(wxFontInfo(20).FaceName("DejaVu Serif").Bold());
  PressButton(*pane, "Font");
  EXPECT_EQ(answers.fonts, 2);
  answers.Unregister();
  EXPECT_EQ(play->Font.FontName, "DejaVu Serif");
  EXPECT_EQ(play->Font.Weight, 700);
  const int ppi = wxScreenDC().GetPPI().y > 0 ? wxScreenDC().GetPPI().y : 96;
  // The height is negative, in pixels, and rounded to the nearest: 20 points at 96 per inch give
  // (1920 + 36) / 72 = 27, stored as -27.
  EXPECT_EQ(play->Font.Height, -((20 * ppi + 36) / 72));
  EXPECT_EQ(Doc().GetUndoList().size(), steps + 1);
  EXPECT_TRUE(kwtest::WaitFor([&] { return Row(*pane, "Font")->GetValueAsString() == "DejaVu Serif, 20pt"; }));

  // The file button: a gallery file is copied into the project and its path stored.
  bool chosen = false;
  WhenModal<CSelectFileDlg>([&](CSelectFileDlg& dlg) {
    EXPECT_EQ(dlg.m_strResourceType, "Buttons");
    CShellListCtrl* list = dlg.GetList(SelectFileTab::Gallery);
    // The gallery list is filled in the background, so searching it earlier could miss the file.
    ASSERT_TRUE(kwtest::WaitFor([&] { return list->FillCount() > 0 && !list->IsFilling(); }));
    const int found = list->Model().Find("Blue Glass.btn", true);
    ASSERT_GE(found, 0);
    list->SelectRow(found);
    Press(dlg, wxID_OK);
    // True only if OK really closed the dialog. A failed ASSERT in this function leaves only the
    // function, so the flag stays false and stops the test below.
    chosen = !dlg.IsModal();
  });
  PressButton(*pane, "ButtonFile");
  ASSERT_TRUE(chosen);
  ASSERT_TRUE(kwtest::WaitFor([&] { return !play->Filename.empty(); }));
  EXPECT_NE(play->Filename.find("Blue Glass.btn"), std::string::npos) << play->Filename;
  // The stored path uses backslashes, which are turned into slashes before the file is looked for
  // under the project's folder.
  EXPECT_TRUE(std::filesystem::exists(frame->GetProjectBaseFolder() + "/" +
                                      [&] {
                                        std::string p = play->Filename;
                                        for (char& c : p)
                                          if (c == '\\') c = '/';
                                        return p;
                                      }()));
  EXPECT_TRUE(kwtest::WaitFor([&] { return Row(*pane, "ButtonFile")->GetValueAsString() == wxString(play->Filename); }));

  // Its context menu offers "Clear Text", which empties the row and the object's file.
  std::vector<std::string> offered;
  // Takes the place of the popup menu: it records the labels offered and returns the command as if
  // the author had picked it.
  pane->trackMenu = [&](wxMenu& menu) {
    for (const wxMenuItem* item : menu.GetMenuItems()) offered.push_back(item->GetItemLabelText().ToStdString());
    return int(CPGFileProperty::kClearTextId);
  };
  wxPGProperty* fileRow = Row(*pane, "ButtonFile");
  const wxRect rowRect = pane->Grid()->GetPropertyRect(fileRow, fileRow);
  int top = 0;
  pane->Grid()->CalcScrolledPosition(0, rowRect.y, nullptr, &top);
  // On the row's caption: the value cell holds the row's editor, which has a menu of its own.
  ClickAt(pane->Grid()->ClientToScreen(wxPoint(20, top + rowRect.height / 2)), wxMOUSE_BTN_RIGHT);
  ASSERT_TRUE(kwtest::WaitFor([&] { return play->Filename.empty(); }));
  EXPECT_EQ(offered, std::vector<std::string>{"Clear Text"});
  pane->trackMenu = nullptr;
}

TEST_F(UiPropertiesPane, TheListItemsAndEventButtonsOpenTheirEditors) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  auto list = CreateObjectOfType(DOT_LISTBOX);
  list->Name = "Choices";
  list->Left = 300, list->Top = 40, list->Right = 400, list->Bottom = 140;
  list->RebuildEvents();
  // Taken before the object is moved into the page. The move hands over ownership but leaves the
  // object where it is, so the pointer stays valid.
  auto* listBox = static_cast<CKivraListBoxObject*>(list.get());
  listBox->Items.push_back(std::make_unique<CListBoxItem>("One", "1"));
  Doc().GetPage(0)->Objects.push_back(std::move(list));
  CPropertiesPane* pane = GetPropertiesPane(*frame);
  ASSERT_NE(pane, nullptr);
  Doc().SetPrimarySelection("Choices", -1);
  ASSERT_TRUE(kwtest::WaitFor([&] { return Shows(*pane, {"Choices"}) && Row(*pane, "Items"); }));
  EXPECT_EQ(Row(*pane, "Items")->GetValueAsString(), "1 Items");

  // OK takes the dialog's rows; Cancel keeps the object's items.
  const std::size_t steps = Doc().GetUndoList().size();
  // Cancel goes first, so both rounds start from the single item and OK then makes two.
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    bool answered = false;
    WhenModal<CListBoxContentsDlg>([&](CListBoxContentsDlg& dlg) {
      EXPECT_EQ(dlg.GetTitle(), "ListBox Contents");
      CListRowModel& rows = dlg.Editor()->Model();
      // Row 1, column 1 holds the first item's text, so the dialog has started from the object's
      // own items.
      EXPECT_EQ(rows.Cell(1, 1), "One");
      rows.Append();
      EXPECT_TRUE(rows.SetCell(rows.LastRow(), 1, "Two"));
      Press(dlg, ok ? wxID_OK : wxID_CANCEL);
      answered = !dlg.IsModal();
    });
    PressButton(*pane, "Items");
    EXPECT_TRUE(answered);
    ASSERT_EQ(listBox->Items.size(), ok ? 2u : 1u);
    EXPECT_EQ(Doc().GetUndoList().size(), steps + (ok ? 1 : 0));
  }
  EXPECT_EQ(listBox->Items[1]->Text, "Two");
  // The first item's data must survive the trip through the dialog's rows, not just its text.
  EXPECT_EQ(listBox->Items[0]->Data, "1");
  EXPECT_TRUE(kwtest::WaitFor([&] { return Row(*pane, "Items")->GetValueAsString() == "2 Items"; }));

  // The event rows hand their owner and event to the events editor; the quick-action row shows
  // the action's name.
  struct SCall {
    std::string owner, event;
    bool quick;
  };
  std::vector<SCall> calls;
  // Replaces the events editor with a recorder, so the presses below return at once and leave
  // their arguments in calls.
  pane->Hooks().editEvent = [&](wxWindow*, const SPropertyOwner& owner, const std::string& event,
                                bool quick) { calls.push_back({owner.ObjectName, event, quick}); };
  auto action = std::make_unique<CAutorunActionJumpToPage>();
  Object("Play")->QuickActions.push_back(std::move(action));
  Doc().GetPage(0)->ClearSelection(1);
  Doc().SetPrimarySelection("Play", -1);
  ASSERT_TRUE(kwtest::WaitFor([&] { return Shows(*pane, {"Play"}) && Row(*pane, "Quick Action"); }));
  EXPECT_EQ(Row(*pane, "Quick Action")->GetValueAsString(), "Show Page");
  PressButton(*pane, "On Click");
  PressButton(*pane, "Quick Action");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].owner, "Play");
  EXPECT_EQ(calls[0].event, "On Click");
  EXPECT_FALSE(calls[0].quick);
  EXPECT_EQ(calls[1].owner, "Play");
  EXPECT_TRUE(calls[1].quick);
  // The recorder refers to the local calls, so it must not stay on the pane after the test.
  pane->Hooks().editEvent = nullptr;
}

// The page's transition row asks the page's transition for new settings, and the plug-in rows
// open the plug-in's own settings and its About box: a change is one undo step, a cancel or the
// same settings none.
TEST_F(UiPropertiesPane, ThePluginAndTransitionButtonsOpenWhatTheSheetOpens) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  CPropertiesPane* pane = GetPropertiesPane(*frame);
  ASSERT_NE(pane, nullptr);
  CKivraMenuPage* page = Doc().GetPage(0);
  // Set directly on the page, which records no undo step and tells the pane nothing; hence the
  // refresh further down.
  page->TransitionEffect = "Test Wipe";
  page->TransProps = "dir=left";
  std::string answer;
  std::vector<std::string> asked;
  // The runner is shared outside this test and the replacement refers to locals, so the old one is
  // kept and put back.
  const TransitionSettingsAsk saved = TransitionSettingsRunner();
  TransitionSettingsRunner() = [&](const CDesignDoc&, const std::string& effect,
                                   const std::string& current, wxWindow*) {
    asked.push_back(effect + "|" + current);
    return answer;
  };
  // With nothing selected the pane shows the page, where the transition row is.
  page->ClearSelection(1);
  RefreshPropertiesPane(*frame);
  ASSERT_TRUE(kwtest::WaitFor([&] { return Row(*pane, "TransitionSettings") != nullptr; }));
  struct Case {
    const char* answer;
    bool changes;
  } cases[] = {{"", false}, {"dir=left", false}, {"speed=9;dir=left", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    answer = c.answer;
    const std::size_t steps = Doc().GetUndoList().size();
    PressButton(*pane, "TransitionSettings");
    EXPECT_EQ(page->TransProps, c.changes ? c.answer : "dir=left");
    EXPECT_EQ(Doc().GetUndoList().size(), steps + (c.changes ? 1 : 0));
  }
  // The third question still carries "dir=left", which shows that the two before it left the page
  // alone.
  EXPECT_EQ(asked.back(), "Test Wipe|dir=left");
  EXPECT_TRUE(Doc().IsModified());
  Doc().Undo();
  EXPECT_EQ(Doc().GetPage(0)->TransProps, "dir=left");
  TransitionSettingsRunner() = saved;

  const CObjectPluginFile* slider = nullptr;
  for (size_t i = 0; i < Doc().m_objectPluginFiles.GetCount(); ++i)
    if (Doc().m_objectPluginFiles.GetAt(i).Name == "Slider") slider = &Doc().m_objectPluginFiles.GetAt(i);
  // The rest needs a real plug-in, so the test stops here with a message when the slider is not
  // among those found.
  ASSERT_NE(slider, nullptr) << "the Slider plug-in is not installed in " << KW_APP_DIR;
  auto object = std::make_unique<CKivraPluginObject>();
  object->Name = "Volume";
  object->DLLFile = slider->DllFile;
  object->Left = 300, object->Top = 40, object->Right = 500, object->Bottom = 80;
  // The plug-in's settings can only be opened on an object that has a live instance.
  ASSERT_TRUE(object->CreatePluginInstance());
  Doc().GetPage(0)->Objects.push_back(std::move(object));
  Doc().SetPrimarySelection("Volume", -1);
  ASSERT_TRUE(kwtest::WaitFor([&] { return Shows(*pane, {"Volume"}) && Row(*pane, "About"); }));
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    bool shown = false;
    // The plug-in's dialog has no class known here, so the first modal dialog of any kind is
    // taken.
    WhenModal<wxDialog>([&](wxDialog& dlg) {
      shown = true;
      dlg.EndModal(ok ? wxID_OK : wxID_CANCEL);
    });
    // Counted anew in each round, so the OK round is not measured from the Cancel round's start.
    const std::size_t steps = Doc().GetUndoList().size();
    PressButton(*pane, "Settings");
    EXPECT_TRUE(shown);
    EXPECT_EQ(Doc().GetUndoList().size(), steps + (ok ? 1 : 0));
  }
  std::string summary;
  WhenModal<CPluginAboutDlg>([&](CPluginAboutDlg& dlg) {
    // Copied out while the dialog is alive; the check runs after it has closed.
    summary = dlg.m_strSummary;
    dlg.EndModal(wxID_OK);
  });
  PressButton(*pane, "About");
  EXPECT_NE(summary.find(slider->DllFile), std::string::npos) << summary;
}

}  // namespace
