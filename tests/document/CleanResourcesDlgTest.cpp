// The options and confirmation dialogs of unused-resource cleaning, driven through their
// controls and buttons while they run modally.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>

#include "document/CleanResourcesDlg.h"
#include "tests/common/ControlDrivers.h"
#include "tests/common/GuiTest.h"
#include "tests/document/DesignDocTestSupport.h"

namespace kwtest {
namespace {

// Puts the flags in one fixed order so that whole records can be compared and expected values
// written by position: the confirmation is second, Docs third, Audio seventh and Plugins ninth.
std::vector<int32_t> Flags(const SCleanResourcesOptions& o) {
  return {o.Buttons, o.ConfirmDeletion, o.Docs,  o.Flash,   o.Images,
          o.Videos,  o.Audio,           o.Icons, o.Plugins, o.Scripts};
}

TEST(CleanResourcesDlg, StartsWithEveryFolderButDocsAndConfirmationOn) {
  KW_REQUIRE_DISPLAY();
  auto* dlg = new CCleanResourcesDlg(nullptr);
  for (int id : {CCleanResourcesDlg::IDC_AUDIO, CCleanResourcesDlg::IDC_BUTTONS,
                 CCleanResourcesDlg::IDC_FLASH, CCleanResourcesDlg::IDC_ICONS,
                 CCleanResourcesDlg::IDC_IMAGES, CCleanResourcesDlg::IDC_PLUGINS,
                 CCleanResourcesDlg::IDC_SCRIPTS, CCleanResourcesDlg::IDC_VIDEOS,
                 CCleanResourcesDlg::IDC_CONFIRM}) {
    ASSERT_NE(dlg->GetCheck(id), nullptr) << id;
    EXPECT_TRUE(dlg->GetCheck(id)->GetValue()) << id;
  }
  EXPECT_FALSE(dlg->GetCheck(CCleanResourcesDlg::IDC_DOCS)->GetValue());
  ASSERT_NE(dlg->FindWindow(CCleanResourcesDlg::IDC_HELP_BUTTON), nullptr);
  SCleanResourcesOptions options;
  // The caller's 7 must be overwritten by the state of the unticked box.
  options.Docs = 7;
  EXPECT_EQ(Flags(dlg->GetOptions(options)), Flags(SCleanResourcesOptions{}));
  // wxWidgets wants its windows freed through Destroy, not delete.
  dlg->Destroy();
}

TEST(CleanResourcesDlg, OkKeepsTheBoxesAndCancelTheDefaults) {
  KW_REQUIRE_DISPLAY();
  struct Case {
    int button;
    std::vector<int32_t> expected;  // in the record's order
  } cases[] = {
      {wxID_OK, {1, 0, 1, 1, 1, 1, 0, 1, 0, 1}},
      {wxID_CANCEL, Flags(SCleanResourcesOptions{})},
  };
  for (const Case& c : cases) {
    auto* dlg = new CCleanResourcesDlg(nullptr);
    // ShowModal blocks until the dialog ends, so the input is queued beforehand and runs inside
    // the modal loop.
    dlg->CallAfter([dlg, button = c.button] {
      dlg->GetCheck(CCleanResourcesDlg::IDC_DOCS)->SetValue(true);
      dlg->GetCheck(CCleanResourcesDlg::IDC_AUDIO)->SetValue(false);
      dlg->GetCheck(CCleanResourcesDlg::IDC_PLUGINS)->SetValue(false);
      dlg->GetCheck(CCleanResourcesDlg::IDC_CONFIRM)->SetValue(false);
      Click(dlg, button);
    });
    EXPECT_EQ(dlg->ShowModal(), c.button);
    SCleanResourcesOptions options;
    // The boxes are changed in both cases, so the defaults after Cancel cannot come from untouched
    // controls.
    EXPECT_EQ(Flags(dlg->GetOptions(options)), c.expected) << c.button;
    dlg->Destroy();
  }
}

// Keeps the requested help topics in the order of the calls.
class CHelpRecorder : public CDocEditorHooks {
 public:
  void ShowHelpTopic(const std::string& topic) override { topics.push_back(topic); }
  std::vector<std::string> topics;
};

using CleanResourcesHelpTest = DesignDocTest;

TEST_F(CleanResourcesHelpTest, HelpOpensTheCleaningTopic) {
  KW_REQUIRE_DISPLAY();
  CHelpRecorder help;
  // The dialog gets no pointer to the document, yet its help request arrives at the hooks set
  // there.
  doc->SetEditorHooks(&help);
  auto* dlg = new CCleanResourcesDlg(nullptr);
  Click(dlg, CCleanResourcesDlg::IDC_HELP_BUTTON);
  EXPECT_EQ(help.topics, (std::vector<std::string>{"REMOVE_UNUSED_RESOURCES"}));
  dlg->Destroy();
  // The recorder is a local object, so the document must let go of it before the test ends.
  doc->SetEditorHooks(nullptr);
}

TEST(ConfirmDeleteFilesDlg, OkGivesTheTickedNamesLastFirstAndClosingCancels) {
  KW_REQUIRE_DISPLAY();
  const std::vector<std::string> names{"Kivra\\Images\\a.png", "Kivra\\Audio\\b.ogg",
                                       "Kivra\\Scripts\\c.lua"};
  struct Case {
    bool close;
    int result;
    // The second name is unticked while the dialog runs; the other two come back from the highest
    // index down, 2 and then 0.
    std::vector<std::string> checked;
  } cases[] = {
      {false, wxID_OK, {"Kivra\\Scripts\\c.lua", "Kivra\\Images\\a.png"}},
      {true, wxID_CANCEL, {}},
  };
  for (const Case& c : cases) {
    auto* dlg = new CConfirmDeleteFilesDlg(nullptr, names);
    wxCheckListBox* list = dlg->GetList();
    ASSERT_EQ(list->GetId(), CConfirmDeleteFilesDlg::IDC_FILE_LIST);
    ASSERT_EQ(list->GetCount(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
      EXPECT_EQ(std::string(list->GetString(i).utf8_str()), names[i]);
      EXPECT_TRUE(list->IsChecked(i));
    }
    dlg->CallAfter([dlg, close = c.close] {
      dlg->GetList()->Check(1, false);
      // Closing the window ends the loop with wxID_CANCEL, and the list of names is then empty
      // although two boxes are still ticked.
      if (close)
        dlg->Close();
      else
        Click(dlg, wxID_OK);
    });
    EXPECT_EQ(dlg->ShowModal(), c.result);
    EXPECT_EQ(dlg->GetCheckedNames(), c.checked);
    dlg->Destroy();
  }
}

}  // namespace
}  // namespace kwtest
