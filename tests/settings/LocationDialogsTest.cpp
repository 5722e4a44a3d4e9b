/*
 * Checks how the import, new project and template dialogs judge a name and a folder, first through
 * plain functions and then through the dialogs themselves. The dialog tests fill the controls,
 * call Accept, and read the outcome from its result, the dialog's public fields and the messages
 * kept by a scripted prompt. Answers must be queued in the prompt before the Accept that asks for
 * them. Real files in temporary folders show that accepting an overwrite marks the project but
 * deletes nothing. The last test sends real key presses into a running modal dialog.
 */
#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "document/KivraProjectInfo.h"
#include "foundation/DialogFocus.h"
#include "platform/framework/Prompt.h"
#include "platform/zip/Zip.h"
#include "resources/ShellFolderDialog.h"
#include "settings/ImportProjectDlg.h"
#include "settings/NewProjectDlg.h"
#include "settings/TemplateInfoDlg.h"
#include "tests/common/GuiTest.h"
#include "tests/common/OnScreen.h"
#include "tests/document/DocTestSupport.h"

namespace fs = std::filesystem;
using kwtest::TempFolder;
using platform::MessageAnswer;

namespace {

// The parent folders are made first because an output stream creates a file but no folders. Binary
// mode keeps the text byte for byte.
void Write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Returns the whole file in one string. A file that cannot be opened gives an empty string, so a
// comparison with known text fails for a missing file too.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ImportTarget, RefusalsInTheOrderOkChecksThem) {
  TempFolder base;
  fs::create_directories(base / "Demo/CD_Root");
  fs::create_directories(base / "Taken");
  // The link sits in the base folder but leads to /tmp, so a target named "Link" resolves to a
  // place whose parent is not the base folder. That is what the NotDirectChild row relies on.
  fs::create_directory_symlink("/tmp", base / "Link");
  const std::string demo = base / "Demo";
  // Several rows break more than one rule, and the expected value is the check that comes first.
  // "Demo" with saveAs also exists on disk, yet it must be reported as the project itself. "DEMO"
  // against "Demo/" shows that case and a trailing slash do not hide a match. The two overlap rows
  // cover both directions: a target inside the source, and a source inside the target. A parent
  // that does not exist yet is accepted.
  const struct {
    const char* name;
    std::string parent;
    std::string source;
    bool saveAs;
    ImportTargetCheck expected;
  } cases[] = {
      {"", base.Path(), "", false, ImportTargetCheck::EmptyName},
      {"a/b", base.Path(), "", false, ImportTargetCheck::ReservedCharacter},
      {"..", base.Path(), "", false, ImportTargetCheck::DotsOrBlanks},
      {"   ", base.Path(), "", false, ImportTargetCheck::DotsOrBlanks},
      {"Link", base.Path(), "", false, ImportTargetCheck::NotDirectChild},
      {"Demo", base.Path() + "\\\\", demo, true, ImportTargetCheck::SameAsProject},
      {"DEMO", base.Path(), demo + "/", false, ImportTargetCheck::SameAsSource},
      {"Copy", demo + "/CD_Root", demo, true, ImportTargetCheck::OverlapsSource},
      {"Demo", demo + "/CD_Root", base / "Demo/CD_Root/Demo/Inner", false,
       ImportTargetCheck::OverlapsSource},
      {"Taken", base.Path(), demo, true, ImportTargetCheck::Exists},
      {"Copy of Demo", base.Path(), demo, true, ImportTargetCheck::Ok},
      {"Fresh", base / "not/yet/made", "", false, ImportTargetCheck::Ok},
  };
  for (const auto& c : cases) {
    std::string folder;
    EXPECT_EQ(CheckImportTarget({c.name, c.parent, c.source, c.saveAs}, folder), c.expected)
        << "'" << c.name << "' in " << c.parent;
  }
  // The second argument receives the target path, with the slashes that end the parent removed:
  // the base folder with "///" and "Fresh" give one clean join.
  std::string folder;
  CheckImportTarget({"Fresh", base.Path() + "///", "", false}, folder);
  EXPECT_EQ(folder, base / "Fresh");
}

