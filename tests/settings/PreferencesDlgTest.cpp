// The Preferences dialog and its pages over a staged copy of the preferences: what the pages
// show, what they take back, and what OK refuses.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/editlbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <filesystem>

#include "document/AppPreferences.h"
#include "platform/framework/Prompt.h"
#include "settings/prefs/PreferencesDlg.h"
#include "settings/prefs/PrefsPages.h"
#include "tests/common/GuiTest.h"
#include "tests/common/TempConfigHome.h"

namespace fs = std::filesystem;

namespace {

using Pages = CPreferencesPages;

// Builds the real dialog over `staged`, which the pages read from and OK writes to. Messages go to
// a scripted prompt, so a refusal can be checked without a box waiting for a click.
class PreferencesDlgTest : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    staged.SetDefaults();
  }
  // dlg is null when a test ended before Open or has already destroyed its dialog.
  void TearDown() override {
    if (dlg) dlg->Destroy();
    dlg = nullptr;
    TempConfigHome::TearDown();
  }
  // The dialog over the staged preferences, opened at a page.
  void Open(int start = 0) {
    // The pages are registered and the start page is set before Build makes the window. A second
    // Open replaces the pages but keeps `staged`, so values carry over.
    pages = std::make_unique<CPreferencesPages>(staged);
    dlg = new CPreferencesDlg(nullptr);
    pages->Register(*dlg);
    dlg->SetStartPage(start);
    dlg->Build();
  }
  // The page is shown first because its controls do not exist until then. Looking up a control
  // therefore also changes the current page, and makes the page one of those that OK asks.
  CPrefsTablePage& Table(int index) {
    dlg->ShowPage(index);
    return pages->PageAs<CPrefsTablePage>(index);
  }
  // The cast is unchecked, so the row given must hold a text field.
  wxTextCtrl* Edit(int page, size_t row) {
    return static_cast<wxTextCtrl*>(Table(page).GetControl(row));
  }
  // With no message yet this is an empty string, so an expected message that was not shown fails
  // as a plain mismatch.
  std::string LastMessage() const {
    return prompt.messages.empty() ? std::string() : prompt.messages.back().text;
  }

  CAppPreferences staged;
  std::unique_ptr<CPreferencesPages> pages;
  CPreferencesDlg* dlg = nullptr;
  // Must stay declared before `scoped`, which is built from it; members are destroyed in reverse
  // order, so `scoped` also goes first.
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
};

TEST_F(PreferencesDlgTest, TreeHoldsTheSeventeenPagesUnderTheirParents) {
  KW_REQUIRE_DISPLAY();
  Open(99);
  EXPECT_EQ(dlg->GetCurrentPage(), 0) << "a start page beyond the list opens the first";
  EXPECT_EQ(dlg->GetCaptionBar()->GetCaption(), "Build");
  wxTreeCtrl* tree = dlg->GetTree();
  wxTreeItemIdValue cookie;
  std::vector<std::string> top;
  for (auto item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
       item = tree->GetNextChild(tree->GetRootItem(), cookie))
    top.push_back(tree->GetItemText(item).ToStdString());
  EXPECT_EQ(
      top, (std::vector<std::string>{"Build", "Document", "Environment", "Folders", "Drag and Drop",
                                     "File Associations", "Resource Preview", "Script Editor",
                                     "Spell Checker", "Startup", "Updates"}));
  // Nested pages do not appear among the root's children read above. In the flat list their parent
  // is the index of another entry.
  EXPECT_EQ(dlg->Pages().Entries()[Pages::kRulers].parent, Pages::kEnvironment);
  EXPECT_EQ(dlg->Pages().Entries()[Pages::kDropOnObject].parent, Pages::kDragDrop);
  // The start page 99 fell back to page 0, so that is the only page made so far.
  for (int i = 0; i < Pages::kCount; ++i)
    EXPECT_EQ(i == 0, pages->Page(i).IsCreated()) << "pages are made when first shown: " << i;
}

