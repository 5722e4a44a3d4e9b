/*
 * Runs the main window on a display and checks its panes, toolbars, menus, status texts, page tabs
 * and background work. The fixture gives each test its own configuration folder; Open makes a
 * frame, Close saves its state, and Restart between the two imitates a new start of the program.
 * Stored values that a test wants read must therefore be written before Open, and saved ones
 * looked up after Close. Hooks on the frame take the place of a document, and since much arrives
 * through the event loop, WaitFor runs events until a condition holds or its time is up.
 */
#include <gtest/gtest.h>
#include <wx/aui/auibar.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/menu.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

#include "foundation/ProjectSizeMeter.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/CommandTable.h"
#include "shell/GalleryPane.h"
#include "shell/InstallFolder.h"
#include "shell/MainFrame.h"
#include "shell/PageTabBar.h"
#include "shell/ShellEvents.h"
#include "shell/StatusTextPane.h"
#include "tests/common/GuiTest.h"
#include "tests/common/TempConfigHome.h"

namespace fs = std::filesystem;

namespace {

// Key bindings and the install folder are set through free functions and are not part of the
// frame, so the fixture has to set and reset them around it.
class MainFrame : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    SetInstallFolder(KW_APP_DIR);
  }
  // The frame closes first, because closing writes its layout and shortcuts to the profile, which
  // must still be the temporary one. The bindings outlive the frame, so without the reset one
  // test's keys would reach the next.
  void TearDown() override {
    Close();
    ResetKeyBindings();
    TempConfigHome::TearDown();
  }
  // Uses EXPECT rather than ASSERT because a function that returns a value cannot contain a fatal
  // assertion. The frame is not deleted here or by the caller: wxWidgets destroys a top-level
  // window after it is closed.
  CMainFrame* Open(const CShellPreferences& prefs = {}) {
    frame = new CMainFrame;
    EXPECT_TRUE(frame->CreateFrame(prefs));
    frame->ShowFrame();
    EXPECT_TRUE(kwtest::WaitFor([&] { return frame->IsShownOnScreen(); }));
    return frame;
  }
  // Harmless to call twice, as happens when a test closes the frame itself and TearDown follows.
  // Destruction is deferred to the event loop, so it waits for g_pMainFrame to become null before
  // another frame may be opened.
  void Close() {
    if (!frame) return;
    frame->Close(true);
    kwtest::WaitFor([] { return g_pMainFrame == nullptr; });
    frame = nullptr;
  }
  CMainFrame* frame = nullptr;
  platform::ScriptedPrompt prompt;
  // Must be declared after prompt, which it refers to: members are destroyed in reverse order, so
  // the scope ends while prompt still exists.
  platform::ScopedPrompt scoped{prompt};
};

