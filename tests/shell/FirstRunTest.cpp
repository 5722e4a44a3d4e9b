// What a new user meets in the running program: the Welcome screen, an untitled project that
// Save saves, the keys of the design view and the tool tips.
#include <gtest/gtest.h>
#include <wx/aui/auibar.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "document/DesignDoc.h"
#include "document/NewProjectServices.h"
#include "objects/DesignObjectFactory.h"
#include "platform/framework/Prompt.h"
#include "shell/CommandIds.h"
#include "shell/DesignView.h"
#include "shell/ProjectSaveAs.h"
#include "shell/ShellEvents.h"
#include "shell/WelcomeDlg.h"
#include "tests/common/DialogGeometry.h"
#include "tests/shell/ProjectFixture.h"
#include "tests/shell/ScreenGrab.h"
#include "tests/shell/ShellFixture.h"
#include "tests/common/OnScreen.h"

namespace fs = std::filesystem;
using platform::MessageAnswer;

namespace {

CWelcomeDlg* ShownWelcome() {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* dlg = dynamic_cast<CWelcomeDlg*>(w); dlg && dlg->IsModal() && dlg->IsShownOnScreen())
      return dlg;
  return nullptr;
}

// WCAG contrast ratio of two colours.
double Contrast(uint32_t a, uint32_t b) {
  auto luminance = [](uint32_t rgb) {
    auto channel = [](uint32_t c) {
      const double v = c / 255.0;
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) +
           0.0722 * channel(rgb & 0xFF);
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

uint32_t PixelOf(const wxImage& image, int x, int y) {
  return (uint32_t(image.GetRed(x, y)) << 16) | (uint32_t(image.GetGreen(x, y)) << 8) |
         image.GetBlue(x, y);
}

// New-project services installed before the start keep the shell's own Welcome screen; their
// location dialog answers what the test chose.
struct SFirstRunServices : CNewProjectServices {
  std::optional<std::string> chosen;  // the project file the location dialog answers
  int asked = 0;
  bool RunImportProjectDlg(const std::string&, bool, std::string& name,
                           std::string& parentFolder) override {
    ++asked;
    if (!chosen) return false;
    const fs::path file(*chosen);
    name = file.stem().string();
    parentFolder = file.parent_path().parent_path().string();
    return true;
  }
};

class UiFirstRun : public kwtest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    if (!kwtest::HaveDisplay()) GTEST_SKIP() << "needs a display";
  }
  void TearDown() override {
    SetProjectFileChooser(nullptr);
    ShellFixture::TearDown();
  }
  CDesignDoc& Doc() { return *shell.GetDocument(); }

  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
};

// Started without a project: the real Welcome screen is usable, Escape ends it with Create and
// the program stays; the untitled project is saved through Save As, also from the close
// question, which names it.
TEST_F(UiFirstRun, WelcomeEscapeKeepsTheProgramAndSaveAsksForTheUntitledProjectsFile) {
  // The dialog runs modally inside the start-up action: a timer looks at it and presses
  // Escape on the real keyboard once it is on the screen.
  SFirstRunServices services;
  SetNewProjectServices(&services);
  struct SRemove {
    ~SRemove() { SetNewProjectServices(nullptr); }
  } remove;
  ::testing::AssertionResult usable = ::testing::AssertionFailure() << "not shown";
  bool pictureSized = false, escaped = false;
  int ticks = 0;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    CWelcomeDlg* welcome = ShownWelcome();
    if (!welcome || ++ticks < 5) return;
    if (!escaped) {
      usable = kwtest::IsUsableTopLevel(*welcome);
      pictureSized = welcome->GetClientSize() == wxSize(welcome->GetBackground().GetWidth(),
                                                        welcome->GetBackground().GetHeight());
    }
    // The key goes out only while the Welcome screen has the focus, so that it never lands in
    // a window of a test running beside this one; again later while it is still open.
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus || wxGetTopLevelParent(focus) != welcome) {
      welcome->Raise();
      welcome->SetFocus();
      return;
    }
    if (escaped && ticks % 10 != 5) return;
    escaped = true;
    wxUIActionSimulator().Char(WXK_ESCAPE);
  });
  timer.Start(30);
  ASSERT_TRUE(shell.Start({}));
  CMainFrame* frame = shell.GetFrame();
  ASSERT_TRUE(kwtest::WaitFor([&] { return escaped && ShownWelcome() == nullptr; },
                              std::chrono::seconds(10)));
  timer.Stop();
  EXPECT_TRUE(usable);
  EXPECT_TRUE(pictureSized);
  kwtest::WaitFor([] { return false; }, std::chrono::milliseconds(150));
  ASSERT_NE(g_pMainFrame, nullptr) << "Escape ended the program";
  EXPECT_EQ(Doc().GetPathName(), "");

  Doc().AddPage();
  Doc().SetModifiedFlag();
  std::optional<std::string>& chosen = services.chosen;
  int& asked = services.asked;
  // The close question names the project; Yes with a cancelled Save As keeps everything.
  prompt.answers = {MessageAnswer::Yes};
  EXPECT_FALSE(frame->Close());
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, "Save changes to Untitled?");
  EXPECT_EQ(asked, 1);
  EXPECT_NE(g_pMainFrame, nullptr);
  EXPECT_TRUE(Doc().IsModified());

  // Save is Save As for it.
  chosen = Dir() + "/Mine/Mine.kw6";
  frame->Router().Dispatch(cmd::kFileSave);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(fs::exists(*chosen));
  EXPECT_EQ(Doc().GetPathName(), *chosen);
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_EQ(frame->GetTitle(), "Mine.kw6 - Kivra Workshop 6.0");
}