TEST_F(PreferencesDlgTest, OpensAgainWhereAndAsLargeAsItWasLeftWhicheverPageItStartsOn) {
  KW_REQUIRE_DISPLAY();
  Open(0);
  // Moved by 30 and 20 and enlarged by 200 and 150 from the size just built, so a dialog that
  // ignores the remembered place cannot match by chance.
  const wxRect left(dlg->GetPosition() + wxPoint(30, 20), dlg->GetSize() + wxSize(200, 150));
  dlg->SetSize(left);
  wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
  // Cancel is sent as an event so that the dialog's own handling runs. The place and size have to
  // be remembered even though the preferences are given up.
  dlg->ProcessWindowEvent(cancel);
  dlg->Destroy();
  for (int start : {0, int(Pages::kRulers), int(Pages::kSpellChecker)}) {
    Open(start);
    EXPECT_EQ(dlg->GetRect(), left) << start;
    dlg->Destroy();
    dlg = nullptr;
  }
}

TEST_F(PreferencesDlgTest, PagesNeverShownKeepTheirValuesAndShownOnesTakeTheControls) {
  KW_REQUIRE_DISPLAY();
  // The Grid page is not shown in this test and the Document page is, so 17 has to survive while
  // 42 gives way to the 7 typed below.
  staged.GridSettings.CellSize = 17;
  staged.UndoRedoLevels = 42;
  Open(Pages::kRulers);
  // Setting a check box from code sends no event, so the new value can reach `staged` only if OK
  // reads the control itself.
  static_cast<wxCheckBox*>(Table(Pages::kRulers).GetControl(0))->SetValue(false);
  // Red ends up in the lowest byte: 0x10, 0x20, 0x30 are stored as 0x302010.
  static_cast<wxColourPickerCtrl*>(Table(Pages::kRulers).GetControl(1))
      ->SetColour(wxColour(0x10, 0x20, 0x30));
  Edit(Pages::kDocument, 4)->SetValue("7");
  ASSERT_TRUE(dlg->TryOK()) << LastMessage();
  EXPECT_EQ(staged.RulerVisible, 0);
  EXPECT_EQ(staged.RulerBackground, 0x302010u) << "colours are stored as 0x00BBGGRR";
  EXPECT_EQ(staged.UndoRedoLevels, 7);
  EXPECT_EQ(staged.GridSettings.CellSize, 17);
  EXPECT_FALSE(pages->Page(Pages::kGrid).IsCreated());
}

TEST_F(PreferencesDlgTest, OkShowsTheFirstRefusingPageWithItsMessage) {
  KW_REQUIRE_DISPLAY();
  Open();
  // Two pages hold bad values while a third is shown. Grid was filled in first but Guidelines is
  // reported first, so the order of the page list decides, not the order of editing.
  Edit(Pages::kGrid, 5)->SetValue("1");
  Edit(Pages::kGuidelines, 2)->SetValue("51");
  dlg->ShowPage(Pages::kBuild);
  EXPECT_FALSE(dlg->TryOK());
  EXPECT_EQ(dlg->GetCurrentPage(), Pages::kGuidelines);
  EXPECT_EQ(LastMessage(), "Please enter an integer between 0 and 50.");
  EXPECT_EQ(staged.GuidelineSnapThreshold, 3) << "a refused field changes nothing";

  // 50 is the upper end of the range and is accepted, so the pass gets further and stops at the
  // Grid page, which still holds 1.
  Edit(Pages::kGuidelines, 2)->SetValue("50");
  EXPECT_FALSE(dlg->TryOK());
  EXPECT_EQ(dlg->GetCurrentPage(), Pages::kGrid);
  EXPECT_EQ(LastMessage(), "Please enter an integer between 2 and 200.");

  // 2 is the lowest cell size allowed. The text "ten" then fails as a number, before any question
  // of range, so its message names no limits.
  Edit(Pages::kGrid, 5)->SetValue("2");
  Edit(Pages::kDocument, 2)->SetValue("ten");
  EXPECT_FALSE(dlg->TryOK());
  EXPECT_EQ(dlg->GetCurrentPage(), Pages::kDocument);
  EXPECT_EQ(LastMessage(), "Please enter an integer.");
  Edit(Pages::kDocument, 2)->SetValue("500");  // the spin's range is not the field's
  EXPECT_TRUE(dlg->TryOK());
  EXPECT_EQ(staged.AutoSaveInterval, 500);
  EXPECT_EQ(staged.GuidelineSnapThreshold, 50);
  EXPECT_EQ(staged.GridSettings.CellSize, 2);
}