TEST_F(MainFrame, DefaultArrangementOnTheFirstStart) {
  KW_REQUIRE_DISPLAY();
  Open();
  EXPECT_EQ(g_pMainFrame, frame);
  const wxSize size = frame->GetSize();
  // The default size is 989 x 655, cut down to the usable area on a smaller display.
  EXPECT_EQ(size.x, std::min(989, wxGetClientDisplayRect().width));
  EXPECT_EQ(size.y, std::min(655, wxGetClientDisplayRect().height));
  for (int id : {pane::kProjectExplorer, pane::kProperties, pane::kProjectSize})
    EXPECT_TRUE(frame->IsPaneShown(id)) << id;
  for (int id : {pane::kResourcePreview, pane::kSystemBrowser, pane::kGallery,
                 pane::kProjectBrowser, pane::kObjectBrowser})
    EXPECT_FALSE(frame->IsPaneShown(id)) << id;
  // Project Explorer above Properties on the left; Project Size at the bottom.
  const wxRect explorer = frame->GetPaneSlot(pane::kProjectExplorer)->GetScreenRect();
  const wxRect props = frame->GetPaneSlot(pane::kProperties)->GetScreenRect();
  const wxRect sizePane = frame->GetPaneSlot(pane::kProjectSize)->GetScreenRect();
  const wxRect view = frame->GetViewSlot()->GetScreenRect();
  EXPECT_LT(explorer.GetBottom(), props.GetTop());
  EXPECT_LT(explorer.GetRight(), view.GetLeft());
  EXPECT_GT(sizePane.GetTop(), view.GetBottom());
  // Pane windows carry their names and ids.
  for (const auto& p : CMainFrame::Panes()) {
    CPaneSlot* slot = frame->GetPaneSlot(p.paneId);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->GetName(), p.name);
    // Window ids in wxWidgets have to fit a signed 16-bit number, so larger pane ids are not
    // expected on the window itself.
    if (p.windowId < 32767) {
      EXPECT_EQ(slot->GetId(), p.windowId);
    }
  }
  EXPECT_TRUE(frame->GetSizeMeter());
  ASSERT_TRUE(frame->GetMenuBar());
  EXPECT_EQ(frame->GetMenuBar()->GetMenuCount(), 10u);
  // Every toolbar, the hidden ones too, has its tools laid out after its gripper, and its pane
  // is as wide as they are.
  for (const CToolbarDef& def : ToolbarDefs()) {
    const wxAuiPaneInfo& info = frame->Aui().GetPane(def.name);
    auto* bar = dynamic_cast<wxAuiToolBar*>(info.window);
    ASSERT_TRUE(bar) << def.name;
    EXPECT_TRUE(info.IsToolbar()) << def.name;
    EXPECT_EQ(info.IsShown(), def.shown) << def.name;
    EXPECT_TRUE(bar->GetGripperVisible()) << def.name;
    // Fatal, because the index of the last tool is computed as count minus one just below.
    ASSERT_GT(bar->GetToolCount(), 0u) << def.name;
    const wxRect first = bar->GetToolRect(bar->FindToolByIndex(0)->GetId());
    const wxRect last =
        bar->GetToolRect(bar->FindToolByIndex(int(bar->GetToolCount()) - 1)->GetId());
    EXPECT_FALSE(first.IsEmpty()) << def.name;
    EXPECT_GT(first.x, 0) << def.name << ": the gripper comes first";
    EXPECT_GT(last.x, first.x) << def.name;
    // A pane narrower than the right edge of its last tool would cut tools off.
    EXPECT_GE(info.best_size.x, last.GetRight()) << def.name;
  }
}

TEST_F(MainFrame, LayoutAndPlacementComeBackAtTheNextStart) {
  KW_REQUIRE_DISPLAY();
  Open();
  // Gallery starts hidden and Properties shown, so both now differ from the default arrangement.
  // Had the saved layout been ignored, the checks after the restart would fail.
  frame->Router().Dispatch(cmd::kPaneGalleryToggle);
  frame->Router().Dispatch(cmd::kPanePropertiesToggle);
  EXPECT_TRUE(frame->IsPaneShown(pane::kGallery));
  EXPECT_FALSE(frame->IsPaneShown(pane::kProperties));
  frame->SetSize(120, 110, 800, 600);
  // A window manager may apply a new size late; closing earlier could save the old one.
  kwtest::WaitFor([&] { return frame->GetSize() == wxSize(800, 600); });
  Close();
  Restart();
  Open();
  EXPECT_TRUE(frame->IsPaneShown(pane::kGallery));
  EXPECT_FALSE(frame->IsPaneShown(pane::kProperties));
  EXPECT_EQ(frame->GetSize(), wxSize(800, 600));
}

