// The script explorer through the running frame: what its panes open, what goes back into the
// project however the window is closed, the one undo step, and what the trees remember in
// their own slots. The window and its tree dialog are saved as
// out/tests/artifacts/script_explorer.png and script_explorer_tree.png for review.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/uiaction.h>

#include <functional>
#include <set>
#include <vector>

#include "document/CheckPointInfo.h"
#include "document/DesignDoc.h"
#include "objects/DesignObjectFactory.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "scripting/CodeEditorWnd.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/ProjectExplorer.h"
#include "shell/ProjectExplorerTree.h"
#include "shell/ProjectTreeDlg.h"
#include "shell/ScriptExplorer.h"
#include "tests/common/GuiTest.h"
#include "tests/shell/ProjectFixture.h"
#include "tests/shell/ScreenGrab.h"
#include "tests/shell/ShellFixture.h"
#include "tests/common/OnScreen.h"

namespace {

class UiScriptExplorer : public kwtest::DemoProjectShellFixture {
 protected:
  void TearDown() override {
    ScriptExplorerRunner() = saved;
    DemoProjectShellFixture::TearDown();
  }

  // Runs the command; during the modal loop, body gets the window. The body closes it.
  void RunExplorer(CMainFrame& frame, std::function<void(CScriptExplorerDlg&)> body) {
    ScriptExplorerRunner() = [body](CScriptExplorerDlg& dlg) {
      dlg.CallAfter([&dlg, body] {
        EXPECT_TRUE(kwtest::WaitUntilOnScreen(&dlg));
        body(dlg);
        // A body that stopped early still ends the loop.
        if (dlg.IsModal()) dlg.EndModal(wxID_CANCEL);
      });
      return dlg.ShowModal();
    };
    frame.Router().Dispatch(cmd::kScriptExplorer);
  }

  CQXEvent* PageEvent(int page, const char* name) {
    for (auto& e : Doc().GetPage(page)->Events)
      if (e->Name == name) return e.get();
    return nullptr;
  }

  static wxTreeItemId PageEventItem(CKWSProjectExplorerTree& tree, const char* page,
                                    const char* event) {
    return tree.FindItem(tree.FindPageItem(page), event, kNodeEvent);
  }

  static void Save(const wxRect& area, const char* name) {
    kwtest::WaitFor([] { return false; }, std::chrono::milliseconds(150));
    kwtest::SaveScreenArtifact(area, name);
  }

  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
  std::function<int(CScriptExplorerDlg&)> saved = ScriptExplorerRunner();
};

TEST_F(UiScriptExplorer, EditsClosedWithTheCloseBoxStayWithOneUndoStep) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  auto button = CreateObjectOfType(DOT_BUTTON);
  button->Name = "Play";
  Doc().GetPage(0)->Objects.push_back(std::move(button));
  Doc().m_projectInfo.Globals.Script = "-- old";
  ASSERT_TRUE(PageEvent(0, "On Show"));
  PageEvent(0, "On Show")->Script = "";
  Doc().SetModifiedFlag(false);
  EXPECT_FALSE(frame->Router().IsPending(cmd::kScriptExplorer));
  const size_t steps = Doc().GetUndoList().size();

  wxString upperFirst, lowerFirst;
  bool stillOpen = false;
  RunExplorer(*frame, [&](CScriptExplorerDlg& dlg) {
    // Both panes start on the global functions.
    ASSERT_TRUE(dlg.GetPaneEditor(1) && dlg.GetPaneEditor(2));
    upperFirst = dlg.GetPaneEditor(1)->GetCodeControl()->GetText();
    lowerFirst = dlg.GetPaneEditor(2)->GetCodeControl()->GetText();
    dlg.GetPaneEditor(1)->GetCodeControl()->SetText("function F()\nend");
    CKWSProjectExplorerTree& lower = *dlg.GetPaneTree(2);
    lower.SelectItem(PageEventItem(lower, "Main", "On Show"));
    EXPECT_EQ(dlg.GetPaneEditor(2)->GetEvent(), PageEvent(0, "On Show"));
    EXPECT_TRUE(dlg.GetPaneEditor(2)->IsEditingEnabled());
    dlg.GetPaneEditor(2)->GetCodeControl()->SetText("Page.Jump(\"Second\");");
    // Escape closes the editor's open completion list, not the window.
    CQXCodeEditorWnd* code = dlg.GetPaneEditor(2)->GetCodeControl();
    code->SetFocus();
    code->AutoCompShow(0, "alpha beta");
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    code->GetEventHandler()->ProcessEvent(escape);
    wxTheApp->Yield(true);
    stillOpen = dlg.IsModal();
    code->AutoCompCancel();
    Save(dlg.GetScreenRect(), "script_explorer.png");
    dlg.Close();
  });
  EXPECT_EQ(upperFirst, "-- old");
  EXPECT_EQ(lowerFirst, "-- old");
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(Doc().m_projectInfo.Globals.Script, "function F()\nend");
  EXPECT_EQ(PageEvent(0, "On Show")->Script, "Page.Jump(\"Second\");");
  EXPECT_TRUE(Doc().IsModified());
  ASSERT_EQ(Doc().GetUndoList().size(), steps + 1);
  EXPECT_EQ(Doc().GetUndoList().front()->UndoName, "Script Explorer");