// An empty result stands for a refused location. Blanks are cut at the ends but kept inside, and
// the final slash is dropped except for "/" itself, which would otherwise become empty.
TEST(ImportTarget, ATypedLocationIsTrimmedAndMustBeAbsolute) {
  // getenv may return null, and a string must not be built from a null pointer. Without HOME the
  // "~/Work" row expects a refusal.
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const struct {
    const char* typed;
    std::string folder;
  } cases[] = {
      {"  /srv/projects/  ", "/srv/projects"},
      {"/srv/My Projects", "/srv/My Projects"},
      {"/", "/"},
      {"~/Work", home.empty() ? "" : home + "/Work"},
      {"projects", ""},
      {"   ", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TypedFolderPath(c.typed), c.folder) << "'" << c.typed << "'";
}

TEST(TemplateCategories, CommaSeparatedPiecesAreTrimmedAndEmptyOnesDropped) {
  // The commas give four pieces: " Menus ", " ", "Kiosk" and "  ". Trimming empties the second and
  // the last, which leaves two categories in their typed order.
  EXPECT_EQ(SplitTemplateCategories(" Menus , ,Kiosk,  "),
            (std::vector<std::string>{"Menus", "Kiosk"}));
  EXPECT_TRUE(SplitTemplateCategories("").empty());
  STemplateInfo values;
  values.Name = "Mine";
  values.Categories = "General";
  const CProjectTemplateInfo d = TemplateDescriptorFrom(values);
  // A template that names a category of its own is not listed under all of them.
  EXPECT_EQ(d.InAllCategories, 0);
  EXPECT_EQ(d.Categories, std::vector<std::string>{"General"});
}

// The scoped prompt refers to the scripted one, so the scripted one is declared first and is
// destroyed last. Tests queue replies in its answers and read what the dialogs said from its
// messages.
class LocationDialogs : public ::testing::Test {
 protected:
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
  TempFolder base;
};

// The dialog only marks the project for replacement: what makes the new one swaps it in.
TEST_F(LocationDialogs, OverwriteAsksAndDeletesNothing) {
  KW_REQUIRE_DISPLAY();
  Write(base / "Demo/Demo.kw6", "old");
  // The slash at the end is deliberate: after a successful Accept the parent folder is expected
  // without it.
  CImportProjectDlg dlg(nullptr, base.Path() + "/");
  dlg.m_strProjectName = "Demo";
  dlg.Show();
  // ChangeValue sends no text event, so Accept has to read the control itself. The later ".."
  // shows this: it is refused although the name field of the dialog still holds a valid name.
  static_cast<wxTextCtrl*>(dlg.FindWindow(CImportProjectDlg::IDC_NAME))->ChangeValue("Demo");
  prompt.answers = {MessageAnswer::No};
  EXPECT_FALSE(dlg.Accept());
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].caption, "Confirm Overwrite");
  EXPECT_NE(prompt.messages[0].text.find("Creating a new project"), std::string::npos);
  EXPECT_TRUE(fs::exists(base / "Demo/Demo.kw6"));
  // Refusing the overwrite leaves the mark unset. Only the Yes below sets it to 1, and even then
  // the old file keeps its content.
  EXPECT_EQ(dlg.m_bReplaceExisting, 0);
  prompt.answers = {MessageAnswer::Yes};
  EXPECT_TRUE(dlg.Accept());
  EXPECT_EQ(dlg.m_bReplaceExisting, 1);
  EXPECT_EQ(Read(base / "Demo/Demo.kw6"), "old");
  EXPECT_EQ(dlg.m_strParentFolder, base.Path());
  // A refusal names its reason and keeps the dialog.
  static_cast<wxTextCtrl*>(dlg.FindWindow(CImportProjectDlg::IDC_NAME))->ChangeValue("..");
  EXPECT_FALSE(dlg.Accept());
  EXPECT_EQ(prompt.messages.back().caption, "Notice");
  dlg.Destroy();
}