TEST_F(MainFrame, ShortcutsAndToolbarsComeBackAtTheNextStart) {
  KW_REQUIRE_DISPLAY();
  Open();
  // Ctrl+O belongs to kFileOpen by default, so giving it to another command leaves kFileOpen
  // without keys.
  ASSERT_TRUE(SetCommandKeys(cmd::kAppAbout, "Ctrl+O"));
  frame->Aui().GetPane("Standard").Hide();
  frame->Aui().GetPane("Align").Show().Row(2).Position(0);
  frame->Aui().Update();
  Close();
  // Drops the bindings held in memory, so that those seen after the second Open can have come from
  // the profile alone.
  ResetKeyBindings();
  Restart();
  namespace pr = platform::profile;
  EXPECT_EQ(pr::GetString("Accel", "57664", ""), "Ctrl+O");
  // The fallback "?" shows that an empty text is really stored. It means a command that lost its
  // keys, whereas a missing entry means the default ones.
  EXPECT_EQ(pr::GetString("Accel", "57601", "?"), "");
  EXPECT_EQ(pr::GetString("CommandBars", "Shown", ""), "Objects,Common,Align");

  Open();
  EXPECT_EQ(KeysOf(cmd::kAppAbout), "Ctrl+O");
  EXPECT_EQ(KeysOf(cmd::kFileOpen), "");
  wxMenuBar* menus = frame->FilledMenuBar();
  // wxWidgets keeps the shortcut in the item's label after a tab, so a label without a tab has
  // none.
  EXPECT_TRUE(menus->FindItem(ToWxId(cmd::kAppAbout))->GetItemLabel().EndsWith("\tCtrl+O"));
  EXPECT_FALSE(menus->FindItem(ToWxId(cmd::kFileOpen))->GetItemLabel().Contains("\t"));
  wxAuiManager& aui = frame->Aui();
  EXPECT_FALSE(aui.GetPane("Standard").IsShown());
  EXPECT_TRUE(aui.GetPane("Align").IsShown());
  EXPECT_TRUE(aui.GetPane("Align").IsToolbar());
  EXPECT_EQ(aui.GetPane("Align").dock_row, 2);
  EXPECT_FALSE(aui.GetPane("Project").IsShown());

  // Keys set back to their defaults leave nothing behind.
  ASSERT_TRUE(SetCommandKeys(cmd::kFileOpen, "Ctrl+O"));
  ASSERT_TRUE(SetCommandKeys(cmd::kAppAbout, "F12"));
  Close();
  // Getting the fallback back proves that the entries are gone, not merely empty.
  EXPECT_EQ(pr::GetString("Accel", "57664", "none"), "none");
  EXPECT_EQ(pr::GetString("Accel", "57601", "none"), "none");
}

TEST_F(MainFrame, DamagedShortcutsAndToolbarStateAreIgnored) {
  KW_REQUIRE_DISPLAY();
  namespace pr = platform::profile;
  EXPECT_TRUE(pr::WriteString("Accel", "57601", "Ctrl+Nowhere"));
  EXPECT_TRUE(pr::WriteInt("Accel", "57600", 3));
  // This entry asks for F11 as well, and must not keep 57664 from getting it.
  EXPECT_TRUE(pr::WriteString("Accel", "12", "F11"));
  EXPECT_TRUE(
      pr::WriteString("Accel", "57664", "F11"));  // still read: one bad value spoils no other
  // Three kinds of damage: a text that breaks off early with dir=0, which in wxAUI means not
  // docked; an unknown key; and no key at all. In each case the toolbar keeps its default place at
  // the top.
  EXPECT_TRUE(pr::WriteString("CommandBars", "Standard", "name=Standard;dir=0;layer=10"));
  EXPECT_TRUE(pr::WriteString("CommandBars", "Objects", "name=Objects;bogus=1;dir=1"));
  EXPECT_TRUE(pr::WriteString("CommandBars", "Common", "garbage"));
  Open();
  EXPECT_EQ(KeysOf(cmd::kFileOpen), "Ctrl+O");
  EXPECT_EQ(KeysOf(cmd::kFileNew), "Ctrl+N");
  EXPECT_EQ(KeysOf(cmd::kAppAbout), "F11");
  for (const char* name : {"Standard", "Objects", "Common"}) {
    const wxAuiPaneInfo& info = frame->Aui().GetPane(name);
    EXPECT_TRUE(info.IsShown()) << name;
    EXPECT_EQ(info.dock_direction, wxAUI_DOCK_TOP) << name;
  }
}

