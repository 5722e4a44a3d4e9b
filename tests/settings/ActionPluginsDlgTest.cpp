// The Action Plugins dialog and command: rows sorted by name and ticked from the project's
// list, the ticked paths stored in row order on OK, and Cancel giving the list back.
#include <gtest/gtest.h>
#include <wx/checklst.h>
#include <wx/textctrl.h>

#include "settings/menubar/ActionPluginsDlg.h"
#include "tests/common/GuiTest.h"
#include "tests/document/DesignDocTestSupport.h"

namespace kwtest {
namespace {

// The names are out of order and differ in case on purpose. By plain byte order "b Crypto" would
// come after "Zip Tools", so a test that expects A, b, Zip also shows that case is ignored when
// the rows are sorted.
std::vector<SActionPluginEntry> Entries() {
  return {{"Zip Tools", "Zip.lmd", "by Z", "1.0"},
          {"b Crypto", "Tools\\Crypto.lmd", "by B", "2.0"},
          {"A Net", "Net\\Net.lmd", "by A", "3.0"}};
}

TEST(ActionPluginsModel, RowsAreSortedByNameAndTickedByExactPath) {
  // The first path differs from the entry's "Tools\\Crypto.lmd" in case alone, which is enough to
  // leave row 1 unticked. "Gone.lmd" matches no entry, so it neither adds a row nor ticks one.
  const CActionPluginsModel model(Entries(), {"tools\\crypto.lmd", "Net\\Net.lmd", "Gone.lmd"});
  ASSERT_EQ(model.GetCount(), 3u);
  EXPECT_EQ(model.GetAt(0).name, "A Net");
  EXPECT_EQ(model.GetAt(1).name, "b Crypto");
  EXPECT_EQ(model.GetAt(2).name, "Zip Tools");
  EXPECT_TRUE(model.IsTicked(0));
  EXPECT_FALSE(model.IsTicked(1)) << "paths compare exactly";
  EXPECT_FALSE(model.IsTicked(2));
}

TEST(ActionPluginsModel, TickedPathsFollowTheNamesAndDropUninstalledPlugins) {
  CActionPluginsModel model(Entries(), {"Zip.lmd", "Gone.lmd"});
  // Row 1 is "b Crypto" after sorting. It is ticked later than "Zip.lmd", yet its path comes first
  // in the result, because the rows are walked in order, not the ticks.
  model.SetTicked(1, true);
  EXPECT_EQ(model.TickedPaths(), (std::vector<std::string>{"Tools\\Crypto.lmd", "Zip.lmd"}));
  EXPECT_TRUE(CActionPluginsModel({}, {"Gone.lmd"}).TickedPaths().empty());
}

// Both runners are returned by reference and are shared by all tests in the process. Their values
// are copied when the fixture is built and put back in TearDown, so a test may replace them with
// lambdas that capture its own locals.
class ActionPluginsDlgTest : public DesignDocTest {
 protected:
  void TearDown() override {
    ActionPluginsDlgRunner() = saved;
    CActionPluginsDlg::AboutRunner() = savedAbout;
    DesignDocTest::TearDown();
  }
  std::function<int(CActionPluginsDlg&)> saved = ActionPluginsDlgRunner();
  std::function<void(wxWindow*, const SActionPluginEntry&)> savedAbout =
      CActionPluginsDlg::AboutRunner();
};

TEST_F(ActionPluginsDlgTest, DialogShowsTicksAuthorAndStoresTheTickedPathsOnOk) {
  KW_REQUIRE_DISPLAY();
  // The dialog writes its result into this vector, so the vector has to outlive the dialog.
  std::vector<std::string> list = {"Zip.lmd", "Gone.lmd"};
  CActionPluginsDlg dlg(nullptr, Entries(), list);
  wxCheckListBox* box = dlg.GetList();
  ASSERT_EQ(box->GetCount(), 3u);
  EXPECT_EQ(box->GetString(0), "A Net");
  EXPECT_FALSE(box->IsChecked(0));
  EXPECT_TRUE(box->IsChecked(2));
  EXPECT_EQ(box->GetSelection(), 0);
  EXPECT_EQ(dlg.GetAuthorEdit()->GetValue(), "by A");
  // Setting the selection from code sends no event, so the author text has to be refreshed by
  // hand.
  box->SetSelection(1);
  dlg.ShowAuthorText();
  EXPECT_EQ(dlg.GetAuthorEdit()->GetValue(), "by B");
  std::string aboutFor;
  CActionPluginsDlg::AboutRunner() = [&](wxWindow*, const SActionPluginEntry& e) {
    aboutFor = e.relativePath;
  };
  dlg.ShowAbout();
  EXPECT_EQ(aboutFor, "Tools\\Crypto.lmd");

  // Add offers what is not ticked yet, then ticks and selects the chosen plug-in.
  std::vector<std::string> used;
  // The fixture does not save this hook, so the test restores it itself, before the captured local
  // "used" goes away.
  const auto savedChooser = CActionPluginsDlg::PluginChooser();
  CActionPluginsDlg::PluginChooser() = [&](wxWindow*, const std::vector<std::string>& ticked) {
    used = ticked;
    return std::string("Net\\Net.lmd");
  };
  dlg.AddPlugin();
  CActionPluginsDlg::PluginChooser() = savedChooser;
  // The chooser is given the ticks of the rows, not the stored list: "Gone.lmd" has no row and is
  // missing here.
  EXPECT_EQ(used, std::vector<std::string>{"Zip.lmd"});
  EXPECT_TRUE(box->IsChecked(0));
  EXPECT_EQ(box->GetSelection(), 0);
  EXPECT_EQ(dlg.GetAuthorEdit()->GetValue(), "by A");

  box->Check(1, true);
  box->Check(0, true);
  EXPECT_EQ(list, (std::vector<std::string>{"Zip.lmd", "Gone.lmd"})) << "nothing before OK";
  ASSERT_TRUE(dlg.TransferDataFromWindow());
  EXPECT_EQ(list, (std::vector<std::string>{"Net\\Net.lmd", "Tools\\Crypto.lmd", "Zip.lmd"}));
}

TEST_F(ActionPluginsDlgTest, CommandDropsAnUninstalledPluginOnOkAndKeepsItOnCancel) {
  KW_REQUIRE_DISPLAY();
  doc->m_projectInfo.ActionPlugins = {"Gone\\Old.lmd"};
  doc->SetModifiedFlag(false);
  const size_t steps = doc->GetUndoList().size();
  // A count the dialog cannot have here, so finding 0 later proves that the runner was called.
  size_t rows = 99;
  ActionPluginsDlgRunner() = [&](CActionPluginsDlg& dlg) {
    rows = dlg.GetList()->GetCount();
    // The transfer would leave the dialog's list empty, since no row stands for "Gone\\Old.lmd".
    // Returning Cancel afterwards must still leave the project's own list as it was, with no undo
    // step.
    dlg.TransferDataFromWindow();  // the list box is ticked as it opened
    return int(wxID_CANCEL);
  };
  EXPECT_FALSE(EditProjectActionPlugins(*doc, nullptr));
  EXPECT_EQ(rows, 0u) << "a plug-in that is not installed gets no row";
  EXPECT_EQ(doc->m_projectInfo.ActionPlugins, (std::vector<std::string>{"Gone\\Old.lmd"}));
  EXPECT_EQ(doc->GetUndoList().size(), steps);
  EXPECT_FALSE(doc->IsModified());

  ActionPluginsDlgRunner() = [](CActionPluginsDlg& dlg) {
    dlg.TransferDataFromWindow();
    return int(wxID_OK);
  };
  EXPECT_TRUE(EditProjectActionPlugins(*doc, nullptr));
  EXPECT_TRUE(doc->m_projectInfo.ActionPlugins.empty());
  EXPECT_TRUE(doc->IsModified());
  // The accepted edit adds exactly one step, and the newest step is at the front of the undo list.
  ASSERT_EQ(doc->GetUndoList().size(), steps + 1);
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "Action Plugins");
  doc->Undo();
  EXPECT_EQ(doc->m_projectInfo.ActionPlugins, (std::vector<std::string>{"Gone\\Old.lmd"}));
}

}  // namespace
}  // namespace kwtest
