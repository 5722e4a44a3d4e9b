// Enter presses the default button of the small dialogs an author meets first: typed on the
// keyboard, not sent as a button event.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/vlbox.h>

#include "foundation/DialogFocus.h"
#include "foundation/MissingControlsDlg.h"
#include "properties/pages/SmallValueDlgs.h"
#include "properties/pages/TreeItemsEditor.h"
#include "properties/pages/TreeItemsModel.h"
#include "shell/PageDialogs.h"
#include "tests/common/GuiTest.h"
#include "tests/common/OnScreen.h"
#include "tests/common/TempConfigHome.h"

namespace {

class UiDefaultButtons : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    if (!kwtest::HaveDisplay()) GTEST_SKIP() << "needs a display";
  }
  // The keys go where the window manager puts them: the dialog is active first.
  static bool Focus(wxTopLevelWindow& top, wxWindow& w) {
    top.Raise();
    if (!kwtest::WaitFor([&] { return top.IsActive(); })) return false;
    w.SetFocus();
    return kwtest::WaitFor([&] { return w.HasFocus(); });
  }
  wxUIActionSimulator sim;
};

TEST_F(UiDefaultButtons, EnterInTheAddressOfANewWebObjectPressesOk) {
  CShellEditCommandHooks hooks;
  bool typed = false;
  std::function<void()> answer = [&] {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* dlg = dynamic_cast<CNewWebObjectDlg*>(w);
      if (!dlg || !dlg->IsModal() || !dlg->IsShown()) continue;
      auto* edit = dynamic_cast<wxTextCtrl*>(dlg->FindWindow(CNewWebObjectDlg::IDC_ADDRESS));
      edit->SetValue("http://www.example.org/typed.html");
      dlg->SetPosition(wxPoint(kwtest::UiWindowLeft(), 60));
      if (!Focus(*dlg, *edit)) {
        ADD_FAILURE() << "the address box never had the focus";
        dlg->EndModal(wxID_CANCEL);
        return;
      }
      typed = true;
      sim.Char(WXK_RETURN);
      // Left open by a failure, the dialog is cancelled instead of hanging the run.
      if (!kwtest::WaitFor([&] { return !dlg->IsModal(); })) dlg->EndModal(wxID_CANCEL);
      return;
    }
    wxTheApp->CallAfter(answer);
  };
  wxTheApp->CallAfter(answer);
  std::string address = "http://www.example.org/start.html";
  EXPECT_TRUE(hooks.AskWebAddress(nullptr, address));
  EXPECT_TRUE(typed);
  EXPECT_EQ(address, "http://www.example.org/typed.html");
}

TEST_F(UiDefaultButtons, EnterInTheMissingComponentsListPressesContinue) {
  auto* dlg = new CMissingControlsDlg(nullptr);
  dlg->FillList();
  dlg->Move(kwtest::UiWindowLeft(), 60);
  dlg->Show();
  ASSERT_TRUE(kwtest::WaitFor([&] { return dlg->IsShownOnScreen(); }));
  dlg->GetDontShowCheck()->SetValue(true);
  ASSERT_TRUE(Focus(*dlg, *dlg->GetList()));
  sim.Char(WXK_RETURN);
  // Continue takes the check box and closes the window.
  EXPECT_TRUE(kwtest::WaitFor([&] { return !dlg->IsShown(); }));
  EXPECT_EQ(dlg->m_bDontShowAgain, 1);
  dlg->Destroy();
}

// Item Properties names no default button itself: the keys typed at once go into its text, and
// Enter presses OK.
TEST_F(UiDefaultButtons, ItemPropertiesTakesTypingAtOnceAndEnterPressesOk) {
  InstallDialogFocus();
  CTreeItemDlg dlg(nullptr);
  STreeItem item;
  item.Text = "Old";
  dlg.LoadFromNode(&item);
  bool typed = false;
  dlg.CallAfter([&] {
    // Placed by the window manager first: a move before that is a second activation.
    EXPECT_TRUE(kwtest::WaitUntilOnScreen(&dlg));
    EXPECT_TRUE(kwtest::MoveOnScreen(&dlg, wxPoint(kwtest::UiWindowLeft(), 60)));
    dlg.Raise();
    wxWindow* text = dlg.FindWindow(CTreeItemDlg::IDC_TEXT);
    if (!kwtest::WaitFor([&] { return dlg.IsActive() && wxWindow::FindFocus() == text; })) {
      ADD_FAILURE() << "the keyboard did not start in the item's text";
      dlg.EndModal(wxID_CANCEL);
      return;
    }
    typed = true;
    sim.Text("Leaf");
    sim.Char(WXK_RETURN);
    if (!kwtest::WaitFor([&] { return !dlg.IsModal(); })) dlg.EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(dlg.ShowModal(), wxID_OK);
  EXPECT_TRUE(typed);
  dlg.StoreToNode(&item);
  EXPECT_EQ(item.Text, "Leaf");
}

}  // namespace
