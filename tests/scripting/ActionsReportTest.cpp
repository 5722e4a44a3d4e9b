/*
 * Exercises the writing of action reports, first by calling GenerateActionsReport directly and
 * then through the dialog. The fixture loads a library holding a single action from a temporary
 * folder and supplies a callback that records paths instead of opening them. Tests compare the
 * bytes on disk with the expected report, then check the recorded paths, so a report opened after
 * a failed write is noticed too.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "platform/framework/Prompt.h"
#include "scripting/ActionLibrary.h"
#include "scripting/ActionsReportDlg.h"
#include "tests/common/GuiTest.h"

namespace kwtest {
namespace {

namespace fs = std::filesystem;

class ActionsReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart. Tests within one process share the name, so
    // leftovers are removed before the folder is made.
    root = fs::temp_directory_path() / ("kw_report_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Actions");
    std::ofstream(root / "Actions/_at_Page.xml")
        << "<ActionTemplates><Action><Name>Page.Jump</Name></Action></ActionTemplates>";
    ASSERT_TRUE(library.Load((root / "Actions").string()));
  }
  void TearDown() override { fs::remove_all(root); }

  std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path root;
  CActionLibrary library;
  std::vector<std::string> opened;
  std::function<void(const std::string&)> open = [this](const std::string& p) {
    opened.push_back(p);
  };
};

TEST_F(ActionsReportTest, TheChosenFormIsWrittenAndOpenedWhateverTheExtension) {
  const std::string path = (root / "Actions.txt").string();
  std::string error;
  ASSERT_TRUE(GenerateActionsReport(library, kReportHtml, path, error, open));
  EXPECT_EQ(Read(path), library.GetHtmlReport());
  ASSERT_TRUE(GenerateActionsReport(library, kReportNameList, path, error, open));
  // The whole file must match, so the second report has to replace the longer-lived HTML one
  // rather than append to it.
  EXPECT_EQ(Read(path), "Page.Jump\r\n\r\n\r\nTOTAL: 1\r\n");
  EXPECT_EQ(opened, (std::vector<std::string>{path, path}));
}

TEST_F(ActionsReportTest, AnOutputFileThatCannotBeWrittenOpensNothing) {
  std::string error;
  // Two failing paths give the same message: one in a folder that does not exist, and an empty
  // one.
  for (const std::string& path : {(root / "no/such/folder/a.txt").string(), std::string()}) {
    EXPECT_FALSE(GenerateActionsReport(library, kReportText, path, error, open));
    EXPECT_EQ(error, "Failed: Could not open output file.");
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(ActionsReportTest, TheDialogGeneratesAndStaysOpen) {
  KW_REQUIRE_DISPLAY();
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
  CActionsReportDlg dlg(nullptr, library);
  dlg.Open = open;
  dlg.Show();
  auto* html = dynamic_cast<wxRadioButton*>(dlg.FindWindow(1530));
  auto* edit = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(1529));
  ASSERT_TRUE(html && edit);
  // "Actions.txt" has 11 characters, hence the offset.
  EXPECT_EQ(edit->GetValue().ToStdString().substr(edit->GetValue().size() - 11), "Actions.txt");
  html->SetValue(true);
  const std::string path = (root / "report.htm").string();
  edit->SetValue(path);
  dlg.OnGenerate();
  EXPECT_EQ(dlg.ReportFormat, kReportHtml);
  EXPECT_EQ(Read(path), library.GetHtmlReport());
  EXPECT_TRUE(dlg.IsShown());

  edit->SetValue((root / "missing/report.htm").string());
  dlg.OnGenerate();
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, "Failed: Could not open output file.");
  // The one entry comes from the earlier successful run.
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace kwtest