  Doc().Undo();
  EXPECT_EQ(Doc().m_projectInfo.Globals.Script, "-- old");
  EXPECT_EQ(PageEvent(0, "On Show")->Script, "");
  Doc().Redo();
  EXPECT_EQ(PageEvent(0, "On Show")->Script, "Page.Jump(\"Second\");");

  // A look without a change leaves the undo list as it was.
  const size_t after = Doc().GetUndoList().size();
  RunExplorer(*frame, [](CScriptExplorerDlg& dlg) { dlg.EndModal(wxID_OK); });
  EXPECT_EQ(Doc().GetUndoList().size(), after);
}

// Escape closes the window as its Close button does: the edits stay. Ctrl+F and Ctrl+H in its
// editor open the code editor's Find and Replace.
TEST_F(UiScriptExplorer, EscapeClosesKeepingTheEditsAndTheEditorsFindAndReplaceTakeTyping) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  Doc().m_projectInfo.Globals.Script = "-- old";
  bool closed = false;
  std::vector<wxString> finders;
  wxString typedInBox;
  RunExplorer(*frame, [&](CScriptExplorerDlg& dlg) {
    CQXCodeEditorWnd* code = dlg.GetPaneEditor(1)->GetCodeControl();
    code->SetText("x = 1");
    code->SetFocus();
    if (!kwtest::WaitFor([&] { return dlg.IsActive() && wxWindow::FindFocus() == code; })) {
      ADD_FAILURE() << "the editor never had the keyboard";
      return;
    }
    wxUIActionSimulator sim;
    for (int key : {'F', 'H'}) {
      std::set<wxWindow*> before(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
      sim.Char(key, wxMOD_CONTROL);
      wxWindow* opened = nullptr;
      kwtest::WaitFor([&] {
        for (wxWindow* w : wxTopLevelWindows)
          if (!before.count(w) && w->IsShownOnScreen()) opened = w;
        return opened != nullptr;
      });
      finders.push_back(opened ? opened->GetLabel() : wxString("(none)"));
      if (key == 'F' && opened) {
        // The box takes the typing once the window manager has made it active, though the
        // explorer under it is modal.
        auto* box = static_cast<wxTopLevelWindow*>(opened);
        box->Raise();
        kwtest::WaitFor([&] { return box->IsActive(); });
        sim.Text("1");
        kwtest::WaitFor([&] {
          auto* field = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus());
          return field && field->GetValue() == "1";
        });
        if (auto* field = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus());
            field && wxGetTopLevelParent(field) == box)
          typedInBox = field->GetValue();
      }
      if (opened) opened->Close(true);
      kwtest::WaitFor([&] { return !opened || !opened->IsShown(); });
      dlg.Raise();
      code->SetFocus();
      kwtest::WaitFor([&] { return dlg.IsActive() && wxWindow::FindFocus() == code; });
    }
    sim.Char(WXK_ESCAPE);
    closed = kwtest::WaitFor([&] { return !dlg.IsModal(); });
  });
  EXPECT_EQ(finders, (std::vector<wxString>{"Find", "Replace"}));
  EXPECT_EQ(typedInBox, "1");
  EXPECT_TRUE(closed);
  EXPECT_EQ(Doc().m_projectInfo.Globals.Script, "x = 1");
}

