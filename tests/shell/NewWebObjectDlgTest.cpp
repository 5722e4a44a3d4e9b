// The shell's insert command asks for a new web object's address through CNewWebObjectDlg.
#include <gtest/gtest.h>

#include <functional>

#include <wx/textctrl.h>

#include "properties/pages/SmallValueDlgs.h"
#include "shell/PageDialogs.h"
#include "tests/common/GuiTest.h"

TEST(NewWebObjectDlg, TheInsertHookAsksThroughTheDialog) {
  KW_REQUIRE_DISPLAY();
  CShellEditCommandHooks hooks;
  std::string shown;
  // Answers the dialog once its modal loop runs: reads the address, types another, OK.
  std::function<void()> answer = [&] {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* dlg = dynamic_cast<CNewWebObjectDlg*>(w);
      if (!dlg || !dlg->IsModal()) continue;
      auto* edit = dynamic_cast<wxTextCtrl*>(dlg->FindWindow(CNewWebObjectDlg::IDC_ADDRESS));
      shown = edit->GetValue().ToStdString();
      edit->SetValue("http://www.example.org/other.html");
      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
      dlg->ProcessWindowEvent(ok);
      return;
    }
    wxTheApp->CallAfter(answer);
  };
  wxTheApp->CallAfter(answer);
  std::string address = "http://www.example.org/start.html";
  ASSERT_TRUE(hooks.AskWebAddress(nullptr, address));
  EXPECT_EQ(shown, "http://www.example.org/start.html");
  EXPECT_EQ(address, "http://www.example.org/other.html");
}
