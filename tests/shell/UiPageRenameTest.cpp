// Renaming a page that scripts name, in the running frame, the three ways the author has: the
// Properties pane's Name cell (typed, Enter), the page's sheet and the project explorer. The
// scripts follow each rename and its undo; the pane's rows, rebuilt by the rename, go on.
#include <gtest/gtest.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "foundation/ResizePropSheet.h"
#include "objects/DesignObjectFactory.h"
#include "objects/KivraButtonObject.h"
#include "platform/framework/Prompt.h"
#include "properties/pages/PagePropSettings.h"
#include "properties/pane/PropertiesPane.h"
#include "properties/sheet/PropSheetRunner.h"
#include "scripting/explorer/ExplorerModel.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/ProjectExplorer.h"
#include "shell/ProjectExplorerTree.h"
#include "shell/PropertiesPaneHost.h"
#include "tests/common/GuiTest.h"
#include "tests/shell/ShellFixture.h"

namespace {

// Drives page renames against a running frame and checks, after each one, the page's name, two
// scripts that jump to it and, in nearly all cases, the pane's Name row. StartOnMain plants the
// scripts and must run first, because Jumps reads them back from pages 0 and 1 for comparison with
// the text JumpsTo builds. Edit and Type then work the Name cell through simulated keys, with Row
// finding the cell afresh. The fixture's prompt collects messages, so a test can require that none
// came up or queue the answer to one it expects.
class UiPageRename : public kwtest::DemoProjectShellFixture {
 protected:
  void TearDown() override {
    // The hook is static and would outlive the test, so it is cleared before the base fixture
    // takes the shell down.
    CWxPropSheetRunner::s_runSheet = nullptr;
    kwtest::DemoProjectShellFixture::TearDown();
  }
  // The demo's page "Main" named by its own On Show and by a button on "Second"; the pane on
  // the page "Main" with nothing selected.
  CPropertiesPane* StartOnMain() {
    CMainFrame* frame = Start();
    if (!frame) return nullptr;
    frame->SetSize(kwtest::UiWindowLeft() - 500, 40, 1010, 700);
    CKivraMenuPage* main = Doc().GetPage(0);
    CKivraMenuPage* second = Doc().GetPage(1);
    EXPECT_EQ(main->Name, "Main");
    auto button = CreateObjectOfType(DOT_BUTTON);
    button->Name = "Back";
    button->Left = 20, button->Top = 20, button->Right = 140, button->Bottom = 60;
    // The events have to exist before the loop below can find "On Click" by name; the same goes
    // for InitEvents and "On Show" on the page.
    button->RebuildEvents();
    for (auto& event : button->Events)
      if (event->Name == "On Click") event->Script = "Page.Jump(\"Main\");";
    // The move leaves the local pointer empty, so from here on the button is reached through its
    // page by the name "Back".
    second->Objects.push_back(std::move(button));
    main->InitEvents();
    for (auto& event : main->Events)
      if (event->Name == "On Show") event->Script = "if true then Page.Jump(\"Main\"); end";
    // Going to zero levels and back to 50 is meant to start the history empty, so that the undo
    // calls in a test meet the renames and not the setup.
    Doc().SetUndoLevels(0);
    Doc().SetUndoLevels(50);
    CPropertiesPane* pane = GetPropertiesPane(*frame);
    EXPECT_NE(pane, nullptr);
    if (!pane) return nullptr;
    // The pane shows the page's own rows when no object is selected, hence the cleared selection
    // before the refresh and the wait for IsPage.
    main->ClearSelection(0);
    pane->Refresh();
    EXPECT_TRUE(kwtest::WaitFor([&] { return pane->Model().IsPage() && Row(*pane, "Name"); }));
    frame->Raise();
    return pane;
  }
  // Joins the page's On Show script and the button's On Click script with " | ", so one comparison
  // covers both. It needs the button "Back" on the second page, as StartOnMain leaves it.
  std::string Jumps() {
    return Doc().GetPage(0)->GetEventScript("On Show") + " | " +
           Doc().GetPage(1)->FindObjectByName("Back")->GetEventScript("On Click");
  }
  // JumpsTo("Setup") gives: if true then Page.Jump("Setup"); end | Page.Jump("Setup");
  static std::string JumpsTo(const std::string& page) {
    return "if true then Page.Jump(\"" + page + "\"); end | Page.Jump(\"" + page + "\");";
  }
  // Returns the first row with that label, skipping category headings, or null. Call it again
  // after a rename instead of keeping the pointer, since the rows are rebuilt.
  wxPGProperty* Row(CPropertiesPane& pane, const char* label) {
    for (wxPropertyGridIterator it = pane.Grid()->GetIterator(); !it.AtEnd(); ++it)
      if (!(*it)->IsCategory() && (*it)->GetLabel() == label) return *it;
    return nullptr;
  }
  // The row's editor up, the keyboard in it, its text selected as a click into it leaves it.
  wxTextCtrl* Edit(CPropertiesPane& pane, const char* label) {
    wxPGProperty* row = Row(pane, label);
    EXPECT_NE(row, nullptr) << label;
    if (!row) return nullptr;
    // The grid creates an editor control for the selected property, so the row must be selected
    // before GetEditorControl is asked for it.
    pane.Grid()->SelectProperty(row, true);
    auto* editor = dynamic_cast<wxTextCtrl*>(pane.Grid()->GetEditorControl());
    EXPECT_NE(editor, nullptr) << label;
    if (!editor) return nullptr;
    editor->SetFocus();
    EXPECT_TRUE(kwtest::WaitFor([&] { return wxWindow::FindFocus() == editor; }));
    // With the old name selected the first typed character replaces it; otherwise the new text
    // would be added to the old.
    editor->SelectAll();
    return editor;
  }
  // Sends one character at a time and yields after each so that pending events are handled. A '\r'
  // goes out as the Enter key, which commits the cell: "Setup\r" is five text calls and one key
  // press.
  static void Type(const std::string& text) {
    wxUIActionSimulator sim;
    for (char c : text) {
      if (c == '\r') sim.Char(WXK_RETURN);
      else sim.Text(std::string(1, c).c_str());
      wxYield();
    }
  }
  // Must stay declared before scoped, which is built from it: members are destroyed in reverse
  // order, so the prompt outlives its user.
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
};

TEST_F(UiPageRename, TheNameCellRenamesAScriptNamedPageAndTheScriptsFollow) {
  KW_REQUIRE_DISPLAY();
  CPropertiesPane* pane = StartOnMain();
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(Jumps(), JumpsTo("Main"));
  // Twice: the second rename runs on the rows the first one rebuilt.
  for (const char* name : {"Install", "Setup"}) {
    SCOPED_TRACE(name);
    wxTextCtrl* editor = Edit(*pane, "Name");
    ASSERT_NE(editor, nullptr);
    Type(std::string(name) + "\r");
    ASSERT_TRUE(kwtest::WaitFor([&] { return Doc().GetPage(0)->Name == name; }))
        << "the page is named " << Doc().GetPage(0)->Name << ", the editor shows " << editor->GetValue();
    EXPECT_EQ(Jumps(), JumpsTo(name));
    // The row is looked up on each poll, because the rebuild may replace it while the test waits.
    EXPECT_TRUE(kwtest::WaitFor([&] {
      wxPGProperty* row = Row(*pane, "Name");
      return row && row->GetValueAsString() == name;
    })) << "the Name row shows the new name";
  }
  // The streamed part is evaluated on failure alone, so front() is not called on an empty list.
  EXPECT_TRUE(prompt.messages.empty()) << prompt.messages.front().text;
  // Each rename is a step whose undo renames the scripts back.
  Doc().Undo();
  // The history holds two renames, Main to Install to Setup, so the first undo stops at Install
  // and the second reaches Main.
  EXPECT_EQ(Doc().GetPage(0)->Name, "Install");
  EXPECT_EQ(Jumps(), JumpsTo("Install"));
  Doc().Undo();
  EXPECT_EQ(Doc().GetPage(0)->Name, "Main");
  EXPECT_EQ(Jumps(), JumpsTo("Main"));
  EXPECT_TRUE(kwtest::WaitFor([&] {
    wxPGProperty* row = Row(*pane, "Name");
    return row && row->GetValueAsString() == "Main";
  }));

  // A name another page has is refused with its message, and the cell shows the name kept.
  prompt.answers.push_back(platform::MessageAnswer::Ok);
  ASSERT_NE(Edit(*pane, "Name"), nullptr);
  Type("Second\r");
  // A refused name leaves the document unchanged, so the recorded message is what shows that Enter
  // was handled.
  ASSERT_TRUE(kwtest::WaitFor([&] { return !prompt.messages.empty(); }));
  EXPECT_EQ(prompt.messages.front().text, "That page name is already in use. Choose a unique name.");
  EXPECT_EQ(Doc().GetPage(0)->Name, "Main");
  EXPECT_EQ(Jumps(), JumpsTo("Main"));
  EXPECT_TRUE(kwtest::WaitFor([&] {
    wxPGProperty* row = Row(*pane, "Name");
    return row && row->GetValueAsString() == "Main";
  }));
}

TEST_F(UiPageRename, TheSheetAndTheExplorerRenameAScriptNamedPageWithThePaneOnIt) {
  KW_REQUIRE_DISPLAY();
  CPropertiesPane* pane = StartOnMain();
  ASSERT_NE(pane, nullptr);
  CMainFrame* frame = shell.GetFrame();
  // Stands in for the runner's way of showing a sheet: it shows the sheet, fills in the name,
  // presses OK and hands back the return code, so Dispatch below comes back with the rename done.
  CWxPropSheetRunner::s_runSheet = [](CQXResizePropSheet& sheet) {
    sheet.Show();
    EXPECT_TRUE(kwtest::WaitFor([&] { return sheet.IsShownOnScreen(); }));
    auto* name = dynamic_cast<wxTextCtrl*>(sheet.FindWindow(CPagePropSettings::IDC_NAME));
    EXPECT_NE(name, nullptr);
    // SetValue sends a text event as typing does, where ChangeValue would not.
    if (name) name->SetValue("Install");
    wxWindow* ok = sheet.FindWindow(wxID_OK);
    wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
    press.SetEventObject(ok);
    // ProcessEvent runs the OK handlers before it returns; the event object is set so that they
    // see the button as its source.
    if (ok) ok->GetEventHandler()->ProcessEvent(press);
    EXPECT_TRUE(kwtest::WaitFor([&] { return !sheet.IsShown(); })) << "the sheet stayed open";
    // A sheet that did not close is hidden here, so that after the failure is recorded it does not
    // stay on the screen.
    if (sheet.IsShown()) sheet.Hide();
    return sheet.GetReturnCode();
  };
  frame->Router().Dispatch(cmd::kPageProperties);
  EXPECT_EQ(Doc().GetPage(0)->Name, "Install");
  EXPECT_EQ(Jumps(), JumpsTo("Install"));
  EXPECT_TRUE(kwtest::WaitFor([&] {
    wxPGProperty* row = Row(*pane, "Name");
    return row && row->GetValueAsString() == "Install";
  }));

  CKWSProjectExplorerdWnd* explorer = GetProjectExplorer(*frame);
  ASSERT_NE(explorer, nullptr);
  CKWSProjectExplorerTree& tree = *explorer->GetTree();
  // Finding the page under "Install" also shows that the explorer's tree has followed the rename
  // made in the sheet.
  const wxTreeItemId item = tree.FindItem(tree.GetRootItem(), "Install", kNodePage);
  ASSERT_TRUE(item.IsOk());
  // Calls the handler for a finished label edit directly, with no in-place editor opened; true
  // means the new label was accepted.
  ASSERT_TRUE(explorer->OnItemLabelEdited(item, "Setup"));
  EXPECT_EQ(Doc().GetPage(0)->Name, "Setup");
  EXPECT_EQ(Jumps(), JumpsTo("Setup"));
  EXPECT_TRUE(kwtest::WaitFor([&] {
    wxPGProperty* row = Row(*pane, "Name");
    return row && row->GetValueAsString() == "Setup";
  }));
  // The pane's own rename after those two.
  ASSERT_NE(Edit(*pane, "Name"), nullptr);
  // Typing in the cell again checks that the pane still edits the right page after two renames
  // that came from outside it.
  Type("Welcome\r");
  ASSERT_TRUE(kwtest::WaitFor([&] { return Doc().GetPage(0)->Name == "Welcome"; }));
  EXPECT_EQ(Jumps(), JumpsTo("Welcome"));
  EXPECT_TRUE(prompt.messages.empty()) << prompt.messages.front().text;
}

}  // namespace
