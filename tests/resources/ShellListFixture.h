/*
 * Gives shell list tests a fresh folder, scripted prompt answers and a way to wait for the list.
 * SetUp makes the files, MakeList then builds the frame and list, and WaitFilled has to succeed
 * before rows are read. TearDown works in reverse and copes with a test that was skipped or made
 * no frame.
 */
#pragma once
// A small folder on disk and a frame holding a shell list over it.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glib.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "resources/ShellListCtrl.h"
#include "tests/common/GuiTest.h"
#include "tests/common/TempConfigHome.h"

namespace kwtest {

// Binary mode writes the text byte for byte, so file sizes are exact. The stream closes at the end
// of the statement.
inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Where the desktop's trash keeps a trashed file of this name (the home trash: the fixtures
// live on the same file system).
inline std::filesystem::path TrashedFile(const std::string& name) {
  return std::filesystem::path(g_get_user_data_dir()) / "Trash" / "files" / name;
}

// The desktop trash keeps a file and its .trashinfo record apart, so both go. With an error code,
// an absent entry does not throw.
inline void ForgetTrashed(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path trash = std::filesystem::path(g_get_user_data_dir()) / "Trash";
  std::filesystem::remove_all(trash / "files" / name, ec);
  std::filesystem::remove(trash / "info" / (name + ".trashinfo"), ec);
}

class ShellListFixture : public TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    // Skipping returns from here, leaving root empty and frame null, which TearDown tests for.
    if (!HaveDisplay()) GTEST_SKIP() << "needs a display";
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/kw-shelllist-XXXXXX";
    root = mkdtemp(tmpl);
    folder = root / "folder";
    std::filesystem::create_directories(folder / "Sub");
    WriteFile(folder / "a.txt", std::string(3000, 'a'));
    WriteFile(folder / "b.png", "png");
    prompt = std::make_unique<platform::ScopedPrompt>(answers);
  }
  void TearDown() override {
    if (frame) frame->Destroy();
    frame = nullptr;
    // Lets events still queued for the window run while the prompt and the files exist.
    if (wxTheApp) wxTheApp->Yield(true);
    prompt.reset();
    std::error_code ec;
    if (!root.empty()) std::filesystem::remove_all(root, ec);
    TempConfigHome::TearDown();
  }
  template <class List = CShellListCtrl>
  List* MakeList(int view, int left = 40) {
    // The list takes its starting view from the profile, so this has to be written before it is
    // constructed.
    EXPECT_TRUE(platform::profile::WriteInt("LastViewMode", "ShellListCtrl", view));
    frame = new wxFrame(nullptr, wxID_ANY, "Shell list", wxPoint(left, 40), wxSize(480, 360));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* l = new List(frame, wxID_ANY);
    sizer->Add(l, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Raise();
    list = l;
    return l;
  }
  bool WaitFilled(int fills) {
    // At least this many fills: an extra refill must not make the wait fail.
    return WaitFor([this, fills] { return !list->IsFilling() && list->FillCount() >= fills; });
  }
  std::vector<std::string> Names() const { return list->Model().Names(); }
  int RowOf(const std::string& name) const { return list->Model().Find(name, true); }

  std::filesystem::path root, folder;
  wxFrame* frame = nullptr;
  CShellListCtrl* list = nullptr;
  platform::ScriptedPrompt answers;
  std::unique_ptr<platform::ScopedPrompt> prompt;
};

}  // namespace kwtest
