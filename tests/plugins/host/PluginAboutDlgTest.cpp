/*
 * Shows the About box for a scanned test plug-in and checks it from inside its own modal loop. The
 * dialog's fields are filled first; a queued call then inspects the controls, sends both button
 * events and closes the box. What the buttons did is read afterwards from the captured launch
 * command and from the plug-in itself.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "objects/PluginAboutDlg.h"
#include "objects/PluginHost.h"
#include "platform/plugin/Library.h"
#include "platform/shell/Shell.h"
#include "tests/common/GuiTest.h"
#include "tests/plugins/host/PluginTestFolder.h"

namespace {

TEST(PluginAboutDlgTest, ShowsNameFileVersionAndAuthorAndCallsThePluginsHelp) {
  KW_REQUIRE_DISPLAY();
  kwtest::PluginFolder folder("about");
  folder.Add("Slide/Slide.kwo", KW_TEST_PLUGIN);
  CObjectPluginFileList files;
  files.Scan(folder.Path());
  CObjectPluginDllList dlls(&files);
  CObjectPluginDll* dll = dlls.GetPluginDllForFile("Slide\\Slide.kwo");
  ASSERT_NE(dll, nullptr);

  std::vector<std::string> launched;
  // Records the command instead of starting a program. It refers to the local launched, so it is
  // taken out again after the dialog closes.
  platform::shell::SetLauncher([&](const std::vector<std::string>& argv) {
    launched = argv;
    return 0;
  });

  CPluginAboutDlg dlg(nullptr);
  dlg.m_nKind = CPluginAboutDlg::kObjectPlugin;
  dlg.m_pPlugin = dll;
  dlg.m_strSummary = CPluginAboutDlg::FormatSummary(dll->GetPluginName(), "Slide\\Slide.kwo",
                                                    dll->GetPluginVersion());
  dlg.m_strInformation = dll->GetAuthorInfo();
  EXPECT_EQ(dlg.m_strSummary, "Plugin Name: Test Plugin\r\nFile: Slide\\Slide.kwo\r\nVersion: 1.0");

  bool inspected = false;
  // If the queued call never ends the dialog, this closes it after 15 seconds with another code,
  // so the test fails instead of hanging.
  wxTimer guard;
  guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { dlg.EndModal(wxID_ABORT); });
  guard.StartOnce(15000);
  // Queued before ShowModal, which blocks; it runs once the modal loop handles events.
  dlg.CallAfter([&] {
    EXPECT_TRUE(kwtest::WaitFor([&] { return dlg.IsShownOnScreen(); }));
    auto* summary = dynamic_cast<wxStaticText*>(dlg.FindWindow(CPluginAboutDlg::IDC_SUMMARY));
    auto* info = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(CPluginAboutDlg::IDC_INFORMATION));
    auto* icon = dynamic_cast<wxStaticBitmap*>(dlg.FindWindow(CPluginAboutDlg::IDC_ICON));
    auto* link = dynamic_cast<wxButton*>(dlg.FindWindow(CPluginAboutDlg::IDC_FIND_MORE));
    // A missing control skips these checks and leaves inspected false, which fails the test later.
    if (summary && info && icon && link) {
      // The summary's CRLF pairs appear as plain line feeds in the label.
      EXPECT_EQ(summary->GetLabel().utf8_string(),
                "Plugin Name: Test Plugin\nFile: Slide\\Slide.kwo\nVersion: 1.0");
      EXPECT_EQ(info->GetValue().utf8_string(), "Kivra tests\r\nsecond line");
      EXPECT_FALSE(info->IsEditable());
      EXPECT_TRUE(icon->GetBitmap().IsOk());
      EXPECT_EQ(link->GetToolTipText(), "Find more plugins on the Web");
      inspected = true;
    }

    wxCommandEvent help(wxEVT_BUTTON, CPluginAboutDlg::IDC_PLUGIN_HELP);
    dlg.GetEventHandler()->ProcessEvent(help);
    wxCommandEvent more(wxEVT_BUTTON, CPluginAboutDlg::IDC_FIND_MORE);
    dlg.GetEventHandler()->ProcessEvent(more);
    dlg.EndModal(wxID_OK);
  });
  EXPECT_EQ(dlg.ShowModal(), wxID_OK);
  platform::shell::SetLauncher({});
  EXPECT_TRUE(inspected);

  platform::Library control;
  // Loads the same file as dlls, whose library is still loaded, to reach the folder recorded by
  // the help call.
  ASSERT_TRUE(control.Load(folder.Path("Slide/Slide.kwo")));
  EXPECT_EQ(std::string(control.GetFunction<const char* (*)()>("kwtest_LastHelpFolder")()),
            folder.Path("Slide"));
  ASSERT_FALSE(launched.empty());
  EXPECT_EQ(launched.back(), "https://www.corvana.com/route.php?pid=kws60plugins");
}

}  // namespace