TEST_F(MainFrame, PaneTogglesAreCheckedFromThePanes) {
  KW_REQUIRE_DISPLAY();
  Open();
  CCommandState state = frame->GatherCommandState();
  EXPECT_TRUE(state.shownPanes.count(pane::kProjectExplorer));
  EXPECT_FALSE(state.shownPanes.count(pane::kObjectBrowser));
  wxMenuItem* item = frame->FilledMenuBar()->FindItem(ToWxId(cmd::kPaneObjectBrowserToggle));
  ASSERT_TRUE(item);
  // Check marks are brought up to date by UpdateMenus, not by the toggle itself, so it is called
  // before each reading.
  frame->FilledMenuBar()->UpdateMenus();
  EXPECT_FALSE(item->IsChecked());
  frame->Router().Dispatch(cmd::kPaneObjectBrowserToggle);
  frame->FilledMenuBar()->UpdateMenus();
  EXPECT_TRUE(item->IsChecked());
  EXPECT_TRUE(frame->IsPaneShown(pane::kObjectBrowser));
  // With nothing open the counted commands are disabled.
  EXPECT_FALSE(frame->FilledMenuBar()->FindItem(ToWxId(cmd::kCut))->IsEnabled());
  EXPECT_TRUE(frame->FilledMenuBar()->FindItem(ToWxId(cmd::kUnpin))->IsEnabled());
}

namespace {
// Records what the frame asks of a gallery. Its parent is the slot, so wxWidgets deletes it along
// with the frame.
class FakeGalleryPane : public wxPanel, public IGalleryPane {
 public:
  explicit FakeGalleryPane(wxWindow* parent) : wxPanel(parent) {}
  void SetCategoryFolder(int category, const std::string& folder) override {
    folders.emplace_back(category, folder);
  }
  void SelectCategory(int category) override { selected.push_back(category); }
  std::vector<std::pair<int, std::string>> folders;
  std::vector<int> selected;
};
}  // namespace

TEST_F(MainFrame, GalleryPaneGetsItsCategoryFoldersAndShowsTheLastCategory) {
  KW_REQUIRE_DISPLAY();
  Open();
  frame->GetHooks().galleryFolder = [](const std::string& type) { return "/g/" + type; };
  // Nothing to do while the slot holds no gallery pane.
  frame->InitGalleryCategories();
  auto* gallery = new FakeGalleryPane(frame->GetPaneSlot(pane::kGallery));
  frame->GetPaneSlot(pane::kGallery)->SetContent(gallery);
  // Pairs of stored and expected category. Values from 0 to 6 are kept and those outside, such as
  // 7 and -1, become 0. The -99 stands for no entry at all and must come first, since the later
  // rounds leave one in the profile.
  for (auto [stored, shown] : {std::pair{-99, 0}, {3, 3}, {6, 6}, {7, 0}, {-1, 0}}) {
    if (stored != -99) {
      EXPECT_TRUE(platform::profile::WriteInt("Gallery", "LastTab", stored));
    }
    gallery->folders.clear();
    frame->InitGalleryCategories();
    ASSERT_EQ(gallery->folders.size(), 7u);
    // The list order is not the category number: Images comes first with number 1, and Buttons
    // second with 0.
    EXPECT_EQ(gallery->folders[0], std::make_pair(1, std::string("/g/Images")));
    EXPECT_EQ(gallery->folders[1], std::make_pair(0, std::string("/g/Buttons")));
    EXPECT_EQ(gallery->folders[6], std::make_pair(6, std::string("/g/Scripts")));
    EXPECT_EQ(gallery->selected.back(), shown) << stored;
  }
}

TEST_F(MainFrame, StatusPanesShowSizeAndSelection) {
  KW_REQUIRE_DISPLAY();
  Open();
  frame->UpdateStatusPanes();
  CStatusTextPane* position = frame->GetStatusPane(cmd::kStatusObjectPosition);
  CStatusTextPane* dims = frame->GetStatusPane(cmd::kStatusObjectSize);
  ASSERT_TRUE(position && dims);
  EXPECT_EQ(position->GetText(), "NO SEL");
  EXPECT_FALSE(position->IsEnabled());
  EXPECT_EQ(dims->GetText(), "NO SEL");
  // Returning true says that there is a primary object; the last two values are width and height,
  // not right and bottom.
  frame->GetHooks().primaryObjectRect = [](int& l, int& t, int& w, int& h) {
    l = 10, t = 20, w = 200, h = 150;
    return true;
  };
  frame->UpdateStatusPanes();
  EXPECT_EQ(position->GetText(), "10, 20");
  EXPECT_TRUE(position->IsEnabled());
  EXPECT_EQ(dims->GetText(), "200x150");
  EXPECT_EQ(frame->GetStatusPane(cmd::kStatusSize)->GetText(), "0 MB");
}

