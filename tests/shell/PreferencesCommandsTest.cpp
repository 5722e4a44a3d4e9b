// The Preferences dialog through the running frame: each page's change takes effect where it
// acts and is in the file for the next start; Cancel leaves everything. Every page is saved as
// out/tests/artifacts/prefs_page_NN.png for review.
#include <gtest/gtest.h>
#include <wx/aui/aui.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/propgrid/propgrid.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "document/AppPreferences.h"
#include "document/DesignDoc.h"
#include "foundation/ProjectSizeMeter.h"
#include "platform/framework/Prompt.h"
#include "platform/spell/SpellChecker.h"
#include "properties/pane/PropertiesPane.h"
#include "scripting/CodeEditorWnd.h"
#include "settings/prefs/PreferencesDlg.h"
#include "settings/prefs/PrefsPages.h"
#include "shell/CommandIds.h"
#include "shell/DesignView.h"
#include "shell/FrameSettings.h"
#include "shell/MainFrame.h"
#include "shell/PropertiesPaneHost.h"
#include "shell/WelcomeDlg.h"
#include "tests/common/GuiTest.h"
#include "tests/shell/ProjectFixture.h"
#include "tests/shell/ScreenGrab.h"
#include "tests/shell/ShellFixture.h"

namespace fs = std::filesystem;

