// The Welcome flow, File New and opening an archive through the real document and the
// installed new-project services, with the dialogs answered in place of the author.
#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <filesystem>

#include "document/DesignDoc.h"
#include "platform/framework/Prompt.h"
#include "settings/ImportProjectDlg.h"
#include "settings/NewProjectDlg.h"
#include "settings/NewProjectServicesImpl.h"
#include "shell/WelcomeDlg.h"
#include "tests/shell/ShellFixture.h"

namespace fs = std::filesystem;

namespace {

class NewProjectInShell : public kwtest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    projects = Dir() + "/Projects";
    shell.runWelcome = [this](CWelcomeDlg&) {
      ++welcomes;
      return int(welcomes == 1 ? CWelcomeDlg::kCreate : CWelcomeDlg::kExit);
    };
  }
  // Starts the program and answers the New Project dialog with a name and a template.
  void Start() {
    ASSERT_TRUE(shell.Start({}));
    shell.GetDocument()->m_preferences.ProjectBaseFolder = projects;
    shell.GetNewProjectServices()->runNewProjectDialog = [this](CNewProjectDlg& dlg) {
      dlg.Prepare();
      dlg.Show();
      dlg.GetNameEdit()->ChangeValue(wxString::FromUTF8(name));
      wxListCtrl* list = dlg.GetList();
      const long item = list->FindItem(-1, wxString::FromUTF8(templateName));
      EXPECT_GE(item, 0) << templateName;
      list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
      shownTemplates = list->GetItemCount();
      return dlg.Accept() ? int(CNewProjectDlg::kCreate) : int(CNewProjectDlg::kCancel);
    };
  }
  CDesignDoc& Doc() { return *shell.GetDocument(); }

  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
  std::string projects, name = "Demo", templateName = "Menu with Buttons";
  int welcomes = 0, shownTemplates = 0;
};

TEST_F(NewProjectInShell, WelcomeCreateFileNewAndArchiveOpenEachEndWithTheProjectOpen) {
  KW_REQUIRE_DISPLAY();
  Start();
  const std::string demo = projects + "/Demo/Demo.kw6";
  ASSERT_TRUE(kwtest::WaitFor([&] { return Doc().GetPathName() == demo; }));
  EXPECT_EQ(welcomes, 1);
  EXPECT_EQ(shownTemplates, 3);
  EXPECT_EQ(Doc().GetPageCount(), 4);
  EXPECT_EQ(Doc().m_projectInfo.WindowTitle, "Demo");
  EXPECT_EQ(Doc().m_projectInfo.TemplateInfo.Categories, "General");
  Doc().SetModifiedFlag(true);
  shell.GetFrame()->Router().Dispatch(57603);  // File Save
  EXPECT_FALSE(Doc().IsModified());

  // File New with the project open (and changed: Yes saves it) makes the next one.
  Doc().SetModifiedFlag(true);
  prompt.answers = {platform::MessageAnswer::Yes};
  name = "Show";
  templateName = "Slideshow";
  shell.GetFrame()->Router().Dispatch(57600);
  const std::string show = projects + "/Show/Show.kw6";
  ASSERT_TRUE(kwtest::WaitFor([&] { return Doc().GetPathName() == show; }));
  EXPECT_EQ(Doc().GetPageCount(), 3);
  EXPECT_EQ(welcomes, 1);  // File New shows no Welcome screen

  // A project archive opens through the location dialog into a folder of its own.
  const std::string archive = Dir() + "/Show.kwz";
  ASSERT_TRUE(Doc().ExportProject(archive, {}, {}));
  shell.chooseProjectFile = [&](const std::string&) -> std::optional<std::string> {
    return archive;
  };
  std::string offered;
  shell.GetNewProjectServices()->runImportDialog = [&](CImportProjectDlg& dlg) {
    offered = dlg.m_strProjectName;
    dlg.Show();
    static_cast<wxTextCtrl*>(dlg.FindWindow(CImportProjectDlg::IDC_NAME))->ChangeValue("Moved");
    return dlg.Accept() ? wxID_OK : wxID_CANCEL;
  };
  shell.GetFrame()->Router().Dispatch(57601);  // File Open
  const std::string moved = projects + "/Moved/Moved.kw6";
  ASSERT_TRUE(kwtest::WaitFor([&] { return Doc().GetPathName() == moved; }));
  EXPECT_EQ(offered, "Show");
  EXPECT_EQ(Doc().GetPageCount(), 3);
  EXPECT_TRUE(fs::exists(projects + "/Moved/CD_Root/Kivra/Images/slide2.png"));
}

TEST_F(NewProjectInShell, CancelledNewProjectAtStartUpShowsTheWelcomeAgainAndExitEnds) {
  KW_REQUIRE_DISPLAY();
  Start();
  shell.GetNewProjectServices()->runNewProjectDialog = [](CNewProjectDlg&) {
    return int(CNewProjectDlg::kCancel);
  };
  ASSERT_TRUE(kwtest::WaitFor([&] { return g_pMainFrame == nullptr; }));
  EXPECT_EQ(welcomes, 2);
  EXPECT_FALSE(fs::exists(projects + "/Demo"));
}

}  // namespace
