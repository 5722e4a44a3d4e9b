#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "document/DesignDoc.h"
#include "document/DesignPageAdapter.h"
#include "objects/DesignObjectFactory.h"
#include "objects/DesignObjectHelper.h"
#include "platform/framework/Prompt.h"
#include "shell/DocumentBridge.h"
#include "shell/ProjectSaveAs.h"
#include "tests/common/TempConfigHome.h"
#include "tests/shell/ProjectFixture.h"

namespace {

// The real document with the shell's side installed, but no frame: what the shell, the object
// helper and the document see of each other.
class DocumentBridge : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    doc = std::make_unique<CDesignDoc>(KW_APP_DIR);
    doc->SetUndoLevels(10);
    bridge = std::make_unique<CDocumentBridge>(
        *doc, [] { return nullptr; },
        CShellAppHooks{[this] { return deferred; },
                       [this](const std::string& p) { recent.push_back(p); }});
    project = kwtest::WriteProjectFixture(
        Dir() + "/Demo", "Demo",
        {{"Main", kwtest::kMainPageColour}, {"Second", kwtest::kSecondPageColour}});
  }
  void TearDown() override {
    bridge.reset();
    doc.reset();
    TempConfigHome::TearDown();
  }

  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
  std::unique_ptr<CDesignDoc> doc;
  std::unique_ptr<CDocumentBridge> bridge;
  std::vector<std::string> recent;
  bool deferred = false;
  std::string project;
};

TEST_F(DocumentBridge, ShellOpensSavesAndPagesThroughTheDocument) {
  IShellDocument* shellDoc = GetShellDocument();
  ASSERT_EQ(shellDoc, &bridge->ShellDocument());
  // While the command-line project waits for the window, the open does nothing.
  deferred = true;
  EXPECT_TRUE(shellDoc->OpenDocument(project));
  EXPECT_EQ(doc->GetPageCount(), 0);
  deferred = false;

  ASSERT_TRUE(shellDoc->OpenDocument(project));
  EXPECT_EQ(shellDoc->GetPathName(), project);
  EXPECT_EQ(shellDoc->PageNames(), (std::vector<std::string>{"Main", "Second"}));
  EXPECT_EQ(shellDoc->ResourceBaseFolder(), Dir() + "/Demo/CD_Root");
  EXPECT_EQ(recent, std::vector<std::string>{project});
  shellDoc->SetCurrentPage(1);
  EXPECT_EQ(shellDoc->CurrentPage(), 1);

  doc->GetPage(1)->Name = "Renamed";
  shellDoc->SetModified(true);
  ASSERT_TRUE(shellDoc->SaveProject());
  EXPECT_FALSE(shellDoc->IsModified());
  EXPECT_NE(kwtest::ReadText(project).find("<Name>Renamed</Name>"), std::string::npos);

  // A failed open keeps the open project, under its own name.
  EXPECT_FALSE(shellDoc->OpenDocument(Dir() + "/missing.kw6"));
  EXPECT_EQ(shellDoc->GetPathName(), project);
  EXPECT_EQ(shellDoc->PageNames(), (std::vector<std::string>{"Main", "Renamed"}));
}

// Save of a project that has no file yet is Save As: the chosen file is written, in a folder
// made for it, and becomes the open project; a cancelled or failed choice keeps the changes.
TEST_F(DocumentBridge, SavingAnUntitledProjectAsksForItsFileAndOpensIt) {
  IShellDocument* shellDoc = GetShellDocument();
  ASSERT_EQ(doc->GetPathName(), "");
  doc->AddPage();
  ASSERT_EQ(doc->GetPageCount(), 1);
  doc->GetPage(0)->Name = "Intro";
  shellDoc->SetModified(true);
  std::optional<std::string> answer;
  SetProjectFileChooser([&](wxWindow*, const std::string&) { return answer; });

  EXPECT_FALSE(shellDoc->SaveProject());
  EXPECT_TRUE(shellDoc->IsModified());
  // A file that cannot be written (its folder is a file) is reported; the changes stay.
  std::ofstream(Dir() + "/blocked") << "";
  answer = Dir() + "/blocked/Menu.kw6";
  EXPECT_FALSE(shellDoc->SaveProject());
  EXPECT_TRUE(shellDoc->IsModified());
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_NE(prompt.messages[0].text.find("could not be saved"), std::string::npos);

  answer = Dir() + "/New/Menu/Menu.kw6";
  ASSERT_TRUE(shellDoc->SaveProject());
  EXPECT_FALSE(shellDoc->IsModified());
  EXPECT_EQ(shellDoc->GetPathName(), *answer);
  EXPECT_NE(kwtest::ReadText(*answer).find("<Name>Intro</Name>"), std::string::npos);
  EXPECT_EQ(shellDoc->ResourceBaseFolder(), Dir() + "/New/Menu/CD_Root");
  EXPECT_EQ(recent, std::vector<std::string>{*answer});
  SetProjectFileChooser(nullptr);
}

