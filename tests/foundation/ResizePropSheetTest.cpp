#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "foundation/ResizePropSheet.h"
#include "platform/profile/Profile.h"
#include "tests/common/GuiTest.h"
#include "tests/common/OnScreen.h"

namespace {

TEST(PlacementText, RoundTripAndDamagedText) {
  wxRect rect;
  bool maximized = true;
  ASSERT_TRUE(ParsePlacement(FormatPlacement(wxRect(10, -20, 300, 200), false), &rect, &maximized));
  EXPECT_EQ(rect, wxRect(10, -20, 300, 200));
  EXPECT_FALSE(maximized);
  EXPECT_FALSE(ParsePlacement("", &rect, &maximized));
  EXPECT_FALSE(ParsePlacement("1,2,three", &rect, &maximized));
}

template <class Sheet>
void AddPages(Sheet& sheet, int count) {
  for (int i = 0; i < count; ++i)
    sheet.GetBookCtrl()->AddPage(new wxPanel(sheet.GetBookCtrl()), wxString::Format("Page %d", i + 1));
}

// Runs the sheet modally while work() plays the user; a stuck sheet is ended after a while.
template <class Sheet>
int RunModal(Sheet& sheet, std::function<void()> work) {
  wxTimer guard;
  guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { sheet.EndModal(wxID_ABORT); });
  guard.StartOnce(15000);
  // Under a window manager the sheet's place is known only once it has placed it.
  sheet.CallAfter([&sheet, work] {
    EXPECT_TRUE(kwtest::WaitUntilOnScreen(&sheet));
    work();
  });
  return sheet.ShowModal();
}

void ClickOk(wxDialog& sheet) {
  wxWindow* ok = sheet.FindWindow(wxID_OK);
  ASSERT_NE(ok, nullptr);
  ASSERT_TRUE(kwtest::WaitFor([&] { return ok->IsShownOnScreen(); }));
  bool clicked = false;
  ok->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) {
    clicked = true;
    e.Skip();
  });
  wxUIActionSimulator sim;
  // A sheet just given a new place may still be on its way there, and a click can be lost
  // while other programs start on the shared display: aim until the pointer is over the
  // button, and click again when the first click did not arrive.
  for (int attempt = 0; attempt < 3 && !clicked; ++attempt) {
    ASSERT_TRUE(kwtest::WaitFor([&] {
      sim.MouseMove(ok->ClientToScreen(wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2)));
      wxPoint at;
      return wxFindWindowAtPointer(at) == ok;
    }));
    sim.MouseClick();
    kwtest::WaitFor([&] { return clicked; }, std::chrono::seconds(2));
  }
  EXPECT_TRUE(clicked);
}