TEST_F(PreferencesDlgTest, UnlistedSpeedShowsAskAndIsKeptUntilChanged) {
  KW_REQUIRE_DISPLAY();
  // The list of speeds has no 6x entry, so the choice cannot show the stored value and falls back
  // to "Ask". OK must not take that display for a decision by the user.
  staged.CDWriteSpeed = 6;
  Open();
  auto* speed = static_cast<wxChoice*>(Table(Pages::kBuild).GetControl(5));
  EXPECT_EQ(speed->GetStringSelection(), "Ask");
  ASSERT_TRUE(dlg->TryOK());
  EXPECT_EQ(staged.CDWriteSpeed, 6);

  // Selecting from code sends no event, so the change is announced by hand as a user's click would
  // do. Only then does OK replace the 6.
  speed->SetStringSelection("8x");
  wxCommandEvent changed(wxEVT_CHOICE, speed->GetId());
  changed.SetEventObject(speed);
  speed->GetEventHandler()->ProcessEvent(changed);
  ASSERT_TRUE(dlg->TryOK());
  EXPECT_EQ(staged.CDWriteSpeed, 8);
}

TEST_F(PreferencesDlgTest, ThemesOutsideTheirListsAreClamped) {
  KW_REQUIRE_DISPLAY();
  // One theme lies above its list and one below. Each moves to the nearest end, 9 to 5 and -3 to
  // 0, and unlike the write speed the corrected value is stored even though nobody touched the
  // control.
  staged.GridPaneTheme = 9;
  staged.DockingPaneTheme = -3;
  Open(Pages::kEnvironment);
  EXPECT_EQ(static_cast<wxChoice*>(Table(Pages::kEnvironment).GetControl(8))->GetStringSelection(),
            "Whidbey");
  ASSERT_TRUE(dlg->TryOK());
  EXPECT_EQ(staged.GridPaneTheme, 5);
  EXPECT_EQ(staged.DockingPaneTheme, 0);
}

TEST_F(PreferencesDlgTest, ControlsFollowTheirSwitches) {
  KW_REQUIRE_DISPLAY();
  staged.UpdateEnabled = 0;
  // Medium 2 is not the custom one, so the size field starts disabled although it holds a number.
  staged.TargetMediaType = 2;
  staged.CustomTargetSize = "321";
  Open(Pages::kUpdates);
  auto& updates = Table(Pages::kUpdates);
  EXPECT_FALSE(updates.GetControl(1)->IsEnabled());
  EXPECT_FALSE(updates.GetControl(2)->IsEnabled());
  auto& size = Table(Pages::kProjectSize);
  EXPECT_FALSE(size.GetControl(1)->IsEnabled()) << "custom size only for the custom medium";
  // The second argument selects a button within row 0, and its index is also the value stored:
  // button 7 gives TargetMediaType 7.
  auto* custom = static_cast<wxRadioButton*>(size.GetControl(0, 7));
  custom->SetValue(true);
  // Setting a radio button from code sends no event either. The page enables the size field in
  // response to this one.
  wxCommandEvent clicked(wxEVT_RADIOBUTTON, custom->GetId());
  clicked.SetEventObject(custom);
  custom->GetEventHandler()->ProcessEvent(clicked);
  EXPECT_TRUE(size.GetControl(1)->IsEnabled());
  ASSERT_TRUE(dlg->TryOK());
  EXPECT_EQ(staged.TargetMediaType, 7);
  EXPECT_EQ(staged.CustomTargetSize, "321") << "the number is written back unchanged";
}