TEST_F(UiScriptExplorer, BothPanesOnTheGlobalFunctionsAgreeAndOtherItemsDisableTheEditor) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  Doc().m_projectInfo.Globals.Script = "-- old";
  RunExplorer(*frame, [&](CScriptExplorerDlg& dlg) {
    CKWSProjectExplorerTree& upper = *dlg.GetPaneTree(1);
    dlg.GetPaneEditor(1)->GetCodeControl()->SetText("-- new");
    // Opening another event writes the text back; the lower pane shows it too.
    upper.SelectItem(PageEventItem(upper, "Second", "On Close"));
    EXPECT_EQ(Doc().m_projectInfo.Globals.Script, "-- new");
    EXPECT_EQ(dlg.GetPaneEditor(2)->GetScriptText(), "-- new");
    EXPECT_EQ(upper.GetItemImage(
                  upper.FindItem(upper.GetRootItem(), "Global Functions", kNodeGlobalFunctions)),
              kImageEvent);

    // A page item: the editor is disabled and prompts.
    upper.SelectItem(upper.FindPageItem("Main"));
    EXPECT_FALSE(dlg.GetPaneEditor(1)->IsEditingEnabled());
    EXPECT_EQ(dlg.GetPaneEditor(1)->m_strPromptText, "Select an event to edit.");

    // The tree menu: nothing for an item without children; collapse takes the whole branch.
    int menus = 0;
    dlg.trackMenu = [&](wxMenu&, const wxPoint&) {
      ++menus;
      return int(CScriptExplorerDlg::kCollapseCommand);
    };
    const wxTreeItemId main = upper.FindPageItem("Main");
    dlg.ShowTreeMenu(PageEventItem(upper, "Main", "On Show"), wxPoint(0, 0), 1);
    EXPECT_EQ(menus, 0);
    upper.ExpandAllChildren(upper.GetRootItem());
    dlg.ShowTreeMenu(main, wxPoint(0, 0), 1);
    EXPECT_EQ(menus, 1);
    EXPECT_FALSE(upper.IsExpanded(main));
    dlg.trackMenu = [&](wxMenu&, const wxPoint&) {
      return int(CScriptExplorerDlg::kExpandCommand);
    };
    dlg.ShowTreeMenu(main, wxPoint(0, 0), 1);
    EXPECT_TRUE(upper.IsExpanded(main));
    dlg.Close();
  });
}

TEST_F(UiScriptExplorer, EnterInATreeOpensTheItemAndEachTreeRemembersItsOwnState) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  PageEvent(1, "On Close")->Script = "-- closing";
  RunExplorer(*frame, [&](CScriptExplorerDlg& dlg) {
    dlg.ShowSecondPane(true);
    CKWSProjectExplorerTree& lower = *dlg.GetPaneTree(2);
    const wxTreeItemId item = PageEventItem(lower, "Second", "On Close");
    ASSERT_TRUE(item.IsOk());
    lower.SelectQuietly(item);
    EXPECT_NE(dlg.GetPaneEditor(2)->GetEvent(), PageEvent(1, "On Close"));
    lower.SetFocus();
    kwtest::WaitFor([&] { return wxWindow::FindFocus() == &lower; });
    wxUIActionSimulator sim;
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(kwtest::WaitFor(
        [&] { return dlg.GetPaneEditor(2)->GetEvent() == PageEvent(1, "On Close"); }));
    EXPECT_EQ(dlg.GetPaneEditor(2)->GetScriptText(), "-- closing");
    EXPECT_EQ(dlg.GetPaneEditor(1)->GetEvent()->Name, "Global Functions");
    Save(dlg.GetPaneTreeDlg(2)->GetScreenRect(), "script_explorer_tree.png");

    // The upper tree expands the first page; its state goes into slot 1 only.
    CKWSProjectExplorerTree& upper = *dlg.GetPaneTree(1);
    upper.Expand(upper.FindPageItem("Main"));
    lower.SelectItem(item);
    dlg.Close();
  });
  EXPECT_EQ(Doc().GetPage(0)->TreeStates[1] & kTreeStateExpanded, kTreeStateExpanded);
  EXPECT_EQ(Doc().GetPage(0)->TreeStates[2] & kTreeStateExpanded, 0u);
  EXPECT_EQ(PageEvent(1, "On Close")->TreeStates[2] & kTreeStateSelected, kTreeStateSelected);
  EXPECT_EQ(PageEvent(1, "On Close")->TreeStates[1], 0u);
  EXPECT_GT(platform::profile::GetInt("Splitters", "ScriptEditor", -1), 0);
  EXPECT_GT(platform::profile::GetInt("Splitters", "ScriptExplorerScriptEmbeddedBottom", -1), 0);

  // Opened again: the lower pane comes back on its event, the upper on the global functions.
  RunExplorer(*frame, [&](CScriptExplorerDlg& dlg) {
    EXPECT_EQ(dlg.GetPaneEditor(2)->GetEvent(), PageEvent(1, "On Close"));
    EXPECT_EQ(dlg.GetPaneEditor(1)->GetEvent()->Name, "Global Functions");
    CKWSProjectExplorerTree& upper = *dlg.GetPaneTree(1);
    EXPECT_TRUE(upper.IsExpanded(upper.FindPageItem("Main")));
    dlg.Close();
  });
}