TEST(ProjectSaveAs, LocationDialogNamesAFolderOfItsOwn) {
  const struct {
    const char* parent;
    const char* name;
    const char* file;
  } cases[] = {{"/p", "Demo2", "/p/Demo2/Demo2.kw6"},
               {"/p/", "Demo2.kw6", "/p/Demo2/Demo2.kw6"},
               {"/p", "Demo.KW6", "/p/Demo.KW6/Demo.KW6.kw6"}};
  for (const auto& c : cases) EXPECT_EQ(ProjectFileInFolder(c.parent, c.name), c.file) << c.name;
}

TEST_F(DocumentBridge, ObjectHelperWorksOnDocumentPagesThroughTheAdapter) {
  ASSERT_TRUE(doc->OnOpenDocument(project));
  CDesignPageAdapter main(*doc->GetPage(0)), second(*doc->GetPage(1));
  auto button = CreateObjectOfType(0);
  button->Name = "Button1";
  CDesignObjectHelper helper;
  helper.InsertObjectInPage(&main, std::move(button), nullptr);
  ASSERT_EQ(doc->GetPage(0)->Objects.size(), 1u);

  // A copy onto a page that has the name already gets a new one; the step names the page.
  auto other = CreateObjectOfType(0);
  other->Name = "Button1";
  helper.InsertObjectInPage(&second, std::move(other), nullptr);
  const size_t steps = doc->GetUndoList().size();
  doc->SetModifiedFlag(false);
  CKivraBaseObject* copy =
      helper.CopyObjectToPage(doc->GetPage(0)->Objects[0].get(), &main, nullptr, &second);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(doc->GetPage(1)->Objects.size(), 2u);
  EXPECT_NE(copy->Name, "Button1");
  EXPECT_TRUE(second.HasObjectNamed(copy->Name));
  EXPECT_GT(doc->GetUndoList().size(), steps);
  EXPECT_TRUE(doc->IsModified());

  // Selection through the adapter is the page's own; an unknown primary name only clears it.
  second.SelectObjectByName(copy->Name);
  second.SetPrimarySelection(copy->Name);
  EXPECT_EQ(doc->GetPage(1)->GetPrimarySelectedObject(), copy);
  second.SetPrimarySelection("nothing");
  EXPECT_EQ(doc->GetPage(1)->GetPrimarySelectedObject(), nullptr);
  second.ClearSelection();
  EXPECT_TRUE(doc->GetPage(1)->Selected.empty());
}

TEST_F(DocumentBridge, EditServicesMapToTheDocument) {
  ASSERT_TRUE(doc->OnOpenDocument(project));
  CDesignEditServices& edit = DesignEdit();
  EXPECT_EQ(edit.FindPageIndexByName("Second"), 1);
  EXPECT_EQ(edit.FindPageIndexByName("second"), -1);
  EXPECT_EQ(edit.GetPathName(), project);
  EXPECT_EQ(edit.GetResourceBaseFolderOf(project), Dir() + "/Demo/CD_Root");
  edit.CreateCheckpoint(0, "Move Object", false, 1, true);
  ASSERT_FALSE(doc->GetUndoList().empty());
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "Move Object");
  const uint32_t group = edit.NewGroupId();
  EXPECT_EQ(edit.NewGroupId(), group + 1);
  EXPECT_EQ(edit.GetProjectEvents(), &doc->m_projectInfo.Events);
  EXPECT_FALSE(edit.HasMainFrame());

  // The page-jump answer is kept in the preferences file at once.
  edit.SetAddPageJumpAction(1);
  EXPECT_EQ(edit.GetAddPageJumpAction(), 1);
  CAppPreferences reread;
  ASSERT_TRUE(reread.Load());
  EXPECT_EQ(reread.AddPageJumpAction, 1);

  // Without a frame nothing of the frame's side is reached, and going away takes it all back.
  bridge.reset();
  EXPECT_EQ(GetShellDocument(), nullptr);
  EXPECT_EQ(DesignEdit().GetPathName(), "");
}

}  // namespace
