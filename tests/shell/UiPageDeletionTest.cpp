// Deleting many pages at once in the running frame, as Organize Pages does: the "Working" window
// is drawn while the pages go, and a click on its Cancel stops the deletion with the pages not
// yet deleted in place and one undo step that brings back exactly those that went.
#include <gtest/gtest.h>
#include <wx/gauge.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <string>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "foundation/ProgressDialog.h"
#include "shell/MainFrame.h"
#include "shell/PageDialogs.h"
#include "tests/common/GuiTest.h"
#include "tests/shell/ScreenGrab.h"
#include "tests/shell/ShellFixture.h"

namespace {

// True when the gauge on screen shows a filled part: the toolkit draws it in a strong colour
// over the grey of its trough.
bool ShowsFill(wxGauge* gauge) {
  const wxImage img = kwtest::GrabScreen(wxRect(gauge->GetScreenPosition(), gauge->GetSize()));
  if (!img.IsOk()) return false;
  int coloured = 0;
  for (int y = 0; y < img.GetHeight(); ++y)
    for (int x = 0; x < img.GetWidth(); ++x) {
      const int r = img.GetRed(x, y), g = img.GetGreen(x, y), b = img.GetBlue(x, y);
      if (std::max({r, g, b}) - std::min({r, g, b}) > 60) ++coloured;
    }
  return coloured > 20;
}

class UiPageDeletion : public kwtest::DemoProjectShellFixture {
 protected:
  void TearDown() override {
    CProgressDialog::s_afterPump = nullptr;
    kwtest::DemoProjectShellFixture::TearDown();
  }
  std::string Names() {
    std::string names;
    for (int i = 0; i < Doc().GetPageCount(); ++i) names += Doc().GetPage(i)->Name + " ";
    return names;
  }
};

TEST_F(UiPageDeletion, WindowIsDrawnAndItsCancelStopsTheDeletion) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  CDesignDoc& doc = Doc();
  const int demo = doc.GetPageCount();
  constexpr int kAdded = 120;
  for (int i = 0; i < kAdded; ++i) {
    auto page = std::make_unique<CKivraMenuPage>();
    page->Name = "P" + std::to_string(1000 + i);
    ASSERT_TRUE(doc.AppendImportedPage(page));
  }
  doc.RefreshPageTabs();
  doc.SetUndoLevels(0);
  doc.SetUndoLevels(50);
  const std::string all = Names();

  COrganizePagesList list(doc);
  for (int i = demo + kAdded - 1; i >= demo; --i) ASSERT_TRUE(list.Remove(i));

  bool drawn = false, clicked = false;
  wxUIActionSimulator sim;
  CProgressDialog::s_afterPump = [&](CProgressDialog& dlg) {
    if (dlg.GetTitle() != "Deleting Pages") return;
    // A slower machine: the deletion outlasts the click until the click has come.
    if (clicked) {
      if (!dlg.m_nCancel) wxMilliSleep(10);
      return;
    }
    wxMilliSleep(2);
    auto* gauge = dynamic_cast<wxGauge*>(dlg.FindWindow(CProgressDialog::IDC_PROGRESS));
    wxWindow* cancel = dlg.FindWindow(wxID_CANCEL);
    if (dlg.GetPos() < kAdded / 4 || !gauge || !cancel) return;
    if (!kwtest::ShowsText(dlg.FindWindow(CProgressDialog::IDC_MAIN_TEXT)) ||
        !kwtest::ShowsText(dlg.FindWindow(CProgressDialog::IDC_DETAIL_TEXT)) || !ShowsFill(gauge))
      return;
    drawn = true;
    EXPECT_EQ(dlg.m_strMainText, "Deleting page...");
    EXPECT_TRUE(dlg.m_strDetailText.StartsWith("P1")) << dlg.m_strDetailText;
    EXPECT_TRUE(cancel->IsEnabled());
    EXPECT_EQ(dlg.FindWindow(CProgressDialog::IDC_DETAIL_TEXT)->GetPosition().x,
              dlg.FindWindow(CProgressDialog::IDC_MAIN_TEXT)->GetPosition().x);
    EXPECT_FALSE(frame->IsEnabled()) << "the frame takes no input while the pages go";
    kwtest::SaveScreenArtifact(wxRect(dlg.GetScreenPosition(), dlg.GetSize()),
                               "page-deletion-progress.png");
    sim.MouseMove(cancel->ClientToScreen(wxPoint(cancel->GetClientSize().x / 2,
                                                 cancel->GetClientSize().y / 2)));
    sim.MouseClick();
    clicked = true;
  };
  EXPECT_TRUE(list.Apply(doc));
  CProgressDialog::s_afterPump = nullptr;

  EXPECT_TRUE(drawn);
  EXPECT_EQ(frame->GetProgressDialog(), nullptr);
  EXPECT_TRUE(frame->IsEnabled());
  // Deleted from the last: the pages that stay are the demo's and the first ones added.
  const int left = doc.GetPageCount() - demo;
  EXPECT_GT(left, 0) << "Cancel did not stop the deletion";
  EXPECT_LT(left, kAdded - kAdded / 4);
  EXPECT_EQ(all.substr(0, Names().size()), Names());
  ASSERT_EQ(doc.GetUndoList().size(), 1u);
  EXPECT_EQ(doc.GetUndoList().front()->UndoName, "remove page(s)");
  const std::string partial = Names();

  // Undo brings back those that went, each once; redo takes them again, whole.
  doc.Undo();
  EXPECT_EQ(Names(), all);
  doc.Redo();
  EXPECT_EQ(Names(), partial);
  EXPECT_EQ(frame->GetProgressDialog(), nullptr);
  EXPECT_TRUE(frame->IsEnabled());
}

}  // namespace
