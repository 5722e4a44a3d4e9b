/*
 * Tests the editing of keyboard shortcuts and pane themes, first on the editor alone and then
 * through the pages of the customize sheet. Shortcut edits collect in a CShortcutEditor and reach
 * the bindings in use, and the profile, only on Apply; on the sheet, Accept plays that part. Theme
 * choices take the opposite path and are stored as soon as they change. The bindings are shared by
 * the whole process, so the fixtures reset them around each test.
 */
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listbox.h>

#include <filesystem>
#include <string>

#include "document/AppPreferences.h"
#include "platform/profile/Profile.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/CustomizeSheet.h"
#include "tests/common/GuiTest.h"
#include "tests/shell/PaneTestWindow.h"
#include "tests/common/TempConfigHome.h"

namespace {

class ShortcutEditing : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    ResetKeyBindings();
  }
  // Bindings outlive the fixture object, so they go back to the defaults here, or the next test
  // would start with this one's keys.
  void TearDown() override {
    ResetKeyBindings();
    TempConfigHome::TearDown();
  }
};

TEST_F(ShortcutEditing, AKeyMovesToTheCommandItIsGivenTo) {
  ASSERT_EQ(KeysOf(cmd::kCut), "Ctrl+X");
  CShortcutEditor editor;
  EXPECT_FALSE(editor.IsChanged());
  EXPECT_EQ(editor.CommandOfKeys("ctrl+x"), cmd::kCut);  // compared by the keys pressed
  // A key has one owner: giving Ctrl+X to Preferences takes it from Cut, within the editor only.
  ASSERT_TRUE(editor.Assign(cmd::kPreferences, "Ctrl+X"));
  EXPECT_EQ(editor.KeysOf(cmd::kCut), "");
  EXPECT_EQ(editor.CommandOfKeys("Ctrl+X"), cmd::kPreferences);
  // Nothing is in use before Apply.
  EXPECT_EQ(KeysOf(cmd::kCut), "Ctrl+X");

  struct Bad {
    int id;
    const char* keys;
  };
  // Assign refuses a key text it can't read, a command that takes no key though the text is fine,
  // and an empty text; clearing a key is the job of Remove.
  for (const Bad& b : {Bad{cmd::kCut, "NoSuchKey+"}, Bad{cmd::kLayoutCustomFirst, "Ctrl+J"},
                       Bad{cmd::kCut, ""}})
    EXPECT_FALSE(editor.Assign(b.id, b.keys)) << b.id << " " << b.keys;

  editor.Remove(cmd::kCopy);
  editor.Apply();
  EXPECT_EQ(KeysOf(cmd::kPreferences), "Ctrl+X");
  EXPECT_EQ(KeysOf(cmd::kCut), "");
  EXPECT_EQ(KeysOf(cmd::kCopy), "");
  EXPECT_EQ(KeysOf(cmd::kPaste), "Ctrl+V");
  // The changes are kept for the next start.
  ResetKeyBindings();
  // The reset has just put the defaults back in memory, so Ctrl+X on Preferences can only come
  // from what Apply stored.
  LoadKeyBindings();
  EXPECT_EQ(KeysOf(cmd::kPreferences), "Ctrl+X");
  EXPECT_EQ(KeysOf(cmd::kCopy), "");

  CShortcutEditor again;
  again.ResetAll();
  again.Apply();
  EXPECT_EQ(KeysOf(cmd::kCut), "Ctrl+X");
  EXPECT_TRUE(CustomKeys().empty());
}

