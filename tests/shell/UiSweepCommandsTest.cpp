// Every command of the command table that is enabled, chosen as from its menu in the real
// frame: dialogs are cancelled, message boxes answered Cancel or No, and what a command changes
// is undone before the next. The sweep fails on a toolkit assertion (the test main fails on
// them), a crash, or a command that does not return within ten seconds.
#include <gtest/gtest.h>
#include <wx/filehistory.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "shell/CommandIds.h"
#include "shell/CommandTable.h"
#include "shell/ProjectExplorer.h"
#include "shell/ProjectExplorerTree.h"
#include "tests/shell/UiSweepFixture.h"

namespace {

// The commands the sweep leaves out, and why.
struct SSkipped {
  int id;
  const char* why;
};
constexpr SSkipped kSkipped[] = {
    {cmd::kAppExit, "ends the program; the fixture closes the frame itself"},
};

const char* SkipReason(const CCommandEntry& e) {
  for (const SSkipped& s : kSkipped)
    if (s.id == e.id) return s.why;
  if (e.owner == CmdOwner::kUpdateOnly) return "an update handler only: nothing chooses it";
  return nullptr;
}

class UiSweepCommands : public kwtest::UiSweepFixture {
 protected:
  // The ids an entry stands for: itself, or the members of its range that the menus show.
  std::vector<int> IdsOf(const CCommandEntry& e) {
    if (e.id == e.idLast) return {e.id};
    std::vector<int> ids;
    if (e.id == cmd::kFileMru1)
      for (size_t i = 0; i < shell.RecentFiles().GetCount() && int(i) <= e.idLast - e.id; ++i)
        ids.push_back(e.id + int(i));
    if (e.id == cmd::kInsertPluginFirst)
      for (const CPluginMenuEntry& p : GetPluginMenuEntries()) ids.push_back(p.id);
    // Custom layouts exist only once one is saved, which the sweep cancels.
    return ids;
  }
  static std::string Describe(const CCommandEntry& e, int id) {
    std::string label = *e.label ? e.label : "(no label)";
    std::erase(label, '&');
    return "command " + std::to_string(id) + " " + label + " (" + OwnerName(e.owner) + ")";
  }
  // What some commands need before they have anything to act on.
  void Prepare(int id, CMainFrame& frame) {
    for (const auto& p : CMainFrame::Panes())
      if (!frame.IsPaneShown(p.paneId)) frame.ShowPane(p.paneId, true);
    SelectEverything();
    if (id == cmd::kFileSave) Doc().SetModifiedFlag(true);
    if (id == cmd::kUndo || id == cmd::kRedo) {
      Choose(frame, cmd::kAlignLeft);
      if (id == cmd::kRedo) Doc().Undo();
      SelectEverything();
    }
  }
  static void Choose(CMainFrame& frame, int id) {
    wxCommandEvent chosen(wxEVT_MENU, ToWxId(id));
    chosen.SetEventObject(&frame);
    frame.ProcessWindowEvent(chosen);
  }
  // Windows a command left open (modeless dialogs, viewers) are closed, a label edit it began
  // is cancelled and a preview it ran is ended.
  void CloseWhatIsLeft(CMainFrame& frame, const std::set<wxWindow*>& before) {
    if (GetPreviewProcess().IsRunning()) {
      left.push_back("the preview " + GetPreviewProcess().GetProgram());
      EXPECT_TRUE(GetPreviewProcess().Terminate());
    }
    for (wxWindow* w : std::vector<wxWindow*>(wxTopLevelWindows.begin(), wxTopLevelWindows.end()))
      if (!before.count(w) && w != &frame && !w->IsBeingDeleted()) {
        left.push_back(w->GetLabel().ToStdString(wxConvUTF8));
        if (!w->Close(true)) w->Destroy();
      }
    if (CKWSProjectExplorerdWnd* explorer = GetProjectExplorer(frame)) {
      CKWSProjectExplorerTree* tree = explorer->GetTree();
      if (tree && tree->GetEditControl() && tree->GetFocusedItem().IsOk())
        tree->EndEditLabel(tree->GetFocusedItem(), true);
    }
    kwtest::WaitFor([&] {
      for (wxWindow* w : wxTopLevelWindows)
        if (!before.count(w) && w != &frame) return false;
      return true;
    });
  }