TEST_F(MainFrame, TheTitleMarksUnsavedChangesAndNoStatusPaneCutsItsText) {
  KW_REQUIRE_DISPLAY();
  Open();
  bool modified = false;
  frame->GetHooks().fillCommandState = [&](CCommandState& s) { s.modified = modified; };
  frame->SetTitle("Demo - Kivra Workshop 6.0");
  EXPECT_EQ(frame->GetTitle(), "Demo - Kivra Workshop 6.0");
  modified = true;
  // Nothing tells the frame about the change. It finds out through fillCommandState while WaitFor
  // runs the events.
  EXPECT_TRUE(kwtest::WaitFor([&] { return frame->GetTitle() == "*Demo - Kivra Workshop 6.0"; }));
  // A new title while changes are unsaved keeps the mark; saving takes it away.
  frame->SetTitle("Tour - Kivra Workshop 6.0");
  EXPECT_EQ(frame->GetTitle(), "*Tour - Kivra Workshop 6.0");
  // The base title never holds the mark, so the mark cannot pile up when the title is set again.
  EXPECT_EQ(frame->GetBaseTitle(), "Tour - Kivra Workshop 6.0");
  modified = false;
  EXPECT_TRUE(kwtest::WaitFor([&] { return frame->GetTitle() == "Tour - Kivra Workshop 6.0"; }));

  // The widest texts the panes show fit beside their icons.
  frame->GetHooks().primaryObjectRect = [](int& l, int& t, int& w, int& h) {
    l = -12345, t = -23456, w = 12345, h = 23456;
    return true;
  };
  frame->UpdateStatusPanes();
  for (int id : {cmd::kStatusObjectPosition, cmd::kStatusObjectSize, cmd::kStatusSize}) {
    CStatusTextPane* pane = frame->GetStatusPane(id);
    ASSERT_NE(pane, nullptr) << id;
    // Start of the text to the right of the icon plus its measured width: more than the client
    // width would mean that the text is cut off.
    const int needed = CStatusTextPane::TextPosition(16).x + pane->GetTextExtent(pane->GetText()).x;
    EXPECT_LE(needed, pane->GetClientSize().x) << id << " " << pane->GetText();
  }
  EXPECT_EQ(frame->GetStatusPane(cmd::kStatusObjectPosition)->GetText(), "-12345, -23456");
}