TEST_F(LocationDialogs, FolderButtonTakesTheChosenFolderAndCancelKeepsTheOldOne) {
  KW_REQUIRE_DISPLAY();
  CImportProjectDlg dlg(nullptr, base.Path());
  fs::create_directories(base / "Other");
  std::string started;
  // The picker stands in for the system's folder dialog. It gets the dialog to inspect and a
  // string to fill, and its result tells whether the user chose something.
  CShellFolderDialog::SetPickerForTests([&](const CShellFolderDialog& d, std::string& chosen) {
    started = d.m_strInitialFolder;
    EXPECT_EQ(d.m_strTitle, "Select Folder");
    chosen = base / "Other";
    return true;
  });
  dlg.BrowseForFolder();
  EXPECT_EQ(started, base.Path());
  EXPECT_EQ(dlg.m_strParentFolder, base / "Other");
  // False means the user cancelled, so the folder taken from the first picker has to stay.
  CShellFolderDialog::SetPickerForTests(
      [](const CShellFolderDialog&, std::string&) { return false; });
  dlg.BrowseForFolder();
  EXPECT_EQ(dlg.m_strParentFolder, base / "Other");
  // A chosen item that is no folder answers IDCANCEL and changes nothing either.
  CShellFolderDialog::SetPickerForTests([&](const CShellFolderDialog&, std::string& chosen) {
    chosen = base / "no-such-folder";
    return true;
  });
  // Here the picker reports a choice, but the path does not exist. Running the folder dialog
  // directly shows that this is turned into a cancel with an empty result, so a caller need not
  // check the path again.
  CShellFolderDialog picker("Select Folder", "", nullptr);
  EXPECT_EQ(picker.DoModal(), CShellFolderDialog::IDCANCEL);
  EXPECT_TRUE(picker.GetChosenFolder().empty());
  // The picker is shared state and its lambda refers to this test's folder, so it has to be
  // cleared before the test ends.
  CShellFolderDialog::SetPickerForTests(nullptr);
  dlg.Destroy();
}

TEST_F(LocationDialogs, TemplateNameMustBeGivenWithoutReservedCharacters) {
  KW_REQUIRE_DISPLAY();
  CTemplateInfoDlg dlg(nullptr);
  // Unlike a project name, a template name made only of blanks is accepted. The two refused rows
  // give one message each, which is why two are counted afterwards and the first one is about the
  // empty name.
  const struct {
    const char* name;
    bool accepted;
  } cases[] = {{"", false}, {"My/Menu", false}, {"   ", true}, {"My Menu", true}};
  for (const auto& c : cases) {
    dlg.GetEdit(CTemplateInfoDlg::kName)->ChangeValue(wxString::FromUTF8(c.name));
    EXPECT_EQ(dlg.Accept(), c.accepted) << c.name;
  }
  EXPECT_EQ(prompt.messages.size(), 2u);
  EXPECT_EQ(prompt.messages[0].text, "Enter a template name.");
  dlg.Destroy();
}

// Save As: the typed location is the one used; a missing folder is made once the author agrees.
TEST_F(LocationDialogs, ATypedLocationIsUsedAndAMissingFolderIsMadeOnlyWhenAgreed) {
  KW_REQUIRE_DISPLAY();
  fs::create_directories(base / "Demo");
  CImportProjectDlg dlg(nullptr, base.Path());
  // In Save As mode the name "Demo" in the base folder would be the open project itself. The same
  // name becomes acceptable below because the typed location moves the target elsewhere.
  dlg.m_bSaveAs = 1;
  dlg.m_strProjectName = "Demo";
  dlg.m_strSourceLocation = base / "Demo";
  dlg.m_strParentFolder = base.Path();
  dlg.Show();
  static_cast<wxTextCtrl*>(dlg.FindWindow(CImportProjectDlg::IDC_NAME))->ChangeValue("Demo");
  auto* location = static_cast<wxTextCtrl*>(dlg.FindWindow(CImportProjectDlg::IDC_LOCATION));
  ASSERT_NE(location, nullptr);
  EXPECT_TRUE(location->IsEditable());
  // Neither "Elsewhere" nor "Inner" exists, so agreeing has to create both levels. The slash added
  // when typing must be gone from the folder the dialog hands back.
  const std::string elsewhere = base / "Elsewhere/Inner";
  location->ChangeValue(wxString::FromUTF8(elsewhere + "/"));
  prompt.answers = {MessageAnswer::No};
  EXPECT_FALSE(dlg.Accept());
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].caption, "Create Folder");
  // The answer No must stop Accept before anything is written to disk.
  EXPECT_FALSE(fs::exists(elsewhere));
  prompt.answers = {MessageAnswer::Yes};
  EXPECT_TRUE(dlg.Accept());
  EXPECT_TRUE(fs::is_directory(elsewhere));
  EXPECT_EQ(dlg.m_strParentFolder, elsewhere);
  EXPECT_EQ(dlg.m_strProjectName, "Demo");

  // What cannot be a folder is refused with its reason, and the dialog stays.
  Write(base / "a-file", "x");
  for (const std::string& typed : {std::string("relative/place"), std::string(base / "a-file"),
                                   std::string("  ")}) {
    // Clearing the messages for each path makes the count of one below apply to that path alone.
    prompt.messages.clear();
    location->ChangeValue(wxString::FromUTF8(typed));
    EXPECT_FALSE(dlg.Accept()) << typed;
    ASSERT_EQ(prompt.messages.size(), 1u) << typed;
    EXPECT_EQ(prompt.messages[0].caption, "Notice") << typed;
  }
  dlg.Destroy();
}

