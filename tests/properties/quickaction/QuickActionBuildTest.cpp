// A Show Page quick action set on a button through the Quick Action page reaches the click
// script of the built data stream.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

#include "builder/BuildDriver.h"
#include "builder/DataArchive.h"
#include "document/BuildRequest.h"
#include "foundation/BuildLog.h"
#include "foundation/UnzipJob.h"
#include "objects/KivraButtonObject.h"
#include "properties/quickaction/ActionPropsDlgs.h"
#include "properties/quickaction/AutorunActionTab.h"
#include "tests/common/ControlDrivers.h"
#include "tests/common/GuiTest.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace {

using kwtest::Choose;

// A Show Page quick action set on a button through the page reaches the built data stream.
class QuickActionBuild : public kwtest::DesignDocTest {
 protected:
  void SetUp() override {
    if (!kwtest::HaveDisplay()) GTEST_SKIP() << "needs a display";
    DesignDocTest::SetUp();
    // A fatal failure in the base SetUp ends only that function, so it has to be asked for here
    // before doc and install are used.
    if (HasFatalFailure()) return;
    InstallQuickActionFactory();
    // The install folder gets just enough for a build: one constant, empty message tables, a
    // plugin folder and a runtime that is only a shell script ending with 0.
    kwtest::WriteFile(install / "Data/_constants.xml",
                      "<Constants><Constant><Name>MB_OK</Name><Value>0</Value></Constant></Constants>");
    kwtest::WriteFile(install / "Data/Includes/_error_messages.lua", "_tblErrorMessages = {};");
    kwtest::WriteFile(install / "Data/Includes/_notification_messages.lua",
                      "_tblNotificationMessages = {};");
    fs::create_directories(install / "Plugins/Detect");
    kwtest::WriteFile(install / "Data/win32rt.dat", "#!/bin/sh\nexit 0\n");
    frame.hasFrame = true;
    // Two pages are needed: the button sits on the first, and its action jumps to "B".
    MakePages("AB");
    auto button = std::make_unique<CKivraButtonObject>();
    button->Name = "Catalogue";
    doc->GetPage(0)->Objects.push_back(std::move(button));
    // The project is written and opened again, so the test fetches the button from doc anew
    // instead of keeping a pointer from here.
    SaveAndOpenProject();
  }
};

TEST_F(QuickActionBuild, AShowPageActionSetOnTheButtonIsInTheBuiltClickScript) {
  CKivraBaseObject* button = doc->GetPage(0)->Objects.front().get();
  {
    auto* dlg = new wxDialog(nullptr, wxID_ANY, "Button Properties");
    auto* tab = new CAutorunActionTab;
    // The page works directly on the button's own list, so nothing has to be copied back after
    // OnOK.
    tab->SetActionList(&button->QuickActions);
    tab->Create(dlg);
    dlg->SetSizerAndFit(new wxBoxSizer(wxVERTICAL));
    dlg->GetSizer()->Add(tab, 1, wxEXPAND);
    dlg->Fit();
    dlg->Show();
    Choose(tab, CAutorunActionTab::IDC_KIND, "Show Page");
    Choose(tab->GetShownDialog(), CActionPropsJumpToPage::IDC_JUMPTYPE, "Specific Page");
    Choose(tab->GetShownDialog(), CActionPropsJumpToPage::IDC_PAGE, "B");
    // The result is kept and asserted only after Destroy. A failing ASSERT returns from the test
    // at once and would leave the dialog open.
    const bool left = tab->OnKillActive();
    tab->OnOK();
    dlg->Destroy();
    ASSERT_TRUE(left);
  }
  ASSERT_EQ(button->QuickActions.size(), 1u);

  CBuildRequest request;
  CStringBuildLog log;
  CBuildDriver driver(*doc, request, log);
  driver.Run();
  // Prints the whole log on failure, so the reason for a broken build is visible. Without a
  // finished build there would be no archive to read below.
  ASSERT_NE(log.GetText().find("Build completed successfully."), std::string::npos) << log.GetText();
  std::string stream;
  CZipBufferExtractor x;
  // Reads the stream back out of the archive that the build wrote; 0 means the member was
  // extracted.
  ASSERT_EQ(x.ExtractMemberToString(
                kwbuild::GetDataArchivePath(doc->m_projectResources.GetBaseFolder(), request.ExeName),
                "_proj.dat", stream, kwbuild::GetDataArchivePassword().c_str()),
            0);
  EXPECT_NE(stream.find("Page.Jump(\"B\")"), std::string::npos);
  // The build works on copies: the project's own script stays free of the generated text.
  EXPECT_EQ(button->FindEvent("On Click")->Script.find("Page.Jump"), std::string::npos);
}

}  // namespace