namespace {

using Pages = CPreferencesPages;

// Reads in binary, so the text comes back byte for byte and the Cancel test can compare the
// preferences file before and after with plain equality. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Setting a check box, radio button or choice from code sends no event, unlike a person's click.
// The callers therefore set the value first and then send the event through here, so that a
// handler already sees the new state. ProcessEvent runs the handlers before it returns.
void Click(wxWindow* control, wxEventType type) {
  wxCommandEvent e(type, control->GetId());
  e.SetEventObject(control);
  control->GetEventHandler()->ProcessEvent(e);
}

// Each test starts the shell on a demo project, puts its own function in PreferencesDialogRunner()
// and dispatches a command. That function is handed the dialog, works its controls and returns the
// answer, wxID_OK or wxID_CANCEL. Messages go to the scripted prompt, where a test can count them.
class UiPreferences : public kwtest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // Answers the welcome dialog at once, so no start waits for a person.
    shell.runWelcome = [](CWelcomeDlg&) { return int(CWelcomeDlg::kCancelled); };
    project = kwtest::WriteDemoProject(Dir());
  }
  void TearDown() override {
    // The runner is shared by the whole program, and the one a test leaves behind refers to that
    // test's local variables. It has to be put back before another dialog can open.
    PreferencesDialogRunner() = saved;
    ShellFixture::TearDown();
    // The spelling state is shared by every editor of the program: back to the defaults.
    CQXCodeEditorWnd::ReloadSpellingPreferences();
  }
  // Returns only when the project is open and the design view is on screen, because the tests go
  // on to read screen pixels. A failure here is recorded but does not stop the test, so callers
  // assert the returned frame themselves.
  CMainFrame* Start(CDesignShell& s) {
    EXPECT_TRUE(s.Start({project}));
    CMainFrame* frame = s.GetFrame();
    EXPECT_TRUE(frame && kwtest::WaitFor([&] {
                  return s.GetDocument()->GetPathName() == project && g_pDesignView &&
                         g_pDesignView->IsShownOnScreen();
                }));
    return frame;
  }
  // Goes through the global document and not through a shell, so the same helper reaches the
  // second shell's document after a restart.
  CDesignDoc& Doc() { return *g_pDesignDoc; }
  std::string PrefsFile() { return Doc().m_preferences.GetPreferencesFilePath(); }

  // The page's control, the page shown first.
  template <class T>
  T* Control(CPreferencesDlg& dlg, int page, size_t row, size_t item = 0) {
    // The page's class is checked when it is fetched, but the control's is not: T must be the real
    // class of the control at that row and item.
    dlg.ShowPage(page);
    return static_cast<T*>(
        pagesOf(dlg).template PageAs<CPrefsTablePage>(page).GetControl(row, item));
  }
  // The dialog's pages, reached through its page list.
  struct PageAccess {
    CPreferencesDlg& dlg;
    template <class T>
    T& PageAs(int index) {
      // A cast to a reference throws std::bad_cast when the page is of another class, so a wrong
      // page number fails the test at this point.
      return dynamic_cast<T&>(*dlg.Pages().Entries()[index].page);
    }
  };
  PageAccess pagesOf(CPreferencesDlg& dlg) { return {dlg}; }

  void SetText(CPreferencesDlg& dlg, int page, size_t row, const char* text) {
    // No Click is needed here: SetValue of a wxTextCtrl sends the text event itself.
    Control<wxTextCtrl>(dlg, page, row)->SetValue(text);
  }
  void Pick(CPreferencesDlg& dlg, int page, size_t row, size_t item) {
    auto* radio = Control<wxRadioButton>(dlg, page, row, item);
    radio->SetValue(true);
    Click(radio, wxEVT_RADIOBUTTON);
  }
  // Flips whatever value the box holds, so what a test may expect afterwards depends on the
  // starting preferences.
  void Toggle(CPreferencesDlg& dlg, int page, size_t row) {
    auto* box = Control<wxCheckBox>(dlg, page, row);
    box->SetValue(!box->GetValue());
    Click(box, wxEVT_CHECKBOX);
  }

  // A change on every page; projects is the new projects folder.
  void ChangeEveryPage(CPreferencesDlg& dlg, const std::string& projects) {
    // The OK test checks these values in the frame and again after a restart, so a value changed
    // here has to be changed there too. For example, the "3" typed on the Document page is read
    // back as AutoSaveInterval 3 and as a timer of 3 * 60000 = 180000 ms.
    Toggle(dlg, Pages::kBuild, 0);
    SetText(dlg, Pages::kDocument, 2, "3");
    auto* docking = Control<wxChoice>(dlg, Pages::kEnvironment, 7);
    docking->SetSelection(2);
    Click(docking, wxEVT_CHOICE);
    auto* grid = Control<wxChoice>(dlg, Pages::kEnvironment, 8);
    grid->SetSelection(3);  // "Simple": white margins
    Click(grid, wxEVT_CHOICE);
    SetText(dlg, Pages::kGuidelines, 2, "9");
    // Set and not toggled, so the grid is on whatever the preference was before; the search for a
    // grid line depends on it.
    Control<wxCheckBox>(dlg, Pages::kGrid, 0)->SetValue(true);
    // The red that GridLineShows later looks for as 0xFF0000. The cell size of 20 set next is why
    // it looks in column 20.
    Control<wxColourPickerCtrl>(dlg, Pages::kGrid, 3)->SetColour(*wxRED);
    SetText(dlg, Pages::kGrid, 5, "20");
    Pick(dlg, Pages::kProjectSize, 0, 3);
    SetText(dlg, Pages::kProjectSize, 2, "50");
    Control<wxColourPickerCtrl>(dlg, Pages::kRulers, 1)->SetColour(wxColour(255, 255, 0));
    dlg.ShowPage(Pages::kFolders);
    pagesOf(dlg)
        .PageAs<CPrefsFoldersPage>(Pages::kFolders)
        .GetEdit(1)
        ->SetValue(wxString::FromUTF8(projects));
    Pick(dlg, Pages::kDragDrop, 0, 1);
    SetText(dlg, Pages::kDropOnPage, 1, "60");
    Pick(dlg, Pages::kDropOnObject, 2, 0);
    // The text is replaced as a whole, so one line leaves one association, with ".mp3" as its
    // extension.
    dlg.ShowPage(Pages::kFileAssociations);
    pagesOf(dlg)
        .PageAs<CPrefsFileAssocPage>(Pages::kFileAssociations)
        .GetEdit()
        ->SetValue(".mp3 = audacity %1\n");
    Toggle(dlg, Pages::kResourcePreview, 1);
    Toggle(dlg, Pages::kScriptEditor, 1);
    Toggle(dlg, Pages::kSpellChecker, 0);
    Pick(dlg, Pages::kStartup, 0, 1);
    SetText(dlg, Pages::kUpdates, 1, "12");
  }

  // Each page on screen, saved for review.
  void SaveScreenshots(CPreferencesDlg& dlg) {
    // The pictures are taken from the screen, so the dialog must be visible and in front; a window
    // above it would end up in the file.
    dlg.Show();
    dlg.Raise();
    for (int i = 0; i < Pages::kCount; ++i) {
      dlg.ShowPage(i);
      dlg.Update();
      kwtest::WaitFor([&] { return dlg.IsShownOnScreen(); });
      // A condition that never holds turns the wait into a pause of 120 ms, which gives the page
      // time to paint before it is grabbed.
      kwtest::WaitFor([] { return false; }, std::chrono::milliseconds(120));
      char name[32];
      snprintf(name, sizeof name, "prefs_page_%02d.png", i);
      kwtest::SaveScreenArtifact(dlg.GetScreenRect(), name);
    }
  }

  // True once the design view shows the colour somewhere along the page's first grid line.
  bool GridLineShows(uint32_t rgb, int x) {
    // Grabs a strip one pixel wide and 200 high, x pixels to the right of the page's origin and
    // corrected for scrolling, and looks for one pixel of exactly the wanted colour. One match is
    // enough, so objects covering part of the line do no harm. The grab is repeated until it
    // matches or the wait runs out, since the repaint comes later than Refresh.
    CDesignView* view = g_pDesignView;
    view->Refresh(false);
    return kwtest::WaitFor([&] {
      const wxPoint origin =
          wxPoint(Doc().m_pageOriginX, Doc().m_pageOriginY) - view->ScrollPosition();
      const wxImage shot =
          kwtest::GrabScreen(wxRect(view->ClientToScreen(origin + wxPoint(x, 0)), wxSize(1, 200)));
      // A failed grab skips the loop and counts as no match, so the next round tries again. The
      // three channels are packed with red highest: pure red gives 0xFF0000.
      for (int y = 0; shot.IsOk() && y < shot.GetHeight(); ++y)
        if ((uint32_t(shot.GetRed(0, y)) << 16 | shot.GetGreen(0, y) << 8 | shot.GetBlue(0, y)) ==
            rgb)
          return true;
      return false;
    });
  }
  // Reads one pixel, 3 in from the ruler's top left corner, where the tests expect the background
  // colour.
  uint32_t TopRulerPixel() {
    wxWindow* top = g_pDesignView->Rulers().GetTopRuler();
    return kwtest::ScreenPixelAt(top->ClientToScreen(wxPoint(3, 3)));
  }

  std::string project;
  // Must stay declared before the ScopedPrompt that refers to it: members are destroyed in reverse
  // order, so the prompt outlives its user.
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
  // Copied while the fixture is being built, before a test can replace the runner.
  std::function<int(CPreferencesDlg&)> saved = PreferencesDialogRunner();
};