// The New Project dialog on a Templates folder of its own.
class NewProjectDialog : public LocationDialogs {
 protected:
  // Templates and projects live in separate temporary folders, so an archive can never be mistaken
  // for a project. The Templates folder is made here, before a test writes archives into it.
  void SetUp() override {
    fs::create_directories(install / "Templates");
    fs::create_directories(projects.Path());
  }
  // Writes an archive that holds nothing but the descriptor, which is enough for the dialog to
  // list it. The list shows the name from the descriptor, not the file name. A failed ASSERT
  // leaves this helper only; the calling test runs on.
  void AddTemplate(const std::string& file, const std::string& name) {
    const std::string xml = "<KWS60_ProjTemplate><TemplateName>" + name +
                            "</TemplateName><ProjectFile>p.kw6</ProjectFile></KWS60_ProjTemplate>";
    platform::zip::Writer w;
    ASSERT_EQ(w.Open(install / ("Templates/" + file)), platform::zip::kOk);
    EXPECT_EQ(w.AddBuffer("_template.xml", xml.data(), xml.size(), 6, {}), 0);
    ASSERT_EQ(w.Commit(), platform::zip::kOk);
  }
  TempFolder install, projects;
};

TEST_F(NewProjectDialog, AcceptChecksNameThenTemplateAndOnlyMarksAnExistingProject) {
  KW_REQUIRE_DISPLAY();
  {
    // No archive has been added yet, so the list is empty. The name is valid, which lets Accept
    // get past the name checks to the template check.
    CNewProjectDlg empty(nullptr, install.Path(), projects.Path());
    empty.m_strProjectName = "Demo";
    EXPECT_FALSE(empty.Accept());  // the skin is missing: one message, then the template check
    EXPECT_EQ(prompt.messages.back().text, "Select a project template.");
    empty.Destroy();
  }
  // "Zed" is written first, but "Blank Project" must be the first row, so the list cannot simply
  // follow the order in which the archives were made.
  AddTemplate("b.kwt", "Zed");
  AddTemplate("a.kwt", "Blank Project");
  Write(projects / "Demo/Demo.kw6", "old");
  CNewProjectDlg dlg(nullptr, install.Path(), projects.Path());
  dlg.m_strProjectName = "My Project";
  // Prepare fills the controls from the dialog's fields without showing it, so the test can work
  // on them with no modal loop.
  dlg.Prepare();
  EXPECT_EQ(dlg.GetNameEdit()->GetValue(), "My Project");
  prompt.messages.clear();
  const struct {
    const char* name;
    const char* message;
  } refusals[] = {{"", "Enter a project name."},
                  {"a/b",
                   "Project names cannot contain the following characters: \\ / : * ? "
                   "\" < > |"},
                  {"..", "A project name cannot be made only of dots or spaces."}};
  for (const auto& r : refusals) {
    dlg.GetNameEdit()->ChangeValue(r.name);
    EXPECT_FALSE(dlg.Accept());
    EXPECT_EQ(prompt.messages.back().text, r.message);
  }
  ASSERT_EQ(dlg.GetList()->GetItemCount(), 2);
  EXPECT_EQ(dlg.GetList()->GetItemText(0), "Blank Project");
  // The test selects no row, yet Accept succeeds with a.kwt: the first template is the one used
  // when nobody chooses.
  dlg.GetNameEdit()->ChangeValue("Fresh");
  EXPECT_TRUE(dlg.Accept());
  EXPECT_FALSE(dlg.m_bReplaceExisting);
  EXPECT_EQ(dlg.m_selectedTemplate.ArchivePath, install / "Templates/a.kwt");
  dlg.GetNameEdit()->ChangeValue("Demo");
  // The answers are used up in order: the first Accept gets No and fails, the second gets Yes and
  // sets the mark.
  prompt.answers = {MessageAnswer::No, MessageAnswer::Yes};
  EXPECT_FALSE(dlg.Accept());
  EXPECT_EQ(prompt.messages.back().caption, "Confirm Overwrite");
  EXPECT_TRUE(dlg.Accept());
  EXPECT_TRUE(dlg.m_bReplaceExisting);
  // Nothing is deleted by the dialog: the manager swaps once the new project exists.
  EXPECT_TRUE(fs::exists(projects / "Demo/Demo.kw6"));
  dlg.Destroy();
}