TEST_F(PreferencesDlgTest, UpdatesConnectionButtonOpensTheDesktopsSettingsOrSaysThereAreNone) {
  KW_REQUIRE_DISPLAY();
  staged.UpdateEnabled = 0;
  std::vector<wxWindow*> parents;
  bool opens = true;
  auto saved = ConnectionSettingsOpener();
  // The opener is a replaceable function that outlives the dialog, so the original is kept and put
  // back on the last line. The lambda holds `opens` by reference, so flipping it later changes the
  // answer without installing a new one.
  ConnectionSettingsOpener() = [&](wxWindow* parent) {
    parents.push_back(parent);
    return opens;
  };
  Open(Pages::kUpdates);
  // Called only to show the page, so that its button exists when it is fetched.
  Table(Pages::kUpdates);
  auto& updates = pages->PageAs<CPrefsUpdatesPage>(Pages::kUpdates);
  auto* button = static_cast<wxButton*>(updates.GetConnectionButton());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetId(), 1575);
  EXPECT_EQ(button->GetToolTipText(), "Configure connection settings");
  EXPECT_FALSE(button->IsEnabled()) << "only while the update check is on";
  auto* check = static_cast<wxCheckBox*>(updates.GetControl(0));
  check->SetValue(true);
  // The button follows the check box through this event, since ticking the box from code does not
  // send one.
  wxCommandEvent ticked(wxEVT_CHECKBOX, check->GetId());
  ticked.SetEventObject(check);
  check->GetEventHandler()->ProcessEvent(ticked);
  ASSERT_TRUE(button->IsEnabled());

  wxCommandEvent pressed(wxEVT_BUTTON, button->GetId());
  pressed.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(pressed);
  // The first press reaches the opener with the button's parent window. As the opener reports
  // success, no message appears.
  ASSERT_EQ(parents.size(), 1u);
  EXPECT_EQ(parents[0], button->GetParent());
  EXPECT_TRUE(prompt.messages.empty());
  opens = false;  // a desktop without network settings
  button->GetEventHandler()->ProcessEvent(pressed);
  EXPECT_EQ(parents.size(), 2u);
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, "This desktop has no network connection settings to open.");
  // Nothing is stored by the button.
  ASSERT_TRUE(dlg->TryOK());
  // The switch comes from the ticked check box, not from the two presses.
  EXPECT_EQ(staged.UpdateEnabled, 1);
  ConnectionSettingsOpener() = saved;
}

TEST_F(PreferencesDlgTest, FoldersAreCheckedInOrderAndMadeOnlyWhenOkSucceeds) {
  KW_REQUIRE_DISPLAY();
  Open(Pages::kFolders);
  dlg->ShowPage(Pages::kFolders);
  auto& folders = pages->PageAs<CPrefsFoldersPage>(Pages::kFolders);
  const std::string projects = Dir() + "/made/on/ok";
  // Both folders are empty but only the Temporary one is named, so field 0 is judged before field
  // 1.
  folders.GetEdit(0)->SetValue("");
  folders.GetEdit(1)->SetValue("");
  EXPECT_FALSE(dlg->TryOK());
  EXPECT_EQ(LastMessage(), "You have specified an invalid Temporary folder.");
  // An existing folder satisfies the first check, and the refusal moves on to the Projects folder.
  folders.GetEdit(0)->SetValue(wxString::FromUTF8(Dir()));
  EXPECT_FALSE(dlg->TryOK());
  EXPECT_EQ(LastMessage(), "You have specified an invalid Projects folder.");

  // A later page that refuses keeps the disk as it was.
  folders.GetEdit(1)->SetValue(wxString::FromUTF8(projects));
  // 900 is refused by a page that comes after Folders in the pass. Showing Folders again means OK
  // itself has to switch to the Grid page.
  Edit(Pages::kGrid, 6)->SetValue("900");
  dlg->ShowPage(Pages::kFolders);
  EXPECT_FALSE(dlg->TryOK());
  EXPECT_EQ(dlg->GetCurrentPage(), Pages::kGrid);
  // The folder fields had already been accepted in this pass, so its absence shows that accepting
  // a path and making it are separate steps.
  EXPECT_FALSE(fs::exists(Dir() + "/made"));
  Edit(Pages::kGrid, 6)->SetValue("10");
  ASSERT_TRUE(dlg->TryOK()) << LastMessage();
  // Three missing levels, made/on/ok, are created in one go once no page refuses.
  EXPECT_TRUE(fs::is_directory(projects));
  EXPECT_EQ(staged.ProjectBaseFolder, projects);
}