TEST_F(UiPreferences, OkAppliesEachPageWhereItActsAndTheNextStartKeepsIt) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start(shell);
  ASSERT_TRUE(frame);
  for (int id : {cmd::kPreferences, cmd::kGridPreferences, cmd::kSizePanePreferences})
    EXPECT_FALSE(frame->Router().IsPending(id)) << id;
  const std::string projects = Dir() + "/new projects";
  std::string shownMessages;
  PreferencesDialogRunner() = [&](CPreferencesDlg& dlg) {
    ChangeEveryPage(dlg, projects);
    // Before TryOK, so the pictures show the changed values still in the dialog.
    SaveScreenshots(dlg);
    const bool ok = dlg.TryOK();
    // Collected after TryOK, so if a page refuses its value, the assertion below prints the reason
    // and the test ends there.
    for (const auto& m : prompt.messages) shownMessages += m.text + "\n";
    dlg.Hide();
    return ok ? int(wxID_OK) : int(wxID_CANCEL);
  };
  frame->Router().Dispatch(cmd::kPreferences);
  ASSERT_EQ(shownMessages, "");

  // Where each change acts.
  EXPECT_TRUE(frame->IsAutoSaveTimerRunning());
  EXPECT_EQ(frame->GetAutoSaveIntervalMs(), 3 * 60000);
  EXPECT_EQ(frame->GetTheme().dockingTheme, MapThemePreferences(0, 2, 5).dockingTheme);
  wxAuiDockArt* art = frame->Aui().GetArtProvider();
  EXPECT_EQ(art->GetColour(wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR), wxColour(120, 120, 120));
  EXPECT_EQ(frame->Preferences().targetMediaType, 3);
  ASSERT_TRUE(GetPropertiesPane(*frame));
  EXPECT_EQ(GetPropertiesPane(*frame)->Grid()->GetMarginColour(), *wxWHITE)
      << "the property pane repainted in the chosen style";
  EXPECT_TRUE(GridLineShows(0xFF0000, 20)) << "the grid is drawn at the new cell size";
  EXPECT_TRUE(kwtest::WaitFor([&] { return TopRulerPixel() == 0xFFFF00; }))
      << std::hex << TopRulerPixel();
  // ChangeEveryPage only typed this path; pressing OK has to create the folder.
  EXPECT_TRUE(fs::is_directory(projects));

  // The next start reads all of it from the file.
  frame->GetHooks().canClose = nullptr;
  // wxWidgets deletes a top-level window later, not inside Destroy. Both shells use the same
  // globals, so the old frame must be gone before the next one starts.
  frame->Destroy();
  ASSERT_TRUE(kwtest::WaitFor([] { return g_pMainFrame == nullptr; }));
  shell.Stop();
  Restart();
  // A local shell gets nothing from SetUp, so its crash report path, splash setting and welcome
  // answer are given by hand.
  CDesignShell next;
  next.m_strCrashReportPath = Dir() + "/crash-report-2.txt";
  next.m_bShowSplash = false;
  next.runWelcome = shell.runWelcome;
  CMainFrame* again = Start(next);
  ASSERT_TRUE(again);
  // Refers into the second shell's document, so it is used only until that shell stops.
  const CAppPreferences& p = Doc().m_preferences;
  EXPECT_EQ(p.PreviewConfirm, 1);
  EXPECT_EQ(p.AutoSaveInterval, 3);
  EXPECT_EQ(p.DockingPaneTheme, 2);
  EXPECT_EQ(p.GuidelineSnapThreshold, 9);
  EXPECT_EQ(p.GridSettings.CellSize, 20);
  EXPECT_EQ(p.TargetMediaType, 3);
  EXPECT_EQ(p.WarningPercentage, "50");
  // The stored colour has red in the lowest byte: yellow, with red and green at 255, is 0x00FFFF
  // here, while the screen pixel with red highest reads 0xFFFF00.
  EXPECT_EQ(p.RulerBackground, 0x00FFFFu);
  EXPECT_EQ(p.ProjectBaseFolder, projects);
  EXPECT_EQ(p.ResConflictAction, 1);
  EXPECT_EQ(p.ThresholdPercent, 60);
  EXPECT_EQ(p.AddPageJumpAction, 0);
  EXPECT_EQ(p.AddFileOpenAction, 2);
  ASSERT_EQ(p.MediaEditors.Associations.size(), 1u);
  EXPECT_EQ(p.MediaEditors.Associations[0]->FileExtension, ".mp3");
  EXPECT_EQ(p.PlayAudio, 0);
  EXPECT_EQ(p.AutoSyntaxCheck, 0);
  EXPECT_EQ(p.CheckAsYouTyped, 0);
  EXPECT_EQ(p.StartupOption, 1);
  EXPECT_EQ(p.Frequency, 12);
  EXPECT_EQ(again->GetAutoSaveIntervalMs(), 3 * 60000);
  EXPECT_EQ(again->GetTheme().dockingTheme, MapThemePreferences(0, 2, 5).dockingTheme);
  EXPECT_EQ(p.GridPaneTheme, 3);
  ASSERT_TRUE(GetPropertiesPane(*again));
  EXPECT_EQ(GetPropertiesPane(*again)->Grid()->GetMarginColour(), *wxWHITE);
  EXPECT_TRUE(GridLineShows(0xFF0000, 20));
  EXPECT_TRUE(kwtest::WaitFor([&] { return TopRulerPixel() == 0xFFFF00; }));
  again->GetHooks().canClose = nullptr;
  again->Destroy();
  kwtest::WaitFor([] { return g_pMainFrame == nullptr; });
  next.Stop();
}

