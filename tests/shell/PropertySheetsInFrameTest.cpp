// The properties sheets through the running frame: a double-click on each kind of object opens
// its sheet with its pages, OK makes one undo step, the page tab's menu opens the page's sheet.
// The button's and the page's sheets are saved as out/tests/artifacts/sheet_*.png for review.
#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/textctrl.h>

#include <functional>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "foundation/ResizePropSheet.h"
#include "objects/DesignObjectFactory.h"
#include "objects/KivraButtonObject.h"
#include "platform/framework/Prompt.h"
#include "properties/pages/ObjectSettingsPages.h"
#include "properties/pages/PagePropSettings.h"
#include "properties/sheet/PropSheetRunner.h"
#include "scripting/scripthost/ScriptEditorEmbedded.h"
#include "scripting/scripthost/ScriptPages.h"
#include "shell/CommandIds.h"
#include "shell/DesignView.h"
#include "shell/MainFrame.h"
#include "tests/common/GuiTest.h"
#include "tests/shell/ScreenGrab.h"
#include "tests/shell/ShellFixture.h"

namespace {

using R = SheetPageRole;

// Opens property sheets in the running shell without a user. A test installs its action with
// OnSheet and then triggers the sheet; the hook runs inside that trigger, so whatever the action
// recorded can be checked on the next line.
class PropertySheetsInFrame : public kwtest::DemoProjectShellFixture {
 protected:
  void TearDown() override {
    // The hook is static and holds references to the finished test's locals, so it must not
    // outlive the test.
    CWxPropSheetRunner::s_runSheet = nullptr;
    kwtest::DemoProjectShellFixture::TearDown();
  }
  CMainFrame* StartWithObjects() {
    CMainFrame* frame = Start();
    if (!frame) return nullptr;
    EXPECT_TRUE(kwtest::WaitFor([] { return g_pDesignView && g_pDesignView->IsShownOnScreen(); }));
    CKivraMenuPage* page = Doc().GetPage(0);
    int y = 0;
    // The order matters: tests take Objects[i] as the object of kind kKinds[i], and Objects[0] as
    // the button. Each object is 18 high at a step of 20, so the third one spans 40 to 58 and no
    // two overlap.
    for (int32_t kind : kKinds) {
      std::unique_ptr<CKivraBaseObject> object = CreateObjectOfType(kind);
      // Asked while the earlier objects are already on the page, so that the new name differs from
      // theirs.
      object->Name = page->MakeUniqueObjectName(kind);
      object->Left = 10, object->Top = y, object->Right = 90, object->Bottom = y + 18;
      object->RebuildEvents();
      page->Objects.push_back(std::move(object));
      y += 20;
    }
    return frame;
  }
  // Double-clicks the object as the view takes it: the click before made it primary.
  void DoubleClick(CKivraBaseObject& object) {
    CKivraMenuPage* page = Doc().GetCurrentPage();
    page->ClearSelection(0);
    page->SetPrimarySelection(object.Name, 0);
    // The primary selection set above decides whose sheet opens; the same point serves for all the
    // objects.
    g_pDesignView->LeftDoubleClick(wxPoint(5, 5), false);
  }
  // Each sheet shown is handed to act, which returns the button that ends it.
  void OnSheet(std::function<int(CQXResizePropSheet&)> act) {
    // act is captured by value because the hook runs after OnSheet has returned.
    CWxPropSheetRunner::s_runSheet = [act](CQXResizePropSheet& sheet) {
      sheet.Show();
      EXPECT_TRUE(kwtest::WaitFor([&] { return sheet.IsShownOnScreen(); }));
      const int button = act(sheet);
      wxWindow* w = sheet.FindWindow(button);
      wxCommandEvent press(wxEVT_BUTTON, button);
      // The press goes through the button's own handler chain, as a click would, so the sheet can
      // still refuse to close. If the sheet has no such button, nothing is sent and the wait below
      // reports it.
      press.SetEventObject(w);
      if (w) w->GetEventHandler()->ProcessEvent(press);
      EXPECT_TRUE(kwtest::WaitFor([&] { return !sheet.IsShown(); })) << "the sheet stayed open";
      // A sheet that refused to close is hidden, so that it does not stay up over the rest of the
      // test.
      if (sheet.IsShown()) sheet.Hide();
      return sheet.GetReturnCode();
    };
  }
  static std::vector<std::string> Tabs(CQXResizePropSheet& sheet) {
    std::vector<std::string> tabs;
    wxBookCtrlBase* book = sheet.GetBookCtrl();
    for (size_t i = 0; i < book->GetPageCount(); ++i)
      tabs.push_back(book->GetPageText(i).ToStdString());
    return tabs;
  }
  static void Screenshot(CQXResizePropSheet& sheet, const char* name) {
    sheet.Update();
    // The condition never holds, so this just runs for 150 ms and gives the sheet time to paint
    // before the grab.
    kwtest::WaitFor([] { return false; }, std::chrono::milliseconds(150));
    kwtest::SaveScreenArtifact(sheet.GetScreenRect(), name);
  }