// The design view takes the keys whenever the frame has them: after a page tab's click the
// arrows nudge, and Tab selects the next object.
TEST_F(UiFirstRun, ArrowsAndTabReachTheDesignViewWithoutAClickOnThePage) {
  const std::string project = kwtest::WriteDemoProject(Dir());
  ASSERT_TRUE(shell.Start({project}));
  CMainFrame* frame = shell.GetFrame();
  ASSERT_TRUE(kwtest::WaitFor([&] { return Doc().GetPathName() == project; }));
  frame->Move(280, 360);
  CKivraMenuPage& page = *Doc().GetCurrentPage();
  for (const char* name : {"A", "B"}) {
    auto o = CreateObjectOfType(DOT_HOTSPOT);
    o->Name = name;
    o->Left = 20, o->Top = 20, o->Right = 80, o->Bottom = 60;
    page.Objects.push_back(std::move(o));
  }
  CKivraBaseObject* a = page.FindObjectByName("A");
  CKivraBaseObject* b = page.FindObjectByName("B");
  Doc().SetPrimarySelection("A", -1);
  frame->Raise();
  ASSERT_TRUE(kwtest::WaitFor([&] { return frame->IsActive(); }));
  // A page tab's click focuses the frame.
  auto* chosen = new wxThreadEvent(KW_EVT_PAGE_CHOSEN);
  chosen->SetInt(0);
  wxQueueEvent(frame, chosen);
  ASSERT_TRUE(kwtest::WaitFor([] { return wxWindow::FindFocus() == g_pDesignView; }))
      << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName() : wxString("none"));

  wxUIActionSimulator sim;
  sim.Char(WXK_RIGHT);
  EXPECT_TRUE(kwtest::WaitFor([&] { return a->Left == 21; })) << a->Left;
  sim.Char(WXK_TAB);
  EXPECT_TRUE(kwtest::WaitFor([&] { return page.IsObjectSelected(b) && !page.IsObjectSelected(a); }));
  sim.Char(WXK_TAB, wxMOD_SHIFT);
  EXPECT_TRUE(kwtest::WaitFor([&] { return page.IsObjectSelected(a); }));
}

// A toolbar button's tip: the box and its text far enough apart to be read.
TEST_F(UiFirstRun, ToolbarTipsAreReadable) {
  const std::string project = kwtest::WriteDemoProject(Dir());
  ASSERT_TRUE(shell.Start({project}));
  CMainFrame* frame = shell.GetFrame();
  ASSERT_TRUE(kwtest::WaitFor([&] { return Doc().GetPathName() == project; }));
  ASSERT_TRUE(kwtest::MoveOnScreen(frame, wxPoint(280, 360)));
  wxAuiToolBar* bar = nullptr;
  std::function<void(wxWindow*)> find = [&](wxWindow* w) {
    for (wxWindow* c : w->GetChildren()) {
      if (!bar) bar = dynamic_cast<wxAuiToolBar*>(c);
      if (!bar) find(c);
    }
  };
  find(frame);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(kwtest::WaitFor([&] { return bar->IsShownOnScreen(); }));
  const wxRect tool = bar->GetToolRect(bar->FindToolByIndex(0)->GetId());
  const wxPoint at = bar->ClientToScreen(tool.GetPosition() + wxSize(tool.width / 2, tool.height / 2));
  // The tip appears below and right of the pointer.
  const wxRect area(at.x - 40, at.y + 4, 320, 60);
  wxUIActionSimulator sim;
  sim.MouseMove(at.x - 200, at.y + 200);
  kwtest::WaitFor([] { return false; }, std::chrono::milliseconds(100));
  const wxImage before = kwtest::GrabScreen(area);
  sim.MouseMove(at);
  sim.MouseMove(at + wxPoint(1, 0));
  wxImage tip;
  // The changed pixels are the tip's box and text. A window of a test running beside this one
  // can pass through the area for a moment: the check waits for a grab that shows the tip.
  std::map<uint32_t, int> changed;
  uint32_t box = 0;
  double best = 1.0;
  bool appeared = false;
  kwtest::WaitFor(
      [&] {
        tip = kwtest::GrabScreen(area);
        changed.clear();
        if (!tip.IsOk() || !before.IsOk()) return false;
        for (int y = 0; y < tip.GetHeight(); ++y)
          for (int x = 0; x < tip.GetWidth(); ++x)
            if (PixelOf(tip, x, y) != PixelOf(before, x, y)) ++changed[PixelOf(tip, x, y)];
        int total = 0;
        for (const auto& [c, n] : changed) total += n;
        if (total <= 300) return false;
        appeared = true;
        int most = 0;
        for (const auto& [c, n] : changed)
          if (n > most) most = n, box = c;
        best = 1.0;
        for (const auto& [c, n] : changed)
          if (n >= 5) best = std::max(best, Contrast(box, c));
        return best >= 4.5;
      },
      std::chrono::seconds(5));
  ASSERT_TRUE(appeared) << "no tip appeared";
  EXPECT_GE(best, 4.5) << "box " << std::hex << box;
}

}  // namespace