// One tree and one editor fill the window; the second pair shows only while asked for, and
// that choice is kept for the next time.
TEST_F(UiScriptExplorer, OneTreeAndEditorUntilTheSecondEditorIsAskedFor) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  bool upperShown = false;
  RunExplorer(*frame, [&](CScriptExplorerDlg& dlg) {
    auto* box = dynamic_cast<wxCheckBox*>(dlg.FindWindow(CScriptExplorerDlg::kSecondPaneId));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->GetValue());
    EXPECT_FALSE(dlg.IsSecondPaneShown());
    EXPECT_TRUE(dlg.GetPaneTree(1)->IsShownOnScreen());
    EXPECT_FALSE(dlg.GetPaneTree(2)->IsShownOnScreen());
    // The one editor takes the height the second would have had.
    EXPECT_GT(dlg.GetPaneTree(1)->GetScreenRect().height, dlg.GetClientSize().y / 2);
    Save(dlg.GetScreenRect(), "script_explorer_one_pane.png");
    box->SetValue(true);
    wxCommandEvent click(wxEVT_CHECKBOX, CScriptExplorerDlg::kSecondPaneId);
    click.SetEventObject(box);
    click.SetInt(1);
    box->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(kwtest::WaitFor([&] { return dlg.GetPaneTree(2)->IsShownOnScreen(); }));
    upperShown = dlg.GetPaneTree(1)->IsShownOnScreen();
    dlg.Close();
  });
  EXPECT_TRUE(upperShown);
  RunExplorer(*frame, [&](CScriptExplorerDlg& dlg) {
    EXPECT_TRUE(dlg.IsSecondPaneShown());
    EXPECT_TRUE(dlg.GetPaneTree(2)->IsShownOnScreen());
    dlg.ShowSecondPane(false);
    EXPECT_TRUE(kwtest::WaitFor([&] { return !dlg.GetPaneTree(2)->IsShownOnScreen(); }));
    dlg.Close();
  });
  RunExplorer(*frame, [&](CScriptExplorerDlg& dlg) {
    EXPECT_FALSE(dlg.IsSecondPaneShown());
    dlg.Close();
  });
}

// An object's item remembers in each tree's own word whether it was expanded: expanded with
// the keyboard in the upper tree, it comes back expanded there only.
TEST_F(UiScriptExplorer, AnExpandedObjectStaysExpandedInItsOwnTreeOnly) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  auto button = CreateObjectOfType(DOT_BUTTON);
  button->Name = "Play";
  CKivraBaseObject* play = button.get();
  Doc().GetPage(0)->Objects.push_back(std::move(button));
  const auto objectItem = [](CKWSProjectExplorerTree& tree) {
    return tree.FindItem(tree.FindPageItem("Main"), "Play", kNodeObject);
  };
  // As after the pane's "Show Events" button, so that its object items have children too.
  CKWSProjectExplorerdWnd* pane = GetProjectExplorer(*frame);
  ASSERT_TRUE(pane && pane->GetTree());
  pane->GetTree()->m_bShowEvents = true;
  RunExplorer(*frame, [&](CScriptExplorerDlg& dlg) {
    CKWSProjectExplorerTree& upper = *dlg.GetPaneTree(1);
    const wxTreeItemId item = objectItem(upper);
    ASSERT_TRUE(item.IsOk());
    EXPECT_FALSE(upper.IsExpanded(item));
    upper.SelectQuietly(item);
    upper.SetFocus();
    ASSERT_TRUE(kwtest::WaitFor([&] { return wxWindow::FindFocus() == &upper; }));
    wxUIActionSimulator sim;
    sim.Char(WXK_RIGHT);
    ASSERT_TRUE(kwtest::WaitFor([&] { return upper.IsExpanded(item); }));
    dlg.Close();
  });
  EXPECT_EQ(play->TreeStates[1] & kTreeStateExpanded, kTreeStateExpanded);
  EXPECT_EQ(play->TreeStates[2], 0u);
  EXPECT_EQ(play->TreeStates[0], 0u);

  RunExplorer(*frame, [&](CScriptExplorerDlg& dlg) {
    CKWSProjectExplorerTree& upper = *dlg.GetPaneTree(1);
    CKWSProjectExplorerTree& lower = *dlg.GetPaneTree(2);
    ASSERT_TRUE(objectItem(upper).IsOk() && objectItem(lower).IsOk());
    EXPECT_TRUE(upper.IsExpanded(objectItem(upper)));
    EXPECT_FALSE(lower.IsExpanded(objectItem(lower)));
    // Collapsed again, it stays collapsed the next time.
    upper.Collapse(objectItem(upper));
    Save(dlg.GetScreenRect(), "script_explorer_object.png");
    dlg.Close();
  });
  EXPECT_EQ(play->TreeStates[1] & kTreeStateExpanded, 0u);
  // The Project Explorer pane, rebuilt after the window closed, keeps its own state.
  const wxTreeItemId inPane = objectItem(*pane->GetTree());
  ASSERT_TRUE(inPane.IsOk());
  EXPECT_FALSE(pane->GetTree()->IsExpanded(inPane));
  pane->GetTree()->Expand(inPane);
  EXPECT_EQ(play->TreeStates[0] & kTreeStateExpanded, kTreeStateExpanded);
  EXPECT_EQ(play->TreeStates[1] & kTreeStateExpanded, 0u);
}

}  // namespace
