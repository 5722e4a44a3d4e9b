// The background music page's track list under a real pointer: its right-click menu adds
// tracks through the file picker and deletes the selected ones (greyed without a selection), and
// a dragged row lands where it is dropped, the mouse capture given back. A toolkit assertion
// (an item id beyond the toolkit's range, a second capture) fails the test.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/uiaction.h>

#include <filesystem>

#include "settings/project/ProjectSheets.h"
#include "settings/project/SettingsPages.h"
#include "tests/common/GuiTest.h"
#include "tests/common/PopupMenuChooser.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;
using kwtest::WaitFor;

namespace kwtest {
namespace {

constexpr int kAddItems = 33179, kDeleteItems = 33178;

class UiAudioTrackList : public DesignDocTest {
 protected:
  void SetUp() override {
    KW_REQUIRE_DISPLAY();
    DesignDocTest::SetUp();
    if (HasFatalFailure()) return;
    MakePages("A");
    SaveAndOpenProject();
    saved = ProjectSheetHooks();
    ProjectSheetHooks().chooseFiles = [this](wxWindow*, const std::string&, const std::string&,
                                             bool, std::vector<std::string>& paths) {
      ++pickerCalls;
      paths = picked;
      return !picked.empty();
    };
    ProjectSheetHooks().measureSound = nullptr;
    copies = std::make_unique<CResourceCopyLog>(*doc);
    frame = new wxFrame(nullptr, wxID_ANY, "Background Music", wxPoint(UiWindowLeft(), 40),
                        wxSize(460, 460));
    music = new CProjPropBGAudioPg(frame, *copies);
    music->m_tracks = {"Kivra\\Audio\\one.ogg", "Kivra\\Audio\\two.ogg", "Kivra\\Audio\\three.ogg"};
    music->ShowValues();
    frame->Show();
    frame->Raise();
    ASSERT_TRUE(WaitFor([&] { return music->m_list->IsShownOnScreen(); }));
    // A window manager places the frame once it is mapped, then activates it.
    ASSERT_TRUE(WaitFor([&] { return frame->IsActive(); }));
  }
  void TearDown() override {
    wxUIActionSimulator().MouseUp();
    if (frame) frame->Destroy();
    WaitFor([] { return wxTopLevelWindows.empty(); });
    ProjectSheetHooks() = saved;
    DesignDocTest::TearDown();
  }
  wxPoint RowCentre(int row) const {
    wxRect r;
    music->m_list->GetItemRect(row, r);
    return music->m_list->ClientToScreen(wxPoint(r.x + 40, r.y + r.height / 2));
  }
  static bool PointAt(const wxPoint& at) {
    wxUIActionSimulator().MouseMove(at);
    return WaitFor([&] { return wxGetMousePosition() == at; });
  }
  // Right-clicks at the screen point and chooses command (0: closes the menu).
  bool RightClickAndChoose(const wxPoint& at, int command) {
    CPopupMenuChooser chooser(command);
    if (!PointAt(at)) return false;
    wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
    if (!WaitFor([&] { return chooser.closed; })) return false;
    shown = chooser.items;
    return command == 0 || chooser.chose;
  }

  CProjectSheetHooks saved;
  std::vector<std::string> picked;
  int pickerCalls = 0;
  std::unique_ptr<CResourceCopyLog> copies;
  wxFrame* frame = nullptr;
  CProjPropBGAudioPg* music = nullptr;
  std::vector<SPopupItem> shown;
};

TEST_F(UiAudioTrackList, TheMenuAddsTracksAndDeletesTheSelectedOnes) {
  // On a row: the click selects it and both commands can run.
  ASSERT_TRUE(RightClickAndChoose(RowCentre(1), kDeleteItems));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].command, kAddItems);
  EXPECT_EQ(shown[1].command, kDeleteItems);
  EXPECT_TRUE(shown[1].enabled);
  EXPECT_TRUE(WaitFor([&] { return music->m_tracks.size() == 2; }));
  EXPECT_EQ(music->m_tracks,
            (std::vector<std::string>{"Kivra\\Audio\\one.ogg", "Kivra\\Audio\\three.ogg"}));
  EXPECT_EQ(music->m_list->GetItemCount(), 2);

  // Add goes through the picker and copies the file into the project.
  const fs::path outside = fs::path(projects.Path()) / "outside";
  fs::create_directories(outside);
  picked = {(outside / "four.ogg").string()};
  WriteFile(picked[0], "sound");
  ASSERT_TRUE(RightClickAndChoose(RowCentre(0), kAddItems));
  EXPECT_TRUE(WaitFor([&] { return music->m_tracks.size() == 3; }));
  EXPECT_EQ(pickerCalls, 1);
  ASSERT_EQ(music->m_tracks.size(), 3u);
  EXPECT_EQ(music->m_tracks.back(), "Kivra\\Audio\\four.ogg");
  EXPECT_TRUE(fs::exists(doc->m_projectResources.GetAbsolutePath(music->m_tracks.back())));

  // Without a selection Delete is greyed.
  music->SelectOnly({});
  music->UpdateButtons();
  const wxRect list = music->m_list->GetScreenRect();
  ASSERT_TRUE(RightClickAndChoose(wxPoint(list.x + 60, list.GetBottom() - 12), 0));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0].enabled);
  EXPECT_FALSE(shown[1].enabled);
  EXPECT_EQ(music->m_tracks.size(), 3u);
}

TEST_F(UiAudioTrackList, ADraggedRowLandsWhereItIsDroppedAndEscapeDropsNothing) {
  const auto drag = [&](int from, int to) {
    ASSERT_TRUE(PointAt(RowCentre(from)));
    wxUIActionSimulator().MouseDown();
    const wxPoint a = RowCentre(from), b = RowCentre(to);
    for (int step = 1; step <= 8; ++step)
      ASSERT_TRUE(PointAt(a + wxPoint(0, (b.y - a.y) * step / 8)));
    ASSERT_TRUE(WaitFor([&] { return wxWindow::GetCapture() == music; }));
  };
  drag(0, 2);
  wxUIActionSimulator().MouseUp();
  ASSERT_TRUE(WaitFor([&] { return music->m_tracks.front() == "Kivra\\Audio\\two.ogg"; }))
      << music->m_tracks.front();
  EXPECT_EQ(music->m_tracks, (std::vector<std::string>{"Kivra\\Audio\\two.ogg",
                                                       "Kivra\\Audio\\three.ogg",
                                                       "Kivra\\Audio\\one.ogg"}));
  EXPECT_EQ(wxWindow::GetCapture(), nullptr);

  drag(2, 0);
  wxUIActionSimulator().Char(WXK_ESCAPE);
  ASSERT_TRUE(WaitFor([] { return wxWindow::GetCapture() == nullptr; }));
  wxUIActionSimulator().MouseUp();
  ASSERT_TRUE(WaitFor([] { return !wxGetMouseState().LeftIsDown(); }));
  // The release the server reported is in the queue: it reaches the page.
  for (int i = 0; i < 3; ++i) wxTheApp->Yield(true);
  EXPECT_EQ(music->m_tracks.back(), "Kivra\\Audio\\one.ogg");
}

}  // namespace
}  // namespace kwtest