// A second dictionary beside the default row: OK keeps both in the file, English stays known,
// and the dictionary that does not open is told of once.
TEST_F(UiPreferences, OkWithASecondDictionaryKeepsTheDefaultAndTellsOfAFailureOnce) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start(shell);
  ASSERT_TRUE(frame);
  CAppPreferences& prefs = Doc().m_preferences;
  ASSERT_EQ(prefs.Dictionaries.size(), 1u);
  const std::string defaultRow = prefs.Dictionaries[0];
  const std::string bad = Dir() + "/bad.dic";
  // A .dic file opens with its word count, so this one cannot be loaded, while the .aff file
  // beside it is plain. Both streams are temporaries, closed at the end of their statements, so
  // the files are complete before the dialog reads them.
  std::ofstream(bad) << "not a word count\n";
  std::ofstream(Dir() + "/bad.aff") << "SET UTF-8\n";
  prefs.Dictionaries.push_back(bad);
  ASSERT_TRUE(prefs.Save());  // the dialog shows the file's values
  PreferencesDialogRunner() = [&](CPreferencesDlg& dlg) {
    return dlg.TryOK() ? int(wxID_OK) : int(wxID_CANCEL);
  };
  frame->Router().Dispatch(cmd::kPreferences);
  // Counts only messages with the bad file's path as caption and exactly this text, so other
  // messages do not disturb the result.
  const auto told = [&] {
    return std::count_if(prompt.messages.begin(), prompt.messages.end(), [&](const auto& m) {
      return m.caption == bad && m.text == "Specified dictionary file is not a valid LEX dictionary.";
    });
  };
  EXPECT_TRUE(kwtest::WaitFor([&] { return told() > 0; }));
  // The wait above ends at the first message. Another 200 ms gives a second one time to arrive,
  // without which a count of 1 would prove little.
  kwtest::WaitFor([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(told(), 1);
  const std::string file = ReadFile(PrefsFile());
  EXPECT_NE(file.find("<Dictionary>" + defaultRow + "</Dictionary>"), std::string::npos) << file;
  EXPECT_NE(file.find("<Dictionary>" + bad + "</Dictionary>"), std::string::npos) << file;
  // The spelling check needs the default dictionary to be installed; without it the test still
  // covers the message and the file.
  if (fs::exists(platform::spell::DefaultDictionaryPath())) {
    ASSERT_TRUE(CQXCodeEditorWnd::Speller());
    EXPECT_TRUE(CQXCodeEditorWnd::Speller()->Check("house"));
  }
}

// The Project Size pane's own menu, its items sent from the meter as its pop-up sends them:
// Properties... opens the Project Size page, Refresh counts the project's files again.
TEST_F(UiPreferences, SizeMeterMenuOpensItsPageAndRefreshCountsAgain) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start(shell);
  ASSERT_TRUE(frame);
  CProjectSizeMeter* meter = frame->GetSizeMeter();
  ASSERT_TRUE(meter);
  const std::unique_ptr<wxMenu> menu = meter->MakeMenu();
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->GetMenuItemCount(), 2u);
  const auto send = [&](size_t index) {
    wxCommandEvent e(wxEVT_MENU, menu->FindItemByPosition(index)->GetId());
    e.SetEventObject(meter);
    meter->GetEventHandler()->ProcessEvent(e);
  };
  EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "Properties...");
  EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabelText(), "Refresh");
  // Not a page number, so a dialog that never opened cannot pass for one that did.
  int opened = -1;
  PreferencesDialogRunner() = [&](CPreferencesDlg& dlg) {
    opened = dlg.GetCurrentPage();
    return int(wxID_CANCEL);
  };
  send(0);
  EXPECT_EQ(opened, Pages::kProjectSize);

  // The demo project is too small to count as one unit. With 0 as the starting point, the 3 below
  // must come from the added file.
  ASSERT_TRUE(kwtest::WaitFor([&] { return meter->GetSize() == 0; }));
  // 3 * 1024 * 1024 + 100 = 3145828 bytes: the 100 over, and the demo's own files, must not raise
  // the result to 4. CD_Root has to exist already, as a stream creates no folders.
  std::ofstream(fs::path(project).parent_path() / "CD_Root" / "big.bin", std::ios::binary)
      << std::string(3 * 1024 * 1024 + 100, 'x');
  send(1);
  EXPECT_TRUE(kwtest::WaitFor([&] { return meter->GetSize() == 3; })) << meter->GetSize();
}

