// The pointer's drags in the real frame and the renames of a page that a script names: an
// object dragged on the page, a row of each list that reorders by dragging (the Object
// Browser, the background-music list), an object dragged in the Project Explorer to another
// page, a Gallery file dragged onto the page; the page "Install", which a button's script jumps to, renamed through the Properties
// pane, the page's sheet and the explorer, its script following each time.
#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "properties/pages/PagePropSettings.h"
#include "resources/ShellGridView.h"
#include "resources/pickers/GalleryPane.h"
#include "properties/pane/PropertiesPane.h"
#include "settings/project/SettingsPages.h"
#include "shell/CommandIds.h"
#include "shell/ObjectBrowser.h"
#include "shell/ProjectExplorer.h"
#include "shell/ProjectExplorerTree.h"
#include "shell/PropertiesPaneHost.h"
#include "tests/shell/UiSweepFixture.h"

namespace {

template <class T>
T* FindFirst(wxWindow* root) {
  if (!root) return nullptr;
  if (auto* t = dynamic_cast<T*>(root)) return t;
  for (wxWindow* child : root->GetChildren())
    if (T* t = FindFirst<T>(child)) return t;
  return nullptr;
}

class UiSweepEdits : public kwtest::UiSweepFixture {
 protected:
  CMainFrame* StartSweep() {
    kwtest::CSweepStep step(watchdog, "start");
    return Start();
  }
  // Presses the left button at from, moves to to in steps, each one arrived before the next,
  // and lets go there.
  static void Drag(const wxPoint& from, const wxPoint& to) {
    wxUIActionSimulator sim;
    ASSERT_TRUE(PointAt(from));
    sim.MouseDown();
    Drain();
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps; ++i) {
      const wxPoint p(from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps);
      EXPECT_TRUE(PointAt(p));
      Drain();
    }
    sim.MouseUp();
    Drain();
  }
  static wxPoint Centre(wxWindow* w, const wxRect& r) {
    return w->ClientToScreen(wxPoint(r.x + std::min(r.width / 2, 20), r.y + r.height / 2));
  }
  // The page's current name and the button's script that names it agree.
  void ExpectRenamed(const std::string& name) {
    EXPECT_TRUE(kwtest::WaitFor([&] { return Doc().GetPage(2)->Name == name; }))
        << "the page is still " << Doc().GetPage(2)->Name;
    EXPECT_EQ(JumpScript(), "Page.Jump(\"" + name + "\");");
  }
  void Type(const std::string& text) {
    wxUIActionSimulator sim;
    sim.Text(text.c_str());
    sim.Char(WXK_RETURN);
  }
};

// Two suites, so that a failure names its area.
class UiSweepDrags : public UiSweepEdits {};
class UiSweepRenames : public UiSweepEdits {};

TEST_F(UiSweepDrags, AnObjectDraggedOnThePageMovesByTheDragAsOneStep) {
  CMainFrame* frame = StartSweep();
  ASSERT_NE(frame, nullptr);
  SelectEverything();
  Doc().ClearSelection(-1);
  CKivraBaseObject* play = Object("Play");
  ASSERT_NE(play, nullptr);
  const int left = play->Left, top = play->Top;
  const size_t steps = Doc().GetUndoList().size();
  {
    kwtest::CSweepStep step(watchdog, "drag an object on the page");
    const wxPoint from = PageToScreen(Doc(), left + 20, top + 20);
    Drag(from, from + wxPoint(40, 30));
  }
  EXPECT_TRUE(kwtest::WaitFor([&] { return play->Left != left; }));
  EXPECT_EQ(play->Left - left, 40);
  EXPECT_EQ(play->Top - top, 30);
  EXPECT_EQ(Doc().GetUndoList().size(), steps + 1);
}

TEST_F(UiSweepDrags, ARowDraggedInTheObjectBrowserMovesItsObject) {
  CMainFrame* frame = StartSweep();
  ASSERT_NE(frame, nullptr);
  SelectEverything();
  Doc().ClearSelection(-1);
  CObjectBrowserPane* browser = GetObjectBrowser(*frame);
  ASSERT_NE(browser, nullptr);
  CObjectBrowserList& list = *browser->GetList();
  ASSERT_TRUE(kwtest::WaitFor([&] { return list.GetItemCount() > 3 && list.IsShownOnScreen(); }));
  const CKivraBaseObject* first = list.Rows().front();
  {
    kwtest::CSweepStep step(watchdog, "drag a row of the Object Browser");
    Drag(Centre(&list, list.GetItemRect(0)), Centre(&list, list.GetItemRect(3)));
  }
  EXPECT_FALSE(list.IsDragging());
  EXPECT_FALSE(list.HasCapture());
  EXPECT_TRUE(kwtest::WaitFor([&] { return list.Rows().front() != first; }))
      << "the dragged row did not move";
}

