// The Publish wizard's window under the display: through every page of the folder and ISO
// targets to the finished page, the checks that keep a page, and the choice page without a
// writer. KW_PUBLISH_SHOTS=<folder> saves a picture of each page shown.
#include <filesystem>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "builder/BuildDriver.h"
#include "builder/DiscWriterHostWnd.h"
#include "builder/PublishChecks.h"
#include "builder/PublishPages.h"
#include "builder/PublishWizard.h"
#include "foundation/BuildLog.h"
#include "platform/disc/DiscWriter.h"
#include "platform/shell/Shell.h"
#include "tests/common/GuiTest.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace kwtest {
namespace {

// Drives the Publish wizard's sheet by page changes, button events and field edits, then checks
// the page shown, the prompts and the settings written back to the document. SetUp prepares a
// project with the runtime files a build needs and replaces the build dialog by a runner that
// calls the driver directly. The tests then call Open, reach the controls of the active page
// through Find, and let RunToFinish wait for the last page. The writer factory, the pickers and
// the launcher are process-wide hooks, so a replaced one must be put back before the next test.
class PublishWizardTest : public DesignDocTest {
 protected:
  void SetUp() override {
    DesignDocTest::SetUp();
    // A fatal failure in the base SetUp leaves only that function, so it is asked for here before
    // doc and install are used.
    if (HasFatalFailure()) return;
    KW_REQUIRE_DISPLAY();
    const std::string runtime = std::string(KW_APP_DIR) + "/Data/win32rt.dat";
    // Stops with a plain failure where copy_file below would throw on a missing source.
    ASSERT_TRUE(fs::exists(runtime));
    WriteFile(install / "Data/_constants.xml", "<Constants></Constants>");
    WriteFile(install / "Data/Includes/_error_messages.lua", "_tblErrorMessages = {};");
    WriteFile(install / "Data/Includes/_notification_messages.lua", "_tblNotificationMessages = {};");
    fs::create_directories(install / "Plugins/Detect");
    fs::copy_file(runtime, install / "Data/win32rt.dat");
    fs::copy_file(std::string(KW_APP_DIR) + "/Data/publish_wiz.jpi", install / "Data/publish_wiz.jpi");
    MakePages("AB");
    SaveAndOpenProject();
    WriteFile(doc->m_projectResources.GetBaseFolder() + "/Kivra/Images/logo.png", "png");
    // Runs the build in the caller's own call and hands back the driver's success flag. The lambda
    // holds this fixture, so TearDown has to drop it.
    SetBuildDialogRunner([this](CBuildRequest& request) {
      CBuildDriver driver(*doc, request, buildLog);
      driver.Run();
      return driver.m_bSuccess;
    });
    savedWriter = CDiscWriterHostWnd::s_makeControl;
    // There is a writer, but its list of drives is empty. That is another case than a factory
    // returning null, which the last test covers.
    CDiscWriterHostWnd::s_makeControl = [] { return platform::CreateDiscWriter({}, false); };
  }
  void TearDown() override {
    // The sheet was built on *doc, so it goes before the base TearDown, and before the hooks it
    // may use are put back.
    sheet.reset();
    CDiscWriterHostWnd::s_makeControl = savedWriter;
    SetBuildDialogRunner(nullptr);
    DesignDocTest::TearDown();
  }
  // Show returns before the window is really on the screen, hence the wait. A failed ASSERT here
  // ends Open but not the test that called it.
  void Open() {
    sheet = std::make_unique<CBuildPropertySheet>(nullptr, *doc);
    sheet->Show();
    ASSERT_TRUE(WaitFor([&] { return sheet->IsShownOnScreen(); }));
  }
  // Searches the active page only, so a pointer has to be fetched anew after a page change. Null
  // comes back when the control is missing or of another type; Label and most callers dereference
  // without asking, so the right page must be active first.
  template <class T>
  T* Find(int id) const {
    return dynamic_cast<T*>(sheet->GetPage(sheet->GetActivePage())->FindWindow(id));
  }
  std::string Label(int id) const { return Find<wxStaticText>(id)->GetLabel().ToStdString(); }
  // Does nothing without the variable, so ordinary runs lose no time. The picture is cut out of
  // the root window, so anything lying over the sheet would be in it too.
  void Shot(const std::string& name) {
    const char* folder = std::getenv("KW_PUBLISH_SHOTS");
    if (!folder) return;
    sheet->Refresh();
    sheet->Update();
    // Only when pictures are asked for: give the display time to show the page.
    WaitFor([] { return false; }, std::chrono::milliseconds(400));
    const wxRect r = sheet->GetScreenRect();
    // A sheet of 500 by 400 at (10, 20) gives the crop "500x400+10+20". The path stands in single
    // quotes, so the folder's name must not contain one.
    const std::string command = "import -window root -crop " + std::to_string(r.width) + "x" +
                                std::to_string(r.height) + "+" + std::to_string(r.x) + "+" +
                                std::to_string(r.y) + " '" + folder + "/" + name + ".png'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  // The event goes straight to the button's handler, which has finished when this returns; no
  // mouse or focus is involved. A made-up event has no sender, so the button is set as its object.
  void PressButton(int id) {
    wxWindow* button = Find<wxWindow>(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
  }
  // Call it on the last page before the build, with valid fields. PressNext gets only as far as
  // the progress page; the publishing itself comes to its end while WaitFor waits.
  void RunToFinish() {
    sheet->PressNext();
    ASSERT_EQ(sheet->GetActivePage(), PublishPageIndex(kPageProgress));
    ASSERT_TRUE(WaitFor([&] { return sheet->GetActivePage() == PublishPageIndex(kPageFinished); },
                        std::chrono::seconds(30)));
  }

  // Takes the driver's text; the checks of the result print it, so a failed build shows its
  // reason.
  CStringBuildLog buildLog;
  TempFolder out;
  std::unique_ptr<CBuildPropertySheet> sheet;
  std::function<std::unique_ptr<platform::IDiscWriter>()> savedWriter;
};

TEST_F(PublishWizardTest, FolderTargetThroughEveryPage) {
  Open();
  ASSERT_EQ(sheet->GetActivePage(), 0);
  Shot("0-start");
  EXPECT_EQ(sheet->GetNextButton()->GetLabel(), "Next >");
  EXPECT_FALSE(sheet->GetBackButton()->IsEnabled());
  Find<wxRadioButton>(CBuildStartPropPage::IDC_FOLDER)->SetValue(true);
  sheet->PressNext();
  ASSERT_EQ(sheet->GetActivePage(), PublishPageIndex(kPageFolder));
  // The target is stored on leaving the start page, long before the build ends.
  EXPECT_EQ(doc->m_publishSettings.BuildType, 1);
  EXPECT_EQ(sheet->GetNextButton()->GetLabel(), "Build");
  // Back returns to the choice, and the folder page keeps what was typed.
  sheet->PressBack();
  EXPECT_EQ(sheet->GetActivePage(), 0);
  sheet->PressNext();
  ASSERT_EQ(sheet->GetActivePage(), PublishPageIndex(kPageFolder));

  const std::string dest = out / "published";
  // Browse opens where the output goes now: the folder typed, or the nearest one above it.
  std::vector<std::string> starts;
  // The picker is replaced so that no modal dialog opens. The new one refers to locals of this
  // test and so is put back right after the two presses; a failed ASSERT in PressButton would not
  // skip that.
  const auto savedPick = CBuildPropertySheet::s_pickFolder;
  CBuildPropertySheet::s_pickFolder = [&](wxWindow*, const std::string&, const std::string& start, std::string& chosen) {
    starts.push_back(start);
    chosen = dest;
    return true;
  };
  // Neither "published" nor "not yet" exists so far, so the search climbs two levels to the temp
  // folder. The second press names that folder itself, so both starts are the same.
  Find<wxTextCtrl>(CBuildToFolderPropPage::IDC_FOLDER)->ChangeValue(out / "published/not yet");
  PressButton(CBuildToFolderPropPage::IDC_BROWSE);
  Find<wxTextCtrl>(CBuildToFolderPropPage::IDC_FOLDER)->ChangeValue(out.Path());
  PressButton(CBuildToFolderPropPage::IDC_BROWSE);
  CBuildPropertySheet::s_pickFolder = savedPick;
  EXPECT_EQ(starts, (std::vector<std::string>{out.Path(), out.Path()}));
  EXPECT_EQ(Find<wxTextCtrl>(CBuildToFolderPropPage::IDC_FOLDER)->GetValue(), dest);
  // The two trailing slashes must be gone from the stored setting, which is compared with dest
  // after the run.
  Find<wxTextCtrl>(CBuildToFolderPropPage::IDC_FOLDER)->ChangeValue(dest + "//");
  // A refused executable name keeps the page, with its text selected.
  auto* exe = Find<wxTextCtrl>(CBuildToFolderPropPage::IDC_EXENAME);
  exe->ChangeValue("bad:name.exe");
  sheet->PressNext();
  EXPECT_EQ(sheet->GetActivePage(), PublishPageIndex(kPageFolder));
  ASSERT_FALSE(prompt.messages.empty());
  EXPECT_EQ(prompt.messages.back().caption, "Error Executable Filename");
  exe->ChangeValue("menu.exe");
  // The data folder is checked while obscuring is on, and "../out" would lead out of the output
  // folder.
  Find<wxCheckBox>(CBuildToFolderPropPage::IDC_OBSCURE)->SetValue(true);
  Find<wxTextCtrl>(CBuildToFolderPropPage::IDC_DATAFOLDER)->ChangeValue("../out");
  sheet->PressNext();
  EXPECT_EQ(sheet->GetActivePage(), PublishPageIndex(kPageFolder));
  EXPECT_EQ(prompt.messages.back().caption, "Error Data Folder");
  // The field still holds "../out", but with obscuring off it no longer stops the page, as the run
  // below shows.
  Find<wxCheckBox>(CBuildToFolderPropPage::IDC_OBSCURE)->SetValue(false);
  Shot("2-folder");
  bool shot = false;
  sheet->Engine().m_onStep = [&] {
    if (shot) return;
    // Set before the call, so that a step arriving while Shot waits takes no second picture.
    shot = true;
    Shot("6-progress");
  };

  RunToFinish();
  Shot("7-finished-folder");
  EXPECT_EQ(Label(CBuildFinishedPropPage::IDC_HEADING), "Build Complete") << buildLog.GetText();
  EXPECT_EQ(Label(CBuildFinishedPropPage::IDC_MESSAGE), "The build process completed successfully.");
  EXPECT_TRUE(Find<wxCheckBox>(CBuildFinishedPropPage::IDC_OPEN_FOLDER)->IsShown());
  EXPECT_FALSE(sheet->GetNextButton()->IsShown());
  EXPECT_EQ(sheet->GetCancelButton()->GetLabel(), "Close");
  EXPECT_TRUE(fs::exists(dest + "/menu.exe"));
  EXPECT_EQ(doc->m_publishSettings.OutputFolder, dest);
  EXPECT_EQ(doc->m_publishSettings.EXEName, "menu.exe");
  // Unticked so that closing starts no file manager; PressCancel is what stores the 0.
  Find<wxCheckBox>(CBuildFinishedPropPage::IDC_OPEN_FOLDER)->SetValue(false);
  sheet->PressCancel();
  EXPECT_EQ(doc->m_publishSettings.OpenFolder, 0);
}

TEST_F(PublishWizardTest, APublishMarksTheProjectOnlyForASettingItChanged) {
  // Settings that are empty show their defaults; those and the target choice, published as
  // shown, are no change of the author's (Export would then ask for a save first).
  struct Case { const char* exe; bool modified; };
  for (const Case c : {Case{nullptr, false}, Case{"show.exe", true}}) {
    doc->m_publishSettings.SetDefaults();
    // Choosing the folder target turns this 0 into 1, so the round covers a setting that does
    // change without marking the project.
    doc->m_publishSettings.BuildType = 0;
    // A folder for each round, so the second build does not meet the output of the first.
    doc->m_publishSettings.OutputFolder = out / (c.exe ? "changed" : "as-shown");
    doc->m_publishSettings.EXEName.clear();
    doc->m_publishSettings.ObscureDataFolder.clear();
    // Comes after the assignments above, so the flag tells only what the wizard does.
    doc->SetModifiedFlag(false);
    Open();
    Find<wxRadioButton>(CBuildStartPropPage::IDC_FOLDER)->SetValue(true);
    sheet->PressNext();
    ASSERT_EQ(sheet->GetActivePage(), PublishPageIndex(kPageFolder));
    EXPECT_FALSE(doc->IsModified());
    if (c.exe) Find<wxTextCtrl>(CBuildToFolderPropPage::IDC_EXENAME)->ChangeValue(c.exe);
    RunToFinish();
    EXPECT_EQ(Label(CBuildFinishedPropPage::IDC_HEADING), "Build Complete") << buildLog.GetText();
    EXPECT_EQ(doc->IsModified(), c.modified) << (c.exe ? c.exe : "as shown");
    // The default shown for the empty name is stored as well, although the first round must leave
    // the project unmodified.
    EXPECT_EQ(doc->m_publishSettings.EXEName, c.exe ? c.exe : "autorun.exe");
    Find<wxCheckBox>(CBuildFinishedPropPage::IDC_OPEN_FOLDER)->SetValue(false);
    sheet->PressCancel();
    sheet.reset();
  }
}

TEST_F(PublishWizardTest, IsoTargetThroughEveryPage) {
  // A pseudo-drive makes the disc page reachable on the way.
  const std::string drive = "stdio:" + out / "drive.img";
  // The drive is captured by value, because the factory stays in the static until TearDown, when
  // the local is gone.
  CDiscWriterHostWnd::s_makeControl = [drive] { return platform::CreateDiscWriter({drive}, false); };
  Open();
  Find<wxRadioButton>(CBuildStartPropPage::IDC_CD)->SetValue(true);
  sheet->PressNext();
  ASSERT_EQ(sheet->GetActivePage(), PublishPageIndex(kPageCd));
  EXPECT_EQ(sheet->GetNextButton()->GetLabel(), "Burn");
  auto* drives = Find<wxChoice>(CBuildToCDPropPage::IDC_DRIVE);
  ASSERT_EQ(drives->GetCount(), 1u);
  // rfind from position 0 is a test for a prefix; the text after the address is left open.
  EXPECT_EQ(drives->GetString(0).ToStdString().rfind(drive + ": ", 0), 0u);
  Shot("1-disc");
  sheet->PressBack();
  ASSERT_EQ(sheet->GetActivePage(), 0);
  Find<wxRadioButton>(CBuildStartPropPage::IDC_ISO)->SetValue(true);
  sheet->PressNext();
  ASSERT_EQ(sheet->GetActivePage(), PublishPageIndex(kPageIso));
  // Nothing here creates the "iso" folder, so the run has to.
  const std::string image = out / "iso/show.iso";
  Find<wxTextCtrl>(CBuildToISOImagePropPage::IDC_IMAGE)->ChangeValue(out / "earlier.iso");
  // Save As starts at the image named now.
  std::string started;
  const auto savedPick = CBuildPropertySheet::s_pickSaveFile;
  // The last argument works both ways: it brings the image named now and takes the chosen one
  // back.
  CBuildPropertySheet::s_pickSaveFile = [&](wxWindow*, const std::string&, const std::string&, std::string& chosen) {
    started = chosen;
    chosen = image;
    return true;
  };
  PressButton(CBuildToISOImagePropPage::IDC_BROWSE);
  CBuildPropertySheet::s_pickSaveFile = savedPick;
  EXPECT_EQ(started, out / "earlier.iso");
  EXPECT_EQ(Find<wxTextCtrl>(CBuildToISOImagePropPage::IDC_IMAGE)->GetValue(), image);
  Find<wxTextCtrl>(CBuildToISOImagePropPage::IDC_VOLUME)->ChangeValue("SHOW");
  // A name Windows readers see otherwise goes into the publish log on the last page.
  WriteFile(doc->m_projectResources.GetBaseFolder() + "/Docs/What? Now.txt", "q");
  Shot("3-iso");
  RunToFinish();
  Shot("7-finished-iso");
  EXPECT_EQ(Label(CBuildFinishedPropPage::IDC_HEADING), "Build Complete") << Label(CBuildFinishedPropPage::IDC_DETAIL);
  EXPECT_TRUE(fs::exists(image));
  EXPECT_EQ(doc->m_publishSettings.ISOImageFile, image);
  auto* notes = Find<wxTextCtrl>(CBuildFinishedPropPage::IDC_NOTES);
  EXPECT_TRUE(notes->IsShown());
  EXPECT_NE(notes->GetValue().ToStdString().find("\"Docs/What? Now.txt\" is named \"What_ Now.txt\" for Windows"),
            std::string::npos)
      << notes->GetValue();

  // The image's folder is opened; a desktop that cannot open it is reported with the reason.
  std::vector<std::string> launched;
  // Records the command and answers -1 for a failed start, so the error message is reached without
  // any desktop program. It refers to a local and is removed right after the close.
  platform::shell::SetLauncher([&](const std::vector<std::string>& argv) {
    launched = argv;
    return -1;
  });
  Find<wxCheckBox>(CBuildFinishedPropPage::IDC_OPEN_FOLDER)->SetValue(true);
  sheet->PressCancel();
  platform::shell::SetLauncher(nullptr);
  EXPECT_EQ(launched, (std::vector<std::string>{"xdg-open", out / "iso"}));
  ASSERT_FALSE(prompt.messages.empty());
  EXPECT_EQ(prompt.messages.back().text,
            "The output folder \"" + out / "iso" + "\" could not be opened.\nNo program to open folders was found (xdg-open).");
  // The wish to open the folder is kept even though opening failed.
  EXPECT_EQ(doc->m_publishSettings.OpenFolder, 1);
}

TEST_F(PublishWizardTest, WithoutAWriterOnlyTheFolderAndExecutableRemain) {
  CDiscWriterHostWnd::s_makeControl = [] { return std::unique_ptr<platform::IDiscWriter>(); };
  Open();
  ASSERT_FALSE(prompt.messages.empty());
  EXPECT_EQ(prompt.messages.back().text, "Could not initilize CD Writer");
  // The disc and ISO choices are disabled, so the selection has to stand on one that can still be
  // used.
  EXPECT_TRUE(Find<wxRadioButton>(CBuildStartPropPage::IDC_FOLDER)->GetValue());
  EXPECT_FALSE(Find<wxRadioButton>(CBuildStartPropPage::IDC_CD)->IsEnabled());
  EXPECT_FALSE(Find<wxRadioButton>(CBuildStartPropPage::IDC_ISO)->IsEnabled());
  Find<wxRadioButton>(CBuildStartPropPage::IDC_EXE)->SetValue(true);
  sheet->PressNext();
  EXPECT_EQ(sheet->GetActivePage(), PublishPageIndex(kPageCompressedExe));
  Shot("4-compressed");
  // A file name without a folder has no output folder.
  Find<wxTextCtrl>(CBuildToSelfExtractingZipFilePropPage::IDC_FILE)->ChangeValue("game.exe");
  sheet->PressNext();
  EXPECT_EQ(sheet->GetActivePage(), PublishPageIndex(kPageCompressedExe));
  EXPECT_EQ(prompt.messages.back().text, "The output folder cannot be empty.");
  sheet->PressCancel();
}

}  // namespace
}  // namespace kwtest
