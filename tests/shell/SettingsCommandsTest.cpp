// The frame's Menu Bar and Action Plugins commands in the running shell: a menu built in the
// editor with its keys and the clipboard reaches the built data stream as edited.
#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/checkbox.h>
#include <wx/treectrl.h>

#include "builder/BuildDriver.h"
#include "builder/DataArchive.h"
#include "document/DesignDoc.h"
#include "foundation/BuildLog.h"
#include "foundation/UnzipJob.h"
#include "objects/ObjectClipboard.h"
#include "platform/framework/Archive.h"
#include "platform/framework/Prompt.h"
#include "settings/menubar/ActionPluginsDlg.h"
#include "settings/menubar/MenuBarEditor.h"
#include "settings/menubar/MenuEditorPage.h"
#include "settings/menubar/MenuItemDlg.h"
#include "shell/Choosers.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/WelcomeDlg.h"
#include "tests/shell/ProjectFixture.h"
#include "tests/shell/ShellFixture.h"

namespace {

// Ctrl+key (or the key alone) as the tree receives it.
void PressKey(wxWindow* window, int code, bool ctrl) {
  // The event is handed straight to the window's handler, so the window needs no keyboard focus,
  // and the key has been dealt with when the call returns.
  wxKeyEvent key(wxEVT_KEY_DOWN);
  key.m_keyCode = code;
  key.SetControlDown(ctrl);
  key.SetEventObject(window);
  window->GetEventHandler()->ProcessEvent(key);
}

// Writes a menu tree as one string: text, colon and ID, with a submenu in brackets after its item.
// A File menu with Open, a separator and Exit gives File:1(Open:2,---:0,Exit:3). The recursion
// starts a fresh string at each level, so the comma test works per level.
std::string Shape(const std::vector<std::unique_ptr<CQXMenuItem>>& items) {
  std::string out;
  for (const auto& item : items) {
    if (!out.empty()) out += ",";
    out += item->Text + ":" + std::to_string(item->ID);
    if (!item->SubMenu.empty()) out += "(" + Shape(item->SubMenu) + ")";
  }
  return out;
}

class UiSettingsCommands : public kwtest::DemoProjectShellFixture {
 protected:
  // The runners are shared by the whole process and the tests' lambdas refer to locals that are
  // gone by now, so the saved ones are put back before the shell closes.
  void TearDown() override {
    MenuBarSheetRunner() = savedSheet;
    CMenuItemDlg::Runner() = savedItem;
    ActionPluginsDlgRunner() = savedPlugins;
    DemoProjectShellFixture::TearDown();
  }
  // The item dialog answers OK with these fields.
  void NextItem(const std::string& text, bool separator = false) {
    // The fields are captured by value because this function returns before the dialog opens. The
    // answer stays in place for later item dialogs until the next call replaces it.
    CMenuItemDlg::Runner() = [text, separator](CMenuItemDlg& dlg) {
      if (separator) {
        dlg.GetSeparatorBox()->SetValue(true);
        // SetValue on a check box sends no event, so the click handler is called by hand.
        dlg.OnSeparatorClicked();
      } else {
        dlg.GetTextEdit()->SetValue(wxString::FromUTF8(text));
      }
      // Follows what OK does: validate, then transfer. If either fails, the answer is Cancel and
      // the menu gets no item.
      return dlg.Validate() && dlg.TransferDataFromWindow() ? int(wxID_OK) : int(wxID_CANCEL);
    };
  }
  // The menu bar of "_proj.dat" in the built data archive.
  std::string BuiltMenuBar() {
    CBuildRequest request;
    CStringBuildLog log;
    CBuildDriver driver(Doc(), request, log);
    driver.Run();
    EXPECT_TRUE(driver.m_bSuccess) << log.GetText();
    const std::string root = Doc().m_projectResources.GetBaseFolder();
    std::string bytes;
    CZipBufferExtractor x;
    EXPECT_EQ(
        x.ExtractMemberToString(kwbuild::GetDataArchivePath(root, request.ExeName), "_proj.dat",
                                bytes, kwbuild::GetDataArchivePassword().c_str()),
        0);
    platform::Archive ar(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    // These ten reads step over the fields stored before the project settings. The stream is read
    // by position, so their types and order must match what the build writes; a field added there
    // needs a read here, or the settings are read from the wrong place.
    ar.ReadInt32();
    ar.ReadString();
    ar.ReadInt32();
    ar.ReadInt32();
    ar.ReadString();
    ar.ReadUInt32();
    ar.ReadInt32();
    ar.ReadString();
    ar.ReadString();
    ar.ReadInt32();
    CKivraProjectInfo settings;
    settings.Serialize(ar);
    EXPECT_TRUE(ar.IsOk()) << ar.GetErrorText();
    // The enabled flag comes first, then the items, as in 1 File:1(Open:2).
    return std::to_string(settings.MenuBar.Enabled) + " " + Shape(settings.MenuBar.Items);
  }

  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
  // These initializers run when the fixture is constructed, before a test can replace a runner, so
  // they hold the ones to restore.
  std::function<int(wxDialog&, CMenuEditorPage&)> savedSheet = MenuBarSheetRunner();
  std::function<int(CMenuItemDlg&)> savedItem = CMenuItemDlg::Runner();
  std::function<int(CActionPluginsDlg&)> savedPlugins = ActionPluginsDlgRunner();
};

TEST_F(UiSettingsCommands, MenuBuiltCopiedAndPastedInTheEditorIsWhatTheBuildCarries) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  EXPECT_FALSE(frame->Router().IsPending(cmd::kMenuBarEditor));
  EXPECT_FALSE(frame->Router().IsPending(cmd::kActionPlugins));
  const size_t steps = Doc().GetUndoList().size();
  std::string clipboard;
  // Stands in for the modal sheet: all editing happens inside this call, and returning OK hands
  // the result to the command, which stores it as one undo step.
  MenuBarSheetRunner() = [&](wxDialog& sheet, CMenuEditorPage& page) {
    sheet.Show();
    wxTreeCtrl* tree = page.GetTree();
    page.GetEnableBox()->SetValue(true);
    page.UpdateControls();
    NextItem("File");
    PressKey(tree, WXK_INSERT, false);  // File, selected
    NextItem("Open");
    PressKey(tree, WXK_INSERT, false);  // File > Open
    // Adding an item selects it, so File is selected again before each further one; the new item
    // then goes under File. The items are added by key, by method and by menu command to cover all
    // three ways in.
    page.SelectItem(page.Model().Items()[0].get());
    NextItem("", true);
    page.AddItem();  // File > separator
    page.SelectItem(page.Model().Items()[0].get());
    NextItem("Exit");
    page.RunCommand(CMenuEditorPage::ID_MENU_ADD);  // File > Exit
    page.SelectItem(page.Model().Items()[0].get());
    PressKey(tree, 'C', true);
    clipboard = GetClipboardText();
    // With nothing selected the paste lands at the top level, beside the first File.
    page.SelectItem(nullptr);
    PressKey(tree, 'V', true);  // a second File at the top
    sheet.Hide();
    return int(wxID_OK);
  };
  frame->Router().Dispatch(cmd::kMenuBarEditor);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(clipboard.rfind("<QX_CB_MENU_BAR_ITEMS>", 0), 0u) << clipboard;
  // The pasted menu keeps the IDs 1, 2 and 3 of its source, and the separators have ID 0.
  const std::string edited = "File:1(Open:2,---:0,Exit:3),File:1(Open:2,---:0,Exit:3)";
  EXPECT_EQ(Shape(Doc().m_projectInfo.MenuBar.Items), edited);
  ASSERT_EQ(Doc().GetUndoList().size(), steps + 1);
  EXPECT_EQ(Doc().GetUndoList().front()->UndoName, "Menu Bar");
  EXPECT_EQ(BuiltMenuBar(), "1 " + edited);
}

TEST_F(UiSettingsCommands, ActionPluginsCommandOpensTheDialogOverTheInstalledPlugins) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  Doc().m_projectInfo.ActionPlugins = {"Gone.lmd"};
  wxString title;
  // Its Add button runs Select Plugin over the document's installed plug-ins.
  struct SChooserSeen : wxModalDialogHook {
    // Returning wxID_NONE lets a dialog run as usual; another value becomes the result of
    // ShowModal without the dialog being shown. The chooser is therefore counted and cancelled
    // before it appears.
    int Enter(wxDialog* dialog) override {
      auto* chooser = dynamic_cast<CSelectPluginDlg*>(dialog);
      if (!chooser) return wxID_NONE;
      rows = int(chooser->GetList()->GetCount());
      return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
    // Starts at -1, so that a chooser that did not open cannot match a plug-in count of 0.
    int rows = -1;
  } seen;
  seen.Register();
  ActionPluginsDlgRunner() = [&](CActionPluginsDlg& dlg) {
    title = dlg.GetTitle();
    dlg.AddPlugin();
    return int(wxID_CANCEL);
  };
  frame->Router().Dispatch(cmd::kActionPlugins);
  seen.Unregister();
  EXPECT_EQ(title, "Action Plugins");
  EXPECT_EQ(seen.rows, int(Doc().m_actionPlugins.GetCount()));
  EXPECT_EQ(Doc().m_projectInfo.ActionPlugins, std::vector<std::string>{"Gone.lmd"});
}

}  // namespace