TEST_F(UiSweepDrags, ATrackDraggedInTheMusicListMovesIt) {
  CMainFrame* frame = StartSweep();
  ASSERT_NE(frame, nullptr);
  std::vector<std::string> before, after;
  bool reached = false;
  closer->answer = [&](wxDialog& dialog) {
    auto* page = FindFirst<CProjPropBGAudioPg>(&dialog);
    if (!page) return false;
    closer->answer = nullptr;
    reached = true;
    wxDialog* shown = &dialog;
    dialog.CallAfter([&, page, shown] {
      wxListCtrl& list = *page->m_list;
      if (kwtest::WaitFor([&] { return list.IsShownOnScreen() && list.GetItemCount() == 3; })) {
        before = page->m_tracks;
        wxRect from, to;
        list.GetItemRect(0, from, wxLIST_RECT_LABEL);
        list.GetItemRect(2, to, wxLIST_RECT_LABEL);
        Drag(Centre(&list, from), Centre(&list, to));
        EXPECT_FALSE(page->HasCapture());
        EXPECT_FALSE(list.HasCapture());
        for (int i = 0; i < list.GetItemCount(); ++i)
          after.push_back(list.GetItemText(i).ToStdString(wxConvUTF8));
      }
      if (shown->IsModal()) shown->EndModal(wxID_CANCEL);
    });
    return true;
  };
  {
    kwtest::CSweepStep step(watchdog, "drag a track of the music list");
    wxCommandEvent chosen(wxEVT_MENU, ToWxId(cmd::kAudioSettings));
    chosen.SetEventObject(frame);
    frame->ProcessWindowEvent(chosen);
  }
  closer->answer = nullptr;
  ASSERT_TRUE(reached) << "the music list did not show";
  ASSERT_EQ(after.size(), 3u);
  EXPECT_NE(after.front().find("two"), std::string::npos) << "the first track did not move";
  // Cancel kept the project's order.
  EXPECT_EQ(Doc().m_projectInfo.BackgroundMusic.Tracks.front(), "Audio\\one.wav");
}

TEST_F(UiSweepDrags, AnObjectDraggedInTheExplorerGoesToTheOtherPage) {
  CMainFrame* frame = StartSweep();
  ASSERT_NE(frame, nullptr);
  CKWSProjectExplorerdWnd* explorer = GetProjectExplorer(*frame);
  ASSERT_NE(explorer, nullptr);
  CKWSProjectExplorerTree& tree = *explorer->GetTree();
  ASSERT_TRUE(kwtest::WaitFor([&] { return tree.IsShownOnScreen(); }));
  const wxTreeItemId input = tree.FindItem(tree.GetRootItem(), "Input1", kNodeObject);
  const wxTreeItemId main = tree.FindItem(tree.GetRootItem(), "Main", kNodePage);
  ASSERT_TRUE(input.IsOk() && main.IsOk());
  tree.EnsureVisible(main);
  tree.EnsureVisible(input);
  wxRect from, to;
  ASSERT_TRUE(kwtest::WaitFor([&] {
    return tree.GetBoundingRect(input, from, true) && tree.GetBoundingRect(main, to, true);
  })) << "the explorer cannot show both items";
  {
    kwtest::CSweepStep step(watchdog, "drag an object in the explorer");
    Drag(Centre(&tree, from), Centre(&tree, to));
  }
  EXPECT_TRUE(kwtest::WaitFor([&] { return Doc().GetPage(0)->FindObjectByName("Input1"); }))
      << "the object did not go to the page it was dropped on";
  EXPECT_EQ(Object("Input1"), nullptr);
}