TEST_F(UiPreferences, CancelLeavesPreferencesFileFrameAndFoldersAsTheyWere) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start(shell);
  ASSERT_TRUE(frame);
  // Written first, so that the comparison is with real preferences and not with the empty text
  // ReadFile gives for a missing file.
  ASSERT_TRUE(Doc().m_preferences.Save());
  const std::string before = ReadFile(PrefsFile());
  const int interval = frame->GetAutoSaveIntervalMs();
  const bool running = frame->IsAutoSaveTimerRunning();
  const int docking = frame->GetTheme().dockingTheme;
  ASSERT_TRUE(GetPropertiesPane(*frame));
  const wxColour margin = GetPropertiesPane(*frame)->Grid()->GetMarginColour();
  const uint32_t ruler = TopRulerPixel();
  const std::string projects = Dir() + "/never made";
  PreferencesDialogRunner() = [&](CPreferencesDlg& dlg) {
    // Makes the same changes as the OK test but never calls TryOK, so none of them may get out of
    // the dialog.
    ChangeEveryPage(dlg, projects);
    return int(wxID_CANCEL);
  };
  frame->Router().Dispatch(cmd::kPreferences);
  EXPECT_EQ(ReadFile(PrefsFile()), before);
  EXPECT_EQ(Doc().m_preferences.GridSettings.CellSize, 10);
  EXPECT_EQ(Doc().m_preferences.MediaEditors.Associations.size(), 1u);
  EXPECT_EQ(frame->GetAutoSaveIntervalMs(), interval);
  EXPECT_EQ(frame->IsAutoSaveTimerRunning(), running);
  EXPECT_EQ(frame->GetTheme().dockingTheme, docking);
  EXPECT_EQ(GetPropertiesPane(*frame)->Grid()->GetMarginColour(), margin);
  EXPECT_FALSE(fs::exists(projects));
  g_pDesignView->Refresh(false);
  EXPECT_TRUE(kwtest::WaitFor([&] { return TopRulerPixel() == ruler; }));
}