  static constexpr int32_t kKinds[] = {DOT_BUTTON, DOT_LABEL, DOT_PARAGRAPH, DOT_IMAGE,
                                       DOT_FLASH,  DOT_VIDEO, DOT_WEB,       DOT_INPUT,
                                       DOT_HOTSPOT, DOT_LISTBOX, DOT_COMBOBOX, DOT_PROGRESS,
                                       DOT_TREE,   DOT_PLUGIN};
};

TEST_F(PropertySheetsInFrame, EveryKindOpensItsSheetOnADoubleClick) {
  KW_REQUIRE_DISPLAY();
  ASSERT_NE(StartWithObjects(), nullptr);
  CKivraMenuPage* page = Doc().GetPage(0);
  const CWxPropSheetRunner runner;
  for (size_t i = 0; i < std::size(kKinds); ++i) {
    CKivraBaseObject& object = *page->Objects[i];
    const SObjectSheetLayout* layout = FindObjectSheetLayout(object.Type);
    ASSERT_NE(layout, nullptr);
    std::vector<std::string> expected;
    // The layout lists the pages a kind can have; those the runner does not offer for it are left
    // out, and the rest must appear as tabs in the same order.
    for (SheetPageRole role : ObjectSheetPages(*layout))
      if (runner.Offers(role, object.Type)) expected.push_back(SheetPageTitle(role));
    std::vector<std::string> tabs;
    std::string title;
    OnSheet([&](CQXResizePropSheet& sheet) {
      tabs = Tabs(sheet);
      title = sheet.GetTitle().ToStdString();
      return int(wxID_CANCEL);
    });
    // Taken before the sheet opens: Cancel must leave the undo list at this length.
    const size_t steps = Doc().GetUndoList().size();
    DoubleClick(object);
    // title starts empty, so a sheet that never opened fails here too.
    EXPECT_EQ(title, layout->captionPrefix + object.Name);
    EXPECT_EQ(tabs, expected) << title;
    EXPECT_EQ(Doc().GetUndoList().size(), steps) << title;
  }
}

TEST_F(PropertySheetsInFrame, AButtonsCaptionAndScriptChangedInItsSheetComeBackWithUndo) {
  KW_REQUIRE_DISPLAY();
  ASSERT_NE(StartWithObjects(), nullptr);
  auto* button = static_cast<CKivraButtonObject*>(Doc().GetPage(0)->Objects[0].get());
  // Set straight on the object, outside the undo list; these are the values that Undo has to bring
  // back.
  button->Caption = "Start";
  button->FindEvent("On Click")->Script = "-- first";
  // Copied because the object is looked up again by name after the undo, when the old pointer may
  // no longer be good.
  const std::string name = button->Name;
  OnSheet([&](CQXResizePropSheet& sheet) {
    auto* caption = dynamic_cast<wxTextCtrl*>(sheet.FindWindow(CObPropButtonSettings::IDC_CAPTION));
    EXPECT_NE(caption, nullptr);
    if (caption) caption->SetValue("Go on");
    Screenshot(sheet, "sheet_button.png");
    // The script tab, made when it is first shown, opens on "On Click" (the button's first event).
    wxBookCtrlBase* book = sheet.GetBookCtrl();
    book->SetSelection(book->GetPageCount() - 1);
    CScriptMultiTabsPage* scripts = nullptr;
    kwtest::WaitFor([&] {
      // The script page is a child of the book's page and appears some time after the tab is
      // selected, hence the repeated search.
      for (wxWindow* w : book->GetPage(book->GetPageCount() - 1)->GetChildren())
        if ((scripts = dynamic_cast<CScriptMultiTabsPage*>(w))) return true;
      return false;
    });
    EXPECT_NE(scripts, nullptr);
    if (scripts && scripts->GetEmbeddedEditor(size_t(scripts->GetCurrentTab())))
      scripts->GetEmbeddedEditor(size_t(scripts->GetCurrentTab()))->ReplaceText("-- second");
    Screenshot(sheet, "sheet_button_script.png");
    return int(wxID_OK);
  });
  // Cleared so that the modified flag checked below can come from nothing but the sheet's OK.
  Doc().SetModifiedFlag(false);
  DoubleClick(*button);
  EXPECT_EQ(button->Caption, "Go on");
  EXPECT_EQ(button->GetEventScript("On Click"), "-- second");
  EXPECT_TRUE(Doc().IsModified());
  ASSERT_FALSE(Doc().GetUndoList().empty());
  // The newest undo step is at the front of the list.
  EXPECT_EQ(Doc().GetUndoList().front()->UndoName, "Button Properties");
  Doc().Undo();
  auto* restored =
      dynamic_cast<CKivraButtonObject*>(Doc().GetPage(0)->FindObjectByName(name));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->Caption, "Start");
  EXPECT_EQ(restored->GetEventScript("On Click"), "-- first");
}