// The Gallery hands its files to the page through the desktop's drag and drop, whose loop runs
// inside the list's press until the button is let go: the pointer is driven from a timer of
// the main loop meanwhile, as the author's hand would move it.
TEST_F(UiSweepDrags, AGalleryFileDraggedOntoThePageBecomesAnImageThere) {
  CMainFrame* frame = StartSweep();
  ASSERT_NE(frame, nullptr);
  CPaneSlot* slot = frame->GetPaneSlot(pane::kGallery);
  auto* gallery = slot ? dynamic_cast<CGalleryPane*>(slot->GetContent()) : nullptr;
  ASSERT_NE(gallery, nullptr);
  CResShellListCtrl& list = *gallery->GetList();
  list.SetFolder(std::string(KW_APP_DIR) + "/Gallery/Images/Elements");
  long star = -1;
  ASSERT_TRUE(kwtest::WaitFor([&] {
    if (list.IsFilling() || !list.IsShownOnScreen()) return false;
    for (long row = 0; row < list.GetItemCount() && star < 0; ++row)
      if (list.GetItemText(row) == "Star.png" || list.GetItemText(row) == "Star") star = row;
    return star >= 0;
  })) << "the gallery does not show Images/Elements/Star.png";
  ASSERT_TRUE(list.EnsureVisible(star));
  Drain();
  wxRect rect;
  ASSERT_TRUE(list.GetItemRect(star, rect, wxLIST_RECT_LABEL));
  const wxPoint from = Centre(&list, rect);
  const wxPoint to = PageToScreen(Doc(), 500, 300);
  const size_t objects = ObjectsPage().Objects.size();

  // The press, then a step every tick; the last lets go.
  std::vector<wxPoint> path;
  constexpr int kSteps = 16;
  for (int i = 1; i <= kSteps; ++i)
    path.push_back(wxPoint(from.x + (to.x - from.x) * i / kSteps,
                           from.y + (to.y - from.y) * i / kSteps));
  for (int i = 0; i < 4; ++i) path.push_back(to);  // the target answers before the drop
  size_t next = 0;
  bool released = false;
  wxUIActionSimulator sim;
  auto step = [&] {
    if (next < path.size()) {
      sim.MouseMove(path[next++]);
    } else if (!released) {
      released = true;
      sim.MouseUp();
    }
  };
  // The step that starts the drag runs the drag's loop inside its own timer's call, where that
  // timer cannot fire again: two one-shot timers hand the hand on to each other instead.
  wxTimer hands[2];
  for (int i = 0; i < 2; ++i)
    hands[i].Bind(wxEVT_TIMER, [&, i](wxTimerEvent&) {
      if (released) return;
      hands[1 - i].StartOnce(40);
      step();
    });
  bool pressed = false;
  wxWindow* grid = list.GridView() ? static_cast<wxWindow*>(list.GridView()) : &list;
  auto seePress = [&](wxMouseEvent& e) {
    pressed = true;
    e.Skip();
  };
  grid->Bind(wxEVT_LEFT_DOWN, seePress);
  {
    kwtest::CSweepStep step(watchdog, "drag a Gallery file onto the page");
    // A press that came as the window manager was still busy with the frame is pressed again.
    for (int attempt = 0; attempt < 3 && !pressed; ++attempt) {
      ASSERT_TRUE(PointAt(from));
      sim.MouseDown();
      if (kwtest::WaitFor([&] { return pressed; }, std::chrono::seconds(2))) break;
      sim.MouseUp();
      Drain();
    }
    ASSERT_TRUE(pressed) << "the press did not reach the list";
    hands[0].StartOnce(40);
    EXPECT_TRUE(kwtest::WaitFor([&] { return released; }));
    hands[0].Stop();
    hands[1].Stop();
    Drain();
  }
  grid->Unbind(wxEVT_LEFT_DOWN, seePress);
  EXPECT_TRUE(kwtest::WaitFor([&] { return ObjectsPage().Objects.size() == objects + 1; }))
      << "the dropped file did not become an object";
  if (ObjectsPage().Objects.size() != objects + 1) return;
  const auto* image = dynamic_cast<CKivraImageObject*>(ObjectsPage().Objects.back().get());
  ASSERT_NE(image, nullptr);
  EXPECT_NE(image->Filename.find("Star.png"), std::string::npos) << image->Filename;
  // Copied into the project's resources, which the object names.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(project).parent_path() /
                                      "CD_Root/Kivra/Images/Star.png"))
      << image->Filename;
  // Its corner where it was let go.
  EXPECT_LE(std::abs(image->Left - 500), 2);
  EXPECT_LE(std::abs(image->Top - 300), 2);
}