TEST_F(UiPreferences, CommandsOpenTheirPagesAndOnlyOkMovesTheNextStartPage) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start(shell);
  ASSERT_TRUE(frame);
  int opened = -1;
  // Below zero leaves the page alone; otherwise it is the caption to select before answering.
  int select = -1;
  int answer = wxID_OK;
  PreferencesDialogRunner() = [&](CPreferencesDlg& dlg) {
    // Noted before a caption is selected, so the checks see the page the dialog came up with and
    // not the one it closed on.
    opened = dlg.GetCurrentPage();
    if (select >= 0) {
      // The author's click on a caption in the tree.
      wxTreeCtrl* tree = dlg.GetTree();
      std::vector<wxTreeItemId> items;
      // Lists a parent before its children, so the position in the list is the page number,
      // provided the tree's captions follow the order of the pages. The root itself is not listed.
      std::function<void(wxTreeItemId)> walk = [&](wxTreeItemId parent) {
        // Each level has its own cookie, so walking the children does not upset the parent's loop.
        wxTreeItemIdValue cookie;
        for (auto i = tree->GetFirstChild(parent, cookie); i.IsOk();
             i = tree->GetNextChild(parent, cookie)) {
          items.push_back(i);
          walk(i);
        }
      };
      walk(tree->GetRootItem());
      tree->SelectItem(items.at(select));
      kwtest::WaitFor([&] { return dlg.GetCurrentPage() == select; });
    }
    return answer;
  };
  frame->Router().Dispatch(cmd::kPreferences);
  EXPECT_EQ(opened, Pages::kBuild);
  frame->Router().Dispatch(cmd::kGridPreferences);
  EXPECT_EQ(opened, Pages::kGrid);
  frame->Router().Dispatch(cmd::kSizePanePreferences);
  EXPECT_EQ(opened, Pages::kProjectSize);

  // Two openings are needed: the first moves to Rulers and answers OK, and the second, which
  // selects nothing, shows whether that page was kept.
  select = Pages::kRulers;
  frame->Router().Dispatch(cmd::kPreferences);
  select = -1;
  frame->Router().Dispatch(cmd::kPreferences);
  EXPECT_EQ(opened, Pages::kRulers);

  // The same two steps with Cancel: the move to Updates is dropped, and Rulers from the last OK
  // comes up again.
  select = Pages::kUpdates;
  answer = wxID_CANCEL;
  frame->Router().Dispatch(cmd::kPreferences);
  select = -1;
  frame->Router().Dispatch(cmd::kPreferences);
  EXPECT_EQ(opened, Pages::kRulers) << "Cancel keeps the page for the next opening";
}

}  // namespace
