/*
 * Runs the version 4 conversion through its status dialog on a one-page project and checks the
 * buttons, the log text and the resulting document. The fake name dialog supplies the target
 * folder, so nothing waits for a person. A second test covers writing the log to disk.
 */
#include <wx/button.h>

#include "builder/LogEdit.h"
#include "import/ImportV4Dialogs.h"
#include "tests/common/GuiTest.h"
#include "tests/document/DesignDocTestSupport.h"
#include "tests/import/ImportTestSupport.h"

namespace {

class ImportV4StatusDlg : public kwtest::DesignDocTest {};

TEST_F(ImportV4StatusDlg, RunsOnceShownThenOffersFinishAndTheLog) {
  KW_REQUIRE_DISPLAY();
  kwtest::CFakeNameDialog names;
  names.parent = projects / "New";
  const std::string source = std::string(projects / "Old") + "/Menu.kw4";
  kwtest::WriteFile(source,
                    "<KivraWorkshopDocument><Page><Name>P</Name></Page></KivraWorkshopDocument>");
  auto* dlg = new CImportV4StatusDlg(nullptr);
  dlg->GetLog()->m_bPumpMessages = false;
  // Path and log settings go in before Show, because showing the dialog is what starts the
  // conversion.
  dlg->Conversion().m_strSourcePath = source;
  dlg->Show();
  ASSERT_TRUE(kwtest::WaitFor([&] { return dlg->IsFinished(); }));
  EXPECT_TRUE(dlg->Conversion().m_bResult);
  auto* finish = dynamic_cast<wxButton*>(dlg->FindWindow(1551));
  auto* save = dlg->FindWindow(1552);
  ASSERT_TRUE(finish && save);
  EXPECT_EQ(finish->GetLabel(), "Finish");
  EXPECT_TRUE(finish->IsEnabled());
  EXPECT_TRUE(save->IsShown());
  EXPECT_NE(dlg->GetLog()->GetText().find("FINISHED: The conversion has completed successfully."),
            std::string::npos);
  EXPECT_EQ(doc->GetPageCount(), 1);
  // ProcessEvent runs the handlers before it returns, so the dialog's state can be checked right
  // after it.
  wxCommandEvent click(wxEVT_BUTTON, 1551);
  finish->GetEventHandler()->ProcessEvent(click);
  EXPECT_FALSE(dlg->IsShown());
  dlg->Destroy();
}

TEST(WriteLogFile, WritesTheTextAndReportsAFolderItCannotWriteInto) {
  kwtest::TempFolder folder;
  const std::string path = std::string(folder.Path()) + "/log.txt";
  ASSERT_TRUE(WriteLogFile(path, "a\r\nb"));
  EXPECT_EQ(kwtest::ReadFile(path), "a\r\nb");
  // A missing parent folder is not created; the call returns false.
  EXPECT_FALSE(WriteLogFile(std::string(folder.Path()) + "/missing/log.txt", "x"));
}

}  // namespace