TEST_F(PreferencesDlgTest, AssociationsReplaceTheListOnlyWhenEveryLineIsGood) {
  KW_REQUIRE_DISPLAY();
  staged.MediaEditors.Clear();
  staged.MediaEditors.AddAssociation(".png", "gimp %1");
  Open(Pages::kFileAssociations);
  auto& page = pages->PageAs<CPrefsFileAssocPage>(Pages::kFileAssociations);
  EXPECT_EQ(page.GetEdit()->GetValue(), ".png=gimp %1\r\n") << "one association a line";
  page.GetEdit()->SetValue(".png=gimp %1\nbad line\nwav = audacity %1\n");
  EXPECT_FALSE(dlg->TryOK());
  EXPECT_EQ(LastMessage(), "File Associations: Invalid file association, line 2.");
  ASSERT_EQ(staged.MediaEditors.Associations.size(), 1u) << "a refused text changes nothing";

  // The blank line is skipped, the spaces around the equals sign are dropped and the missing dot
  // is added, so "wav = audacity %1" is stored as ".wav" with "audacity %1".
  page.GetEdit()->SetValue(".png=gimp %1\n\nwav = audacity %1\n");
  ASSERT_TRUE(dlg->TryOK()) << LastMessage();
  ASSERT_EQ(staged.MediaEditors.Associations.size(), 2u);
  EXPECT_EQ(staged.MediaEditors.Associations[1]->FileExtension, ".wav");
  EXPECT_EQ(staged.MediaEditors.Associations[1]->CommandLine, "audacity %1");
}

TEST_F(PreferencesDlgTest, SpellingPageShowsAndStoresDictionariesSorted) {
  KW_REQUIRE_DISPLAY();
  staged.Dictionaries = {"/d/zz.dic", "/d/aa.dic"};
  staged.CheckAsYouTyped = 1;
  Open(Pages::kSpellChecker);
  auto& page = pages->PageAs<CPrefsSpellCheckerPage>(Pages::kSpellChecker);
  wxArrayString shown;
  page.GetDictionaryList()->GetStrings(shown);
  ASSERT_EQ(shown.size(), 2u);
  // The stored order was zz before aa, so the sorting already happens when the page is filled.
  EXPECT_EQ(shown[0], "/d/aa.dic");
  // An empty entry, as left by an unfinished edit of the list, must not be stored: three lines go
  // in and two dictionaries come out.
  shown.Add("");
  page.GetDictionaryList()->SetStrings(shown);
  static_cast<wxCheckBox*>(page.GetControl(0))->SetValue(false);
  page.GetCustomEdit()->SetValue("/x/Custom.dic");
  ASSERT_TRUE(dlg->TryOK());
  EXPECT_EQ(staged.Dictionaries, (std::vector<std::string>{"/d/aa.dic", "/d/zz.dic"}));
  EXPECT_EQ(staged.CheckAsYouTyped, 0);
  EXPECT_EQ(staged.LastCustDict, "/x/Custom.dic");
}

TEST_F(PreferencesDlgTest, StartupValueOutsideTheGroupStaysUnlessAButtonIsPicked) {
  KW_REQUIRE_DISPLAY();
  // 5 matches none of the buttons, and none is picked here, so OK must keep the number instead of
  // writing a default.
  staged.StartupOption = 5;
  Open(Pages::kStartup);
  ASSERT_TRUE(dlg->TryOK());
  EXPECT_EQ(staged.StartupOption, 5);
}

}  // namespace
