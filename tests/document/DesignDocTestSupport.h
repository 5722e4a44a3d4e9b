#pragma once
// A project document on a temporary installation and configuration, with message boxes
// answered by a script and a fake frame that records what the document asked of it.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/DesignDoc.h"
#include "platform/framework/Prompt.h"
#include "tests/common/TempConfigHome.h"
#include "tests/document/DocTestSupport.h"

namespace kwtest {

class CFakeFrame : public CDocFrameServices {
 public:
  bool HasMainFrame() override { return hasFrame; }
  void RebuildPageTabs() override { ++tabRebuilds; }
  void UpdateProjectExplorer(int mode) override { explorerModes.push_back(mode); }
  void AddToRecentFileList(const std::string& path) override { recent.push_back(path); }
  void InvertViewLine(int32_t position, bool xAxis) override { inverted.push_back(position); }
  void InvalidateViewLine(int32_t position, bool) override { invalidatedLines.push_back(position); }
  void StopWorkerThreads() override { ++stops; }
  void RestartWorkerThreads() override { ++restarts; }
  void ShowPageTabsForProject(bool show) override { tabsShown.push_back(show); }
  int GetMenuStripHeight() override { return 21; }

  bool hasFrame = false;
  int tabRebuilds = 0, stops = 0, restarts = 0;
  std::vector<bool> tabsShown;
  std::vector<int> explorerModes;
  std::vector<std::string> recent;
  std::vector<int32_t> inverted, invalidatedLines;
};

inline void WriteFile(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DesignDocTest : public TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    const std::string types = ReadFile(std::string(KW_APP_DIR) + "/Data/_res_types.xml");
    ASSERT_FALSE(types.empty()) << "no resource types in " << KW_APP_DIR;
    WriteFile(install / "Data/_res_types.xml", types);
    std::filesystem::create_directories(install / "Plugins/Objects");
    prompt.defaultAnswer = platform::MessageAnswer::Yes;
    scoped = std::make_unique<platform::ScopedPrompt>(prompt);
    doc = std::make_unique<CDesignDoc>(install.Path());
    doc->SetFrameServices(&frame);
    doc->SetUndoLevels(10);
  }
  void TearDown() override {
    doc.reset();
    scoped.reset();
    TempConfigHome::TearDown();
  }

  // Pages named after the letters, the first current.
  void MakePages(const std::string& names) {
    for (char c : names) {
      std::unique_ptr<CKivraMenuPage> page = std::make_unique<CKivraMenuPage>();
      page->Name = std::string(1, c);
      const int count = doc->GetPageCount();
      ASSERT_TRUE(doc->InsertPageAt(page, count, false));
    }
    doc->SetCurrentPage(0, true);
  }
  // Saves the document as a new project below `projects` ("Show/Show.kw6") and opens it, so
  // that its resource folders exist; returns the project file's path.
  std::string SaveAndOpenProject(const std::string& relative = "Show/Show.kw6") {
    const std::string path = projects / relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(doc->OnSaveDocument(path));
    EXPECT_TRUE(doc->OnOpenDocument(path));
    return path;
  }
  // What the build and the self-extractor run from in the installation: the runtime and stub
  // stand-ins built in appDir, the data files the build reads, and the detect plug-in folder.
  void InstallBuildRuntime(const std::string& appDir) {
    const std::string runtime = appDir + "/Data/win32rt.dat";
    const std::string stub = appDir + "/Data/sfe.dat";
    ASSERT_TRUE(std::filesystem::exists(runtime) && std::filesystem::exists(stub))
        << "stand-ins not built";
    WriteFile(install / "Data/_constants.xml", "<Constants></Constants>");
    WriteFile(install / "Data/Includes/_error_messages.lua", "_tblErrorMessages = {};");
    WriteFile(install / "Data/Includes/_notification_messages.lua",
              "_tblNotificationMessages = {};");
    std::filesystem::create_directories(install / "Plugins/Detect");
    std::filesystem::copy_file(runtime, install / "Data/win32rt.dat");
    std::filesystem::copy_file(stub, install / "Data/sfe.dat");
  }
  std::string PageNames() const {
    std::string names;
    for (int i = 0; i < doc->GetPageCount(); ++i) names += doc->GetPage(i)->Name;
    return names;
  }

  TempFolder install, projects;
  platform::ScriptedPrompt prompt;
  std::unique_ptr<platform::ScopedPrompt> scoped;
  CFakeFrame frame;
  std::unique_ptr<CDesignDoc> doc;
};

}  // namespace kwtest