TEST_F(MainFrame, PageTabsFollowThePagesAndReportClicks) {
  KW_REQUIRE_DISPLAY();
  Open();
  CPageTabBar* tabs = frame->GetPageTabBar();
  ASSERT_TRUE(tabs);
  EXPECT_EQ(tabs->GetTabCount(), 1);
  EXPECT_EQ(tabs->GetTabLabel(0), "Page 1");
  int current = 0, changes = 0;
  frame->GetHooks().currentPage = [&] { return current; };
  frame->GetHooks().setCurrentPage = [&](int i) {
    current = i;
    ++changes;
  };
  frame->RebuildPageTabs({"Home", "Products", "Contact"}, 0);
  ASSERT_EQ(tabs->GetTabCount(), 3);
  const int height = tabs->GetBarHeight();
  EXPECT_EQ(tabs->GetBarHeight(), height);

  // A click on another tab makes that page current; on the current tab nothing happens.
  auto click = [&](int index) {
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(tabs->GetTabRect(index).GetPosition() + wxPoint(3, 3));
    tabs->GetEventHandler()->ProcessEvent(down);
  };
  click(2);
  ASSERT_TRUE(kwtest::WaitFor([&] { return current == 2; }));
  click(2);
  // The condition is never true, so this just runs events for 50 ms and gives an unwanted second
  // page change time to show up.
  kwtest::WaitFor([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(changes, 1);
  // A click outside every tab changes nothing.
  EXPECT_EQ(tabs->HitTest(wxPoint(tabs->GetClientSize().x - 2, 3)), -1);

  // Many tabs, far more than the bar shows: each lies right after the one before, whichever
  // is asked for first, and a click finds it once it is scrolled into view.
  std::vector<std::string> many;
  for (int i = 0; i < 300; ++i) many.push_back("Page " + std::to_string(i + 1));
  frame->RebuildPageTabs(many, 0);
  // The last tab is measured before any other, to show that its place does not depend on the
  // earlier ones having been asked for.
  const wxRect last = tabs->GetTabRect(299);
  // wxRect's right edge is the last pixel inside, so a neighbour starts at right + 1. Starting one
  // pixel before tab 0 lets the first round pass the same check.
  int right = tabs->GetTabRect(0).GetLeft() - 1;
  for (int i = 0; i < 300; ++i) {
    const wxRect r = tabs->GetTabRect(i);
    ASSERT_EQ(r.GetLeft(), right + 1) << i;
    ASSERT_GT(r.width, 0) << i;
    right = r.GetRight();
  }
  EXPECT_EQ(last.GetRight(), right);
  tabs->SelectTab(250);
  // Selecting scrolls the bar, so the rectangles taken above no longer apply and this one is
  // fetched anew.
  const wxRect chosen = tabs->GetTabRect(250);
  EXPECT_LE(chosen.GetRight(), tabs->GetClientSize().x);
  EXPECT_EQ(tabs->HitTest(chosen.GetPosition() + wxPoint(3, 3)), 250);
  frame->RebuildPageTabs({"Home", "Products", "Contact"}, 0);

  // The view fills the space again when the bar is hidden. A loaded machine lays the frame out
  // late: the view sits below the bar first.
  ASSERT_TRUE(kwtest::WaitFor([&] { return frame->GetViewSlot()->GetPosition().y > 0; }));
  const int viewTop = frame->GetViewSlot()->GetPosition().y;
  frame->Router().Dispatch(cmd::kPageTabsToggle);
  EXPECT_FALSE(frame->Preferences().showPageTabs);
  // There is no bar while it is switched off, so the tabs pointer from above must not be used from
  // here on.
  EXPECT_EQ(frame->GetPageTabBar(), nullptr);
  // Read without waiting, so the toggle has to lay the frame out before Dispatch returns.
  EXPECT_LT(frame->GetViewSlot()->GetPosition().y, viewTop);
  frame->Router().Dispatch(cmd::kPageTabsToggle);
  EXPECT_TRUE(frame->GetPageTabBar());
}

TEST_F(MainFrame, FolderChangeReachesTheFrameOnceAndTheSizePaneShowsTheSize) {
  KW_REQUIRE_DISPLAY();
  const std::string root = Dir() + "/Project/CD_Root";
  fs::create_directories(root + "/Images");
  std::ofstream(root + "/Images/a.bin", std::ios::binary) << std::string(3 << 20, 'x');
  Open();
  frame->SetProjectBaseFolder(root);
  // The folder is set first, because the restarted workers count and watch the one the frame then
  // has.
  frame->RestartWorkerThreads();
  ASSERT_TRUE(kwtest::WaitFor([&] { return frame->GetProjectSize() > 2.9f; }));
  frame->UpdateStatusPanes();
  EXPECT_EQ(frame->GetStatusPane(cmd::kStatusSize)->GetText(), "3 MB");
  EXPECT_EQ(frame->GetSizeMeter()->GetSize(), 3);

  kwtest::WaitFor([] { return false; }, std::chrono::milliseconds(100));
  std::ofstream(root + "/new.png", std::ios::binary) << std::string(1 << 20, 'y');
  ASSERT_TRUE(kwtest::WaitFor([&] { return frame->GetFolderChangeCount() >= 1; }));
  // Writing one file can raise several notices from the system. The extra half second lets a
  // second report arrive, so the count of 1 shows that they were joined.
  kwtest::WaitFor([] { return false; }, std::chrono::milliseconds(500));
  EXPECT_EQ(frame->GetFolderChangeCount(), 1);
  // The change restarted the count.
  ASSERT_TRUE(kwtest::WaitFor([&] { return frame->GetProjectSize() > 3.9f; }));
  // And the watch was armed again.
  EXPECT_TRUE(frame->FolderWatch().IsRunning());
}

TEST_F(MainFrame, AutoSaveTimerAndThemes) {
  KW_REQUIRE_DISPLAY();
  CShellPreferences prefs;
  prefs.dockingPaneTheme = 2;
  Open(prefs);
  // The preference value 2 maps to docking theme 5, and it is the mapped number that closing
  // stores as LastTheme.
  EXPECT_EQ(frame->GetTheme().dockingTheme, 5);
  EXPECT_EQ(frame->SetAutoSaveTimer(0), 0);
  EXPECT_FALSE(frame->IsAutoSaveTimerRunning());
  // The return value is the timer's id, not the interval of 15; 0 means that no timer runs.
  EXPECT_EQ(frame->SetAutoSaveTimer(15), 5);
  EXPECT_TRUE(frame->IsAutoSaveTimerRunning());
  int saves = 0;
  frame->GetHooks().autoSave = [&] { ++saves; };
  // This timer is never started. It lends its id, 5, to a tick sent by hand, so the test need not
  // wait for the real one.
  wxTimer timer(frame, 5);
  wxTimerEvent tick(timer);
  frame->GetEventHandler()->ProcessEvent(tick);
  EXPECT_EQ(saves, 1);
  Close();
  EXPECT_EQ(platform::profile::GetInt("Themes", "LastTheme", 0), 5);
}

// Writes out/shell-mainframe.png for review; not a check of its own.
TEST_F(MainFrame, ScreenshotForReview) {
  KW_REQUIRE_DISPLAY();
  const std::string root = Dir() + "/Project/CD_Root";
  fs::create_directories(root);
  std::ofstream(root + "/a.bin", std::ios::binary) << std::string(5 << 20, 'x');
  Open();
  frame->SetTitle("Demo - Kivra Workshop 6.0");
  frame->RebuildPageTabs({"Home", "Products", "Gallery", "Contact"}, 0);
  frame->GetHooks().primaryObjectRect = [](int& l, int& t, int& w, int& h) {
    l = 40, t = 32, w = 200, h = 150;
    return true;
  };
  frame->SetProjectBaseFolder(root);
  frame->RestartWorkerThreads();
  ASSERT_TRUE(kwtest::WaitFor([&] { return frame->GetProjectSize() > 4.9f; }));
  frame->UpdateStatusPanes();
  // The picture is copied from the screen, so a window lying over the frame would appear in it.
  frame->Raise();
  kwtest::WaitFor([] { return false; }, std::chrono::milliseconds(300));
  const wxRect r = frame->GetScreenRect();
  wxBitmap shot(r.width, r.height, 24);
  {
    // The inner block ends the memory DC before the bitmap is saved: a bitmap should not be used
    // elsewhere while a DC has it selected.
    wxScreenDC screen;
    wxMemoryDC mem(shot);
    mem.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
  }
  const std::string out = fs::path(KW_APP_DIR).parent_path().string() + "/shell-mainframe.png";
  EXPECT_TRUE(shot.SaveFile(out, wxBITMAP_TYPE_PNG));
}

TEST_F(MainFrame, PluginAndLayoutPlacesOfTheMenusAreFilled) {
  KW_REQUIRE_DISPLAY();
  // The entries are made when a menu first needs them, once: not while the frame is made.
  int made = 0;
  // The source has to be in place before Open. The counter then tells when, and how often, it is
  // asked.
  SetPluginMenuEntriesSource([&made] {
    ++made;
    return std::vector<CPluginMenuEntry>{{20300, "Slider", wxBitmap()},
                                         {20301, "Gauge", wxBitmap()}};
  });
  Open();
  EXPECT_EQ(made, 0);
  // The page's context menu has them too.
  std::unique_ptr<wxMenu> context(BuildContextMenu(0));
  wxMenuBar* bar = frame->FilledMenuBar();
  // The context menu and the menu bar have both been filled by now, yet the source ran once: the
  // second use took the entries already made.
  EXPECT_EQ(made, 1);
  // Empties the shared entries for later tests. Menus that are already built keep their items, as
  // the loop below confirms.
  SetPluginMenuEntries({});
  for (auto [id, label] : {std::pair{20300, "Slider"}, std::pair{20301, "Gauge"}}) {
    wxMenuItem* item = bar->FindItem(ToWxId(id));
    ASSERT_NE(item, nullptr) << label;
    EXPECT_EQ(item->GetItemLabelText(), label);
    EXPECT_NE(context->FindItem(ToWxId(id)), nullptr) << label;
  }
  for (int id : {cmd::kLayoutDefault, cmd::kLayoutV3, cmd::kLayoutV4, cmd::kLayoutV5,
                 cmd::kSaveLayout, cmd::kRemoveLayout})
    EXPECT_NE(bar->FindItem(ToWxId(id)), nullptr) << id;
}

TEST_F(MainFrame, PaneRefreshNeedsAPageAndIsDroppedWhileOneRuns) {
  KW_REQUIRE_DISPLAY();
  Open();
  // Queues the event as a worker would. wxQueueEvent takes ownership of it, so it must be on the
  // heap and is not deleted here.
  auto post = [&](void* page, int mode) {
    auto* event = new wxThreadEvent(KW_EVT_REFRESH_PANES);
    event->SetPayload<void*>(page);
    event->SetInt(mode);
    wxQueueEvent(frame, event);
  };
  std::vector<int> modes;
  frame->GetHooks().refreshPanes = [&](void* page, int mode) {
    modes.push_back(mode);
    // One that arrives while panes refresh (they may pump messages) is dropped.
    wxThreadEvent nested(KW_EVT_REFRESH_PANES);
    nested.SetPayload<void*>(page);
    nested.SetInt(9);
    // Handled at once, inside the refresh that is still running. Accepting it would call this hook
    // again and add another mode to the list.
    frame->ProcessWindowEvent(nested);
  };
  int page = 0;
  post(nullptr, 0);
  post(&page, 1);
  post(&page, 2);
  ASSERT_TRUE(kwtest::WaitFor([&] { return modes.size() >= 2; }));
  // Mode 0 is missing because its page was null, and 9 because it was nested. The two queued
  // requests do not overlap, so both run.
  EXPECT_EQ(modes, (std::vector<int>{1, 2}));
}

TEST_F(MainFrame, ABurstOfPaneRefreshesForOnePageAndModeRunsOnceAfterIt) {
  KW_REQUIRE_DISPLAY();
  Open();
  std::vector<std::pair<void*, int>> runs;
  frame->GetHooks().refreshPanes = [&](void* page, int mode) { runs.push_back({page, mode}); };
  int one = 0, two = 0;
  // As Select All asks, once for each object, with another page's and another mode's between.
  for (int i = 0; i < 20; ++i) frame->QueuePaneRefresh(&one, 0);
  frame->QueuePaneRefresh(&two, 0);
  frame->QueuePaneRefresh(&one, 2);
  // Equal to the first request, which is still waiting, so it adds no run even though others were
  // queued in between.
  frame->QueuePaneRefresh(&one, 0);
  ASSERT_TRUE(kwtest::WaitFor([&] { return runs.size() >= 3; }));
  kwtest::WaitFor([] { return !wxTheApp->HasPendingEvents(); }, std::chrono::milliseconds(200));
  // 23 requests become 3 runs, in the order in which each pair of page and mode was first asked
  // for.
  EXPECT_EQ(runs, (std::vector<std::pair<void*, int>>{{&one, 0}, {&two, 0}, {&one, 2}}));
  // Once it has run, the next change refreshes again.
  frame->QueuePaneRefresh(&one, 0);
  // Shows that a request is forgotten once it has run; otherwise this repeat would be taken for a
  // duplicate and never arrive.
  ASSERT_TRUE(kwtest::WaitFor([&] { return runs.size() == 4; }));
  EXPECT_EQ(runs.back(), (std::pair<void*, int>{&one, 0}));
}

}  // namespace