TEST_F(NewProjectDialog, TheFolderLineFollowsTheTypedName) {
  KW_REQUIRE_DISPLAY();
  AddTemplate("a.kwt", "Blank Project");
  CNewProjectDlg dlg(nullptr, install.Path(), projects.Path());
  dlg.m_strProjectName = "My Project";
  dlg.Prepare();
  wxStaticText* line = dlg.GetFolderLine();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetLabel(), "Saved in: " + (projects / "My Project"));
  // Typed, not set: the line follows each keystroke's text event.
  dlg.GetNameEdit()->SetValue("Tour");
  EXPECT_EQ(line->GetLabel(), "Saved in: " + (projects / "Tour"));
  // A name that is not yet a folder name shows the projects folder alone.
  dlg.GetNameEdit()->SetValue("");
  // An empty name adds nothing after the projects folder, so the label ends with the slash.
  EXPECT_EQ(line->GetLabel(), "Saved in: " + projects.Path() + "/");
  dlg.Destroy();
}

// On the real keyboard, as the program runs it: Enter in the name, or in the template list once
// a template is chosen there, presses Create Project with that template.
class UiNewProjectKeys : public NewProjectDialog {};

TEST_F(UiNewProjectKeys, EnterPressesCreateProjectWithTheChosenTemplate) {
  KW_REQUIRE_DISPLAY();
  InstallDialogFocus();
  AddTemplate("a.kwt", "Blank Project");
  AddTemplate("b.kwt", "Zed");
  // The first run presses Enter in the name field and expects the first template. The second moves
  // to the list and takes the last row, "Zed", so its archive is b.kwt.
  const struct {
    const char* name;
    bool inList;
    const char* archive;
  } runs[] = {{"Typed", false, "a.kwt"}, {"Listed", true, "b.kwt"}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    CNewProjectDlg dlg(nullptr, install.Path(), projects.Path());
    dlg.m_strProjectName = "My Project";
    // Tells a dialog closed by Enter from one closed because an earlier step failed.
    bool pressed = false;
    // ShowModal blocks, so the key presses are queued beforehand and run inside its event loop.
    // The lambda refers to locals of this round, which stay alive until ShowModal returns.
    dlg.CallAfter([&] {
      wxUIActionSimulator sim;
      wxListCtrl* list = dlg.GetList();
      // Each step waits for its visible effect before the next key is sent, since keys go to
      // whatever window has the focus at that moment. The first wait that runs out ends the
      // sequence with false.
      const auto reached = [&] {
        if (!kwtest::WaitUntilOnScreen(&dlg) ||
            !kwtest::WaitFor([&] { return wxWindow::FindFocus() == dlg.GetNameEdit(); }))
          return false;
        // The field starts with "My Project", and the wait below wants the typed word alone. The
        // keys must therefore replace the old text, not add to it.
        sim.Text(run.name);
        if (!kwtest::WaitFor([&] { return dlg.GetNameEdit()->GetValue() == run.name; }))
          return false;
        if (!run.inList) return true;
        sim.Char(WXK_TAB);
        if (!kwtest::WaitFor([&] { return wxWindow::FindFocus() == list; })) return false;
        // End moves to the last row, and the wait checks that this row is really selected before
        // Enter is pressed.
        sim.Char(WXK_END);
        return kwtest::WaitFor([&] {
          return list->GetItemState(list->GetItemCount() - 1, wxLIST_STATE_SELECTED) != 0;
        });
      };
      if (!reached()) {
        ADD_FAILURE() << "the keys did not reach the name and the list";
        // Without this the modal loop would go on and the test would hang instead of failing.
        dlg.EndModal(wxID_CANCEL);
        return;
      }
      pressed = true;
      sim.Char(WXK_RETURN);
      // If Enter does not close the dialog, it is closed as cancelled. The check for kCreate then
      // fails, and the run does not hang.
      if (!kwtest::WaitFor([&] { return !dlg.IsModal(); })) dlg.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(dlg.ShowModal(), CNewProjectDlg::kCreate);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(dlg.m_strProjectName, run.name);
    EXPECT_EQ(dlg.m_selectedTemplate.ArchivePath,
              install / (std::string("Templates/") + run.archive));
    dlg.Destroy();
  }
}

}  // namespace