TEST_F(ShortcutEditing, CategoriesFollowTheMenusAndEndWithEveryCommand) {
  const auto categories = ShortcutCategories();
  // One category for each main menu, plus the closing one with all commands.
  ASSERT_EQ(categories.size(), MainMenuDef().size() + 1);
  EXPECT_EQ(categories.front().title, "File");
  EXPECT_EQ(categories.back().title, "All Commands");
  // Commands that no menu carries get their keys here alone.
  const std::vector<int>& every = categories.back().commands;
  for (int id : {int(cmd::kActionsReport), int(cmd::kErrorReportTest)})
    EXPECT_NE(std::find(every.begin(), every.end(), id), every.end()) << id;
  CShortcutEditor editor;
  ASSERT_TRUE(editor.Assign(cmd::kActionsReport, "Ctrl+Shift+F11"));
  editor.Apply();
  EXPECT_EQ(FindKeyCommand(WXK_F11, wxMOD_CONTROL | wxMOD_SHIFT), cmd::kActionsReport);
  for (const auto& c : categories)
    for (int id : c.commands) {
      // An entry may cover a range of ids; equal id and idLast mean a single command.
      const CCommandEntry* e = FindCommand(id);
      ASSERT_TRUE(e);
      EXPECT_EQ(e->id, e->idLast) << "ranges take no key: " << id;
    }
  const struct {
    int key, modifiers;
    const char* text;
  } keys[] = {{'k', wxACCEL_CTRL | wxACCEL_SHIFT, "Ctrl+Shift+K"},
              {WXK_F5, 0, "F5"},
              {WXK_SHIFT, wxACCEL_SHIFT, ""}};
  // A lower-case 'k' is written as K, and a modifier pressed alone gives no text.
  for (const auto& k : keys) EXPECT_EQ(KeyTextOf(k.key, k.modifiers), k.text);
}

class CustomizeSheetPages : public ShortcutEditing {
 protected:
  void SetUp() override {
    ShortcutEditing::SetUp();
    // TearDown still runs after a skip, so window has to be null until the frame is made.
    if (!kwtest::HaveDisplay()) GTEST_SKIP() << "needs a display";
    window = new wxFrame(nullptr, wxID_ANY, "customize", wxPoint(20, 20), wxSize(200, 200));
    prefs.Load();
  }
  void TearDown() override {
    kwtest::DestroyNow(window);
    ShortcutEditing::TearDown();
  }
  wxFrame* window = nullptr;
  CAppPreferences prefs;
};

TEST_F(CustomizeSheetPages, ShortcutsPageChangesKeysOnlyOnOk) {
  {
    CCustomizeSheet sheet(window, nullptr, &prefs);
    CShortcutsPage& page = *sheet.GetShortcutsPage();
    page.SelectCommand(cmd::kPreferences);
    ASSERT_EQ(page.SelectedCommand(), cmd::kPreferences);
    page.SetPendingKeys("Ctrl+Shift+J");
    page.OnAssign();
    // Cancel: the sheet goes without Accept.
  }
  EXPECT_EQ(KeysOf(cmd::kPreferences), "");
  CCustomizeSheet sheet(window, nullptr, &prefs);
  CShortcutsPage& page = *sheet.GetShortcutsPage();
  page.SelectCommand(cmd::kPreferences);
  page.SetPendingKeys("Ctrl+Shift+J");
  page.OnAssign();
  page.SelectCommand(cmd::kUndo);
  page.OnRemove();
  sheet.Accept();
  EXPECT_EQ(KeysOf(cmd::kPreferences), "Ctrl+Shift+J");
  EXPECT_EQ(KeysOf(cmd::kUndo), "");
  // The profile entry is named by the command's number, not by its title.
  EXPECT_EQ(platform::profile::GetString("Accel", std::to_string(cmd::kPreferences), ""),
            "Ctrl+Shift+J");
}

TEST_F(CustomizeSheetPages, ThemeChoicesAreStoredAtOnce) {
  // Set before the sheet is built, because the sheet takes its first selections from prefs.
  prefs.DockingPaneTheme = 2;
  CCustomizeSheet sheet(window, nullptr, &prefs);
  CCustomizeThemePage& themes = *sheet.GetThemePage();
  EXPECT_EQ(themes.GetChoice(1)->GetSelection(), 2);
  EXPECT_EQ(themes.GetChoice(0)->GetCount(), 5u);
  EXPECT_EQ(themes.GetChoice(1)->GetCount(), 9u);
  EXPECT_EQ(themes.GetChoice(2)->GetCount(), 6u);
  themes.GetChoice(2)->SetSelection(4);
  // SetSelection sends no event in wxWidgets, so the handler is called by hand.
  themes.OnThemeChanged(2);
  EXPECT_EQ(themes.m_nGridTheme, 4);
  // Written to the file whatever becomes of the sheet.
  CAppPreferences stored;
  stored.Load();
  EXPECT_EQ(stored.GridPaneTheme, 4);
  // This value was set only in memory above; finding it in the file shows that storing the grid
  // theme wrote the docking theme too.
  EXPECT_EQ(stored.DockingPaneTheme, 2);
}

}  // namespace