TEST(UiResizePropSheet, ReopensAtItsSavedSizeAndReportsTheLastPage) {
  KW_REQUIRE_DISPLAY();
  const std::string name = "PlacementTest" + std::to_string(wxGetProcessId());
  const wxRect chosen(700, 300, 520, 410);
  {
    CQXResizePropSheet sheet("Properties", nullptr);
    sheet.m_strPlacementName = name;
    AddPages(sheet, 3);
    sheet.CreateSheetButtons(wxOK | wxCANCEL | wxAPPLY);
    const int result = RunModal(sheet, [&] {
      EXPECT_EQ(sheet.FindWindow(wxID_APPLY)->GetLabel(), "Apply");
      EXPECT_NE(sheet.GetRect(), chosen);  // nothing stored yet: the default placement
      EXPECT_TRUE(kwtest::PlaceOnScreen(&sheet, chosen));
      sheet.GetBookCtrl()->ChangeSelection(2);
      ClickOk(sheet);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(sheet.m_nLastActivePage, 2);
  }
  {
    CQXResizePropSheet sheet("Properties", nullptr);
    sheet.m_strPlacementName = name;
    AddPages(sheet, 3);
    sheet.CreateSheetButtons();
    wxRect reopened;
    RunModal(sheet, [&] {
      // The toolkit hears of the place the window manager gave from the server some time after
      // the sheet is on the screen (a slow build sees that).
      (void)kwtest::WaitFor([&] { return sheet.GetRect() == chosen; });
      reopened = sheet.GetRect();
      sheet.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(reopened, chosen);
    EXPECT_EQ(sheet.m_nLastActivePage, 0);
  }
}

TEST(UiBitmapPropertySheet, KeepsSizeAndPositionInItsSection) {
  KW_REQUIRE_DISPLAY();
  const std::string section = "BitmapSheet" + std::to_string(wxGetProcessId());
  int activePage = 7;  // beyond the last page: the sheet starts on the first
  wxBitmap strip(26, 16);
  wxRect first;
  {
    CBitmapPropertySheet sheet("Settings", nullptr);
    sheet.SetProfileSection(section);
    sheet.SetTabBitmap(strip);
    sheet.m_pActivePage = &activePage;
    sheet.m_bResizable = true;
    AddPages(sheet, 2);
    sheet.CreateSheetButtons(wxOK | wxCANCEL);
    RunModal(sheet, [&] {
      EXPECT_EQ(sheet.GetBookCtrl()->GetSelection(), 0);
      first = sheet.GetRect();
      sheet.SetSize(wxRect(650, 250, 480, 380));
      sheet.GetBookCtrl()->ChangeSelection(1);
      ClickOk(sheet);
    });
  }
  EXPECT_EQ(activePage, 1);
  EXPECT_EQ(platform::profile::GetInt(section, "Width", 0), 480);
  EXPECT_EQ(platform::profile::GetInt(section, "x", -1), 650);
  {
    CBitmapPropertySheet sheet("Settings", nullptr);
    sheet.SetProfileSection(section);
    sheet.m_pActivePage = &activePage;
    AddPages(sheet, 2);
    sheet.CreateSheetButtons(wxOK | wxCANCEL);
    wxRect reopened;
    int page = -1;
    RunModal(sheet, [&] {
      kwtest::WaitFor([&] { return sheet.GetRect() == wxRect(650, 250, 480, 380); });
      reopened = sheet.GetRect();
      page = sheet.GetBookCtrl()->GetSelection();
      sheet.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(reopened, wxRect(650, 250, 480, 380));
    EXPECT_EQ(page, 1);
  }
}

// Every first opening is centred on the frame the dialog belongs to, also when its parent is a
// control at the frame's edge (a pane's row), and a damaged stored placement leaves it there.
TEST(UiDialogPlacement, FirstOpeningsAreCentredOnTheOwningFrame) {
  KW_REQUIRE_DISPLAY();
  const std::string tag = std::to_string(wxGetProcessId());
  platform::profile::RememberString("Damaged" + tag, "WindowPlacement", "10,20,oops");
  // Wider than the test column: the frame ends at the display's right, clear of other windows.
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(kwtest::UiWindowLeft() - 400, 90),
                            wxSize(900, 600));
  auto* edge = new wxPanel(frame, wxID_ANY, wxPoint(860, 560), wxSize(40, 40));
  ASSERT_TRUE(kwtest::ShowOnScreen(frame));
  const wxRect owner = frame->GetScreenRect();
  // A window manager's frame around the sheet, which the toolkit learns only once it is
  // mapped, may move its centre by up to half the frame's title bar.
  const int slack = kwtest::HaveWindowManager() ? 16 : 2;
  const auto centredOnOwner = [&](const wxRect& r) {
    const wxPoint mid(r.x + r.width / 2, r.y + r.height / 2);
    const wxPoint want(owner.x + owner.width / 2, owner.y + owner.height / 2);
    return std::abs(mid.x - want.x) <= slack && std::abs(mid.y - want.y) <= slack;
  };
  {
    CQXResizePropSheet sheet("Properties", edge);
    sheet.m_strPlacementName = "Unstored" + tag;
    AddPages(sheet, 2);
    sheet.CreateSheetButtons();
    wxRect shown;
    RunModal(sheet, [&] {
      shown = sheet.GetScreenRect();
      sheet.EndModal(wxID_CANCEL);
    });
    EXPECT_TRUE(centredOnOwner(shown)) << shown.x << "," << shown.y << " in " << owner.x << "," << owner.y;
  }
  {
    CBitmapPropertySheet sheet("Settings", edge);
    sheet.SetProfileSection("UnstoredBitmap" + tag);
    AddPages(sheet, 2);
    sheet.CreateSheetButtons(wxOK | wxCANCEL);
    wxRect shown;
    RunModal(sheet, [&] {
      shown = sheet.GetScreenRect();
      sheet.EndModal(wxID_CANCEL);
    });
    EXPECT_TRUE(centredOnOwner(shown)) << shown.x << "," << shown.y;
  }
  for (const std::string section : {"Unstored" + tag, "Damaged" + tag}) {
    wxDialog dlg(edge, wxID_ANY, "Plain", wxDefaultPosition, wxSize(300, 200));
    RestoreDialogPlacement(dlg, section);
    EXPECT_TRUE(centredOnOwner(dlg.GetRect())) << section;
  }
  frame->Destroy();
}

// A window manager that puts a new frame elsewhere right after it is shown is undone.
TEST(UiDialogPlacement, TheFramesFirstPlacementByTheManagerIsUndone) {
  KW_REQUIRE_DISPLAY();
  // The hold lives as long as its window, which is destroyed after the test's scope.
  struct CHeldFrame : wxFrame {
    using wxFrame::wxFrame;
    CPositionHold hold;
  };
  auto* frame = new CHeldFrame(nullptr, wxID_ANY, "Placed", wxDefaultPosition, wxSize(500, 300));
  const wxPoint wanted(kwtest::UiWindowLeft(), 170);
  frame->Move(wanted);
  frame->hold.Start(*frame);
  frame->Show();
  ASSERT_TRUE(kwtest::WaitFor([&] { return frame->IsShownOnScreen(); }));
  frame->Move(0, 0);  // as openbox does with a main window
  EXPECT_TRUE(kwtest::WaitFor([&] { return frame->GetPosition() == wanted; }))
      << frame->GetPosition().x << "," << frame->GetPosition().y;
  frame->Destroy();
}

// A sheet is held at its size too: under a slow build openbox maps it at the screen's corner at
// its smallest, before the size asked for has reached the server.
TEST(UiDialogPlacement, ASheetMappedElsewhereAndSmallerGetsItsPlaceAndSizeBack) {
  KW_REQUIRE_DISPLAY();
  // The hold lives as long as its window, which is destroyed after the test's scope.
  struct CHeldFrame : wxFrame {
    using wxFrame::wxFrame;
    CPositionHold hold;
  };
  auto* frame = new CHeldFrame(nullptr, wxID_ANY, "Held", wxDefaultPosition, wxSize(500, 300));
  const wxRect wanted(kwtest::UiWindowLeft(), 170, 480, 320);
  frame->SetSize(wanted);
  frame->hold.Start(*frame, true);
  frame->Show();
  ASSERT_TRUE(kwtest::WaitFor([&] { return frame->IsShownOnScreen(); }));
  frame->SetSize(wxRect(0, 0, 210, 120));  // as the manager does
  EXPECT_TRUE(kwtest::WaitFor([&] { return frame->GetRect() == wanted; }))
      << frame->GetRect().x << "," << frame->GetRect().y << " " << frame->GetRect().width << "x"
      << frame->GetRect().height;
  frame->Destroy();
}

}  // namespace