  std::vector<std::string> left;
};

TEST_F(UiSweepCommands, EveryEnabledCommandReturnsAndLeavesNoDialogOpen) {
  CMainFrame* frame = nullptr;
  {
    kwtest::CSweepStep step(watchdog, "start");
    frame = Start();
  }
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(Doc().GetPageCount(), 3);
  const size_t objects = ObjectsPage().Objects.size();

  std::vector<std::string> chosen, disabled, skipped;
  std::map<int, std::vector<std::string>> dialogsOf;
  for (const CCommandEntry& e : CommandTable()) {
    if (const char* why = SkipReason(e)) {
      skipped.push_back(Describe(e, e.id) + ": " + why);
      continue;
    }
    for (int id : IdsOf(e)) {
      Prepare(id, *frame);
      if (!frame->IsCommandEnabled(id)) {
        disabled.push_back(Describe(e, id));
        continue;
      }
      const std::set<wxWindow*> before(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
      const size_t steps = Doc().GetUndoList().size();
      // A check command is chosen twice, so that what it shows or hides comes back.
      const int times = IsCheckRule(e.rule) ? 2 : 1;
      const size_t dialogs = closer->dialogs.size();
      for (int i = 0; i < times; ++i) {
        kwtest::CSweepStep step(watchdog, Describe(e, id));
        Choose(*frame, id);
        Drain();
      }
      chosen.push_back(Describe(e, id));
      for (size_t i = dialogs; i < closer->dialogs.size(); ++i) {
        std::printf("sweep:   cancelled \"%s\"\n", closer->dialogs[i].c_str());
        dialogsOf[id].push_back(closer->dialogs[i]);
      }
      {
        kwtest::CSweepStep step(watchdog, "after " + Describe(e, id));
        CloseWhatIsLeft(*frame, before);
        while (Doc().GetUndoList().size() > steps) Doc().Undo();
      }
      ASSERT_EQ(g_pMainFrame, frame) << Describe(e, id) << " closed the frame";
    }
  }

  std::printf("sweep: %zu commands chosen, %zu disabled, %zu skipped, %zu dialogs, %zu "
              "messages, %zu outside starts\n",
              chosen.size(), disabled.size(), skipped.size(), closer->dialogs.size(),
              prompt.messages.size(), started.size());
  for (const std::string& s : skipped) std::printf("  skipped %s\n", s.c_str());
  for (const std::string& d : disabled) std::printf("  disabled %s\n", d.c_str());
  for (const std::string& w : left) std::printf("  left open: %s\n", w.c_str());
  // The project enables what acts on a selection, on pages and on the clipboard: a sweep that
  // reached none of them would prove nothing.
  for (int id : {cmd::kCut, cmd::kPaste, cmd::kUndo, cmd::kRedo, cmd::kUngroup, cmd::kAlignLeft,
                 cmd::kResetSize, cmd::kMovePageUp, cmd::kMovePageDown, cmd::kFileSave})
    EXPECT_TRUE(std::count(chosen.begin(), chosen.end(), Describe(*FindCommand(id), id)))
        << Describe(*FindCommand(id), id) << " was never enabled";
  // The commands that ask first reached their dialogs, and the sweep cancelled them.
  for (int id : {cmd::kFileOpen, cmd::kSaveAs, cmd::kPageProperties, cmd::kProjectSettings,
                 cmd::kPublish, cmd::kPreferences})
    EXPECT_FALSE(dialogsOf[id].empty()) << Describe(*FindCommand(id), id) << " showed no dialog";
  // What the commands changed was undone.
  SelectEverything();
  EXPECT_EQ(ObjectsPage().Objects.size(), objects);
  EXPECT_EQ(JumpScript(), kJump);
}

}  // namespace