TEST_F(UiSweepRenames, APageThatAScriptNamesRenamedInThePropertiesPane) {
  CMainFrame* frame = StartSweep();
  ASSERT_NE(frame, nullptr);
  Doc().SetCurrentPage(2, true);
  Doc().ClearSelection(-1);
  CPropertiesPane* pane = GetPropertiesPane(*frame);
  ASSERT_NE(pane, nullptr);
  wxPGProperty* row = nullptr;
  ASSERT_TRUE(kwtest::WaitFor([&] {
    row = nullptr;
    for (wxPropertyGridIterator it = pane->Grid()->GetIterator(); !it.AtEnd(); ++it)
      if (!(*it)->IsCategory() && (*it)->GetLabel() == "Name" &&
          (*it)->GetValueAsString() == "Install")
        row = *it;
    return row != nullptr;
  })) << "the pane does not show the page's name";
  pane->Grid()->SelectProperty(row, true);
  auto* editor = dynamic_cast<wxTextCtrl*>(pane->Grid()->GetEditorControl());
  ASSERT_NE(editor, nullptr);
  editor->SetFocus();
  ASSERT_TRUE(kwtest::WaitFor([&] { return wxWindow::FindFocus() == editor; }));
  editor->SelectAll();
  {
    kwtest::CSweepStep step(watchdog, "rename the page in the Properties pane");
    Type("Setup");
    ExpectRenamed("Setup");
  }
  {
    kwtest::CSweepStep step(watchdog, "undo the rename");
    Doc().Undo();
    ExpectRenamed("Install");
  }
}

TEST_F(UiSweepRenames, APageThatAScriptNamesRenamedInItsSheet) {
  CMainFrame* frame = StartSweep();
  ASSERT_NE(frame, nullptr);
  Doc().SetCurrentPage(2, true);
  bool named = false;
  closer->answer = [&](wxDialog& dialog) {
    auto* name = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CPagePropSettings::IDC_NAME));
    if (!name) return false;
    closer->answer = nullptr;
    named = true;
    name->SetValue("Welcome");
    wxWindow* ok = dialog.FindWindow(wxID_OK);
    EXPECT_NE(ok, nullptr);
    if (ok) {
      wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
      press.SetEventObject(ok);
      ok->GetEventHandler()->ProcessEvent(press);
    }
    return true;
  };
  {
    kwtest::CSweepStep step(watchdog, "rename the page in its sheet");
    wxCommandEvent chosen(wxEVT_MENU, ToWxId(cmd::kPageProperties));
    chosen.SetEventObject(frame);
    frame->ProcessWindowEvent(chosen);
  }
  closer->answer = nullptr;
  ASSERT_TRUE(named) << "the page's sheet did not show its name";
  ExpectRenamed("Welcome");
}

TEST_F(UiSweepRenames, APageThatAScriptNamesRenamedInTheExplorer) {
  CMainFrame* frame = StartSweep();
  ASSERT_NE(frame, nullptr);
  CKWSProjectExplorerdWnd* explorer = GetProjectExplorer(*frame);
  ASSERT_NE(explorer, nullptr);
  CKWSProjectExplorerTree& tree = *explorer->GetTree();
  // The menu's Rename is chosen as the author's click on it would: the frame hears of it while
  // the menu is up.
  explorer->trackMenu = [frame](wxMenu& menu, const wxPoint&, bool) {
    if (!menu.FindItem(ToWxId(cmd::kExplorerRename))) return 0;
    wxCommandEvent chosen(wxEVT_MENU, ToWxId(cmd::kExplorerRename));
    chosen.SetEventObject(&menu);
    frame->ProcessWindowEvent(chosen);
    return 0;
  };
  const wxTreeItemId install = tree.FindItem(tree.GetRootItem(), "Install", kNodePage);
  ASSERT_TRUE(install.IsOk());
  tree.EnsureVisible(install);
  wxRect r;
  ASSERT_TRUE(kwtest::WaitFor([&] { return tree.GetBoundingRect(install, r, true); }));
  {
    kwtest::CSweepStep step(watchdog, "rename the page in the explorer");
    ASSERT_TRUE(PointAt(Centre(&tree, r)));
    wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(kwtest::WaitFor([&] { return tree.GetEditControl() != nullptr; }))
        << "Rename did not open the label's editor";
    wxTextCtrl* edit = tree.GetEditControl();
    EXPECT_EQ(edit->GetValue(), "Install");
    edit->SetFocus();
    ASSERT_TRUE(kwtest::WaitFor([&] { return wxWindow::FindFocus() == edit; }));
    edit->SelectAll();
    Type("Setup");
    ExpectRenamed("Setup");
  }
  explorer->trackMenu = nullptr;
  // The tree shows the new name once, on the page's item, and no item of the old one.
  EXPECT_TRUE(kwtest::WaitFor(
      [&] { return tree.FindItem(tree.GetRootItem(), "Setup", kNodePage).IsOk(); }));
  EXPECT_FALSE(tree.FindItem(tree.GetRootItem(), "Install", kNodePage).IsOk());
}

}  // namespace