TEST_F(PropertySheetsInFrame, ThePageTabsMenuOpensThePageSheet) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = StartWithObjects();
  ASSERT_NE(frame, nullptr);
  CKivraMenuPage* page = Doc().GetCurrentPage();
  std::vector<std::string> tabs;
  OnSheet([&](CQXResizePropSheet& sheet) {
    tabs = Tabs(sheet);
    EXPECT_EQ(sheet.GetTitle().ToStdString(), "Page Properties: " + page->Name);
    auto* name = dynamic_cast<wxTextCtrl*>(sheet.FindWindow(CPagePropSettings::IDC_NAME));
    EXPECT_NE(name, nullptr);
    if (name) name->SetValue("Welcome");
    Screenshot(sheet, "sheet_page.png");
    return int(wxID_OK);
  });
  frame->Router().Dispatch(cmd::kPageProperties);
  ASSERT_FALSE(tabs.empty());
  // The tabs were filled by the hook during Dispatch; an empty list would mean that the sheet
  // never ran, which is why that is asserted before front().
  EXPECT_EQ(tabs.front(), "Settings");
  EXPECT_EQ(Doc().GetCurrentPage()->Name, "Welcome");
  ASSERT_FALSE(Doc().GetUndoList().empty());
  EXPECT_EQ(Doc().GetUndoList().front()->UndoName, "Page Properties");

  // A name another page has keeps the sheet open on its message; Cancel then changes nothing.
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  // Counted after the rename above has added its step, so the refused name must add none.
  const size_t steps = Doc().GetUndoList().size();
  OnSheet([&](CQXResizePropSheet& sheet) {
    if (auto* name = dynamic_cast<wxTextCtrl*>(sheet.FindWindow(CPagePropSettings::IDC_NAME)))
      name->SetValue("Second");
    wxWindow* ok = sheet.FindWindow(wxID_OK);
    wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
    press.SetEventObject(ok);
    // OK is pressed here, inside the action, because the sheet is expected to stay open; the
    // Cancel returned below is then pressed by OnSheet and ends it.
    ok->GetEventHandler()->ProcessEvent(press);
    EXPECT_TRUE(sheet.IsShown());
    return int(wxID_CANCEL);
  });
  frame->Router().Dispatch(cmd::kPageProperties);
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text,
            "There is already a page with that name.  Choose a different name.");
  // Still the name from the first run: the refused "Second" never reached the page.
  EXPECT_EQ(Doc().GetCurrentPage()->Name, "Welcome");
  EXPECT_EQ(Doc().GetUndoList().size(), steps);
}

}  // namespace
