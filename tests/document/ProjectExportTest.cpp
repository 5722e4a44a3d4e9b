// Project export as archive or template, and the template list's order.
#include <algorithm>
#include <filesystem>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include "foundation/ProgressDialog.h"
#include "foundation/SafeReplace.h"
#include "foundation/ShellServices.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "platform/zip/Zip.h"
#include "tests/common/ChildProcess.h"
#include "tests/common/GuiTest.h"
#include "tests/document/DesignDocTestSupport.h"
#include "tests/shell/ScreenGrab.h"

namespace fs = std::filesystem;

namespace kwtest {
namespace {

// Fixture for the export tests. OpenProject puts a saved project on disk and opens it, a test then
// adds files around it and exports, and Members reads the archive back for comparison.
class ProjectExportTest : public DesignDocTest {
 protected:
  // An ASSERT that fails here leaves only this helper, not the test that called it. Opening after
  // the save matters too: the project then exists as a file under its own folder, with its lock
  // beside it.
  void OpenProject() {
    MakePages("A");
    path = projects / "Show/Show.kw6";
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(doc->OnSaveDocument(path));
    ASSERT_TRUE(doc->OnOpenDocument(path));
  }
  // File names in the archive, folders left out. Sorting is by byte, so capitals come first:
  // "Show.kw6" before "notes.txt". An archive that cannot be opened gives an empty list, which
  // fails the caller's comparison.
  std::vector<std::string> Members(const std::string& archive) {
    platform::zip::Reader reader;
    std::vector<std::string> names;
    if (reader.Open(archive) != 0) return names;
    for (const auto& e : reader.Entries())
      if (!e.isFolder) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string path;
};

TEST_F(ProjectExportTest, ArchiveLeavesOutBuildOutputAndAutosaves) {
  OpenProject();
  WriteFile(projects / "Show/CD_Root/Kivra/Images/a.png", "png");
  // The three autorun files and the two autosave folders differ in letter case on purpose: leaving
  // them out must not depend on one spelling.
  WriteFile(projects / "Show/Autorun.exe", "MZ");
  WriteFile(projects / "Show/AUTORUN.cdd", "data");
  WriteFile(projects / "Show/autorun.inf", "[autorun]");
  WriteFile(projects / "Show/Autosave/autosave_2000-01-01_00-00-01.kw6", "<x/>");
  WriteFile(projects / "Show/AutoSave/Other.kw6", "<x/>");
  WriteFile(projects / "Show/notes.txt", "n");
  // Nothing of a designer's lock, a save's temporaries or a folder being replaced.
  ASSERT_TRUE(fs::exists(projects / "Show/Show.kw6.kwlock"));
  WriteFile(projects / "Show/Show.kw6.kwtmp4711", "half a save");
  WriteFile(projects / "Show/CD_Root.kwtmp4711/Kivra/b.png", "half a copy");
  WriteFile(projects / "Show/CD_Root.kwold4711/Kivra/c.png", "an old copy");
  // Nor of an ISO image, an archive or a self-extractor being written there, of this run's
  // naming (libzip's letters after it too) or of older runs'.
  WriteFile(projects / "Show/show.iso.kwtmp4711", "half an image");
  WriteFile(projects / "Show/Show.kwz.kwtmp4711.aB3xYz", "half an archive");
  WriteFile(projects / "Show/game.exe.kwtmp4711/SEZip.zip", "half a self-extractor");
  WriteFile(projects / "Show/show.iso.kwiso-Xy12Ab", "an older image");
  WriteFile(projects / "Show/.kwsfx-Xy12Ab/SEZip.zip", "an older self-extractor");
  // Files moved aside by an earlier cleaning belong to the project in a plain export, and stay out
  // only when the export itself cleans (the last argument).
  WriteFile(projects / "Show/Removed Resources/CD_Root/Kivra/Images/d.png", "cleaned");
  const std::string archive = projects / "out/Show.kwz";
  fs::create_directories(projects / "out");
  // Text, not a zip: if the export left it in place, Members would return nothing.
  WriteFile(archive, "an older archive");

  ASSERT_TRUE(doc->ExportProject(archive, "", ""));
  EXPECT_EQ(Members(archive),
            (std::vector<std::string>{"CD_Root/Kivra/Images/a.png",
                                      "Removed Resources/CD_Root/Kivra/Images/d.png", "Show.kw6",
                                      "notes.txt"}));
  EXPECT_TRUE(prompt.messages.empty());
  // With cleaning, what it moved aside stays out too.
  ASSERT_TRUE(doc->ExportProject(archive, "", "", true));
  EXPECT_EQ(Members(archive),
            (std::vector<std::string>{"CD_Root/Kivra/Images/a.png", "Show.kw6", "notes.txt"}));
}

// A re-export that fails leaves the archive that was there, says why, and nothing beside it.
TEST_F(ProjectExportTest, FailedReExportKeepsTheOldArchive) {
  OpenProject();
  // Bytes that do not compress, so that the archive outgrows the child's file size limit.
  std::string noise(200000, '\0');
  uint32_t seed = 12345;
  // The fixed seed gives the same bytes on each run. The product wraps at 32 bits and the top byte
  // is taken, because the low bits of such a generator repeat quickly; the first step gives
  // 3554416254, whose top byte is 211.
  for (char& ch : noise) ch = char((seed = seed * 1103515245u + 12345u) >> 24);
  WriteFile(projects / "Show/CD_Root/Kivra/Images/big.png", noise);
  const std::string archive = projects / "out/Show.kwz";
  struct Case {
    const char* name;
    // Also chooses the branch below: 0 runs the export in a child, anything else is returned as
    // the error of the rename step.
    int renameError;  // through the seam; 0: a full disk made real
    // When false, the export opens no box and the reason has to be fetched with GetLastFileError.
    bool shown;       // said by the export itself
    const char* reason;
  } cases[] = {
      {"full disk", 0, true, "The disk is full."},
      {"archive locked against changes", EPERM, false, "Operation not permitted."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, so the check after it does not rest on what the case before
    // left.
    WriteFile(archive, "an older archive");
    prompt.messages.clear();
    std::string outcome;
    if (c.renameError) {
      // Returning 0 lets a step go ahead; only the final rename fails, when the new archive is
      // already complete. The hook holds a reference to this loop's case, so it is removed
      // straight after the export.
      safereplace::SetFaultHookForTests([&c](safereplace::Step s, const std::string&) {
        return s == safereplace::Step::Rename ? c.renameError : 0;
      });
      EXPECT_FALSE(doc->ExportProject(archive, "", ""));
      safereplace::SetFaultHookForTests(nullptr);
      EXPECT_EQ(doc->WasExportFailureShown(), c.shown);
      EXPECT_EQ(doc->GetLastFileError(), c.reason);
      EXPECT_EQ(prompt.messages.size(), c.shown ? 1u : 0u);
    } else {
      // The file size limit holds for the child alone; it says what the export showed.
      outcome = RunInChild(
          [&] {
            // Boxes shown in the child do not reach the parent's prompt, so they travel back in
            // the returned string, as "failed|caption: text".
            const bool ok = doc->ExportProject(archive, "", "");
            std::string said;
            for (const auto& m : prompt.messages) said += m.caption + ": " + m.text;
            return std::string(ok ? "exported|" : "failed|") + said;
          },
          {rlim_t(65536), false});
      // rfind with position 0 can match only at the start, so this is a starts-with check.
      EXPECT_EQ(outcome.rfind("failed|Warning - Error Creating Zip Archive: ", 0), 0u) << outcome;
      EXPECT_NE(outcome.find(c.reason), std::string::npos) << outcome;
      EXPECT_NE(outcome.find(archive), std::string::npos) << outcome;
    }
    EXPECT_EQ(ReadFile(archive), "an older archive");
    // Exactly one entry in the folder: the old archive, with no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(projects / "out"), fs::directory_iterator()), 1);
  }
  // With the limit and the hook gone, the same export succeeds. Its two members are Show.kw6 and
  // big.png.
  ASSERT_TRUE(doc->ExportProject(archive, "", ""));
  EXPECT_EQ(Members(archive).size(), 2u);
}

// An archive that cannot be made is said in one box by its own name and the system's reason.
TEST_F(ProjectExportTest, ExportIntoAMissingFolderNamesTheArchiveAndTheReason) {
  OpenProject();
  const std::string archive = projects / "gone/Show.kwz";
  EXPECT_FALSE(doc->ExportProject(archive, "", ""));
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text,
            "Kivra encountered an error while creating the zip file.\r\n" + archive +
                "\r\nCould not create the zip file.\r\n\r\nNo such file or directory.");
  // The export does not create the missing folder on its way to failing.
  EXPECT_FALSE(fs::exists(projects / "gone"));
}

// A named pipe among the project's files is refused by its name before anything waits on it.
TEST_F(ProjectExportTest, ExportOfAProjectHoldingAPipeNamesIt) {
  OpenProject();
  // Opening a pipe for reading blocks until someone opens it for writing, and nobody does here: an
  // export that opened it would hang the test instead of failing.
  ASSERT_EQ(::mkfifo((projects / "Show/CD_Root/Kivra/Images/feed").c_str(), 0644), 0);
  const std::string archive = projects / "Show.kwz";
  EXPECT_FALSE(doc->ExportProject(archive, "", ""));
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_NE(prompt.messages[0].text.find("CD_Root/Kivra/Images/feed"), std::string::npos)
      << prompt.messages[0].text;
  EXPECT_EQ(prompt.messages[0].text.find("locked"), std::string::npos) << prompt.messages[0].text;
  EXPECT_FALSE(fs::exists(archive));
}

// A template is an ordinary project archive with two additions: the descriptor text, stored as
// _template.xml, and the thumbnail, stored under its bare file name. The descriptor is built first
// and handed to ExportProject with the thumbnail's full path.
TEST_F(ProjectExportTest, TemplateCarriesItsDescriptorAndThumbnail) {
  OpenProject();
  WriteFile(projects / "thumb.png", "png");
  CProjectTemplateInfo info;
  info.Name = "Kiosk";
  info.Author = "Ann";
  info.Thumbnail = projects / "thumb.png";
  info.Categories = {"Business", "Menus"};
  info.InAllCategories = 1;
  const std::string xml = doc->GetTemplateInfoXml(info);
  const std::string archive = projects / "Kiosk.kwt";
  ASSERT_TRUE(doc->ExportProject(archive, xml, info.Thumbnail));
  const std::vector<std::string> names = Members(archive);
  EXPECT_NE(std::find(names.begin(), names.end(), "_template.xml"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "thumb.png"), names.end());

  CXmlDocument doc2;
  ASSERT_TRUE(doc2.SetDocText(xml)) << xml;
  ASSERT_TRUE(doc2.FindElement("/KWS60_ProjTemplate"));
  std::string value;
  // Thumbnail and ProjectFile are file names without folders, although info.Thumbnail was a full
  // path: a template must make sense on another machine.
  const std::pair<const char*, const char*> expected[] = {
      {"TemplateName", "Kiosk"}, {"Author", "Ann"},          {"Dims", "630x425"},
      {"Thumbnail", "thumb.png"}, {"ProjectFile", "Show.kw6"}, {"InAllCategories", "1"}};
  for (const auto& [name, text] : expected) {
    // Cleared so that a read that fails cannot pass with the value of the element before it.
    value.clear();
    EXPECT_TRUE(XmlReadString(doc2, name, value)) << name;
    EXPECT_EQ(value, text) << name;
  }
  std::vector<std::string> categories;
  EXPECT_TRUE(XmlReadStringList(doc2, &categories, "Categories", "Category"));
  EXPECT_EQ(categories, info.Categories);
  // The children come in the descriptor's order.
  EXPECT_LT(xml.find("<TemplateName>"), xml.find("<Author>"));
  EXPECT_LT(xml.find("<Thumbnail>"), xml.find("<ProjectFile>"));
  EXPECT_LT(xml.find("<InAllCategories>"), xml.find("<Categories>"));
}

TEST_F(ProjectExportTest, MissingThumbnailAndNoCategoriesGiveEmptyElements) {
  OpenProject();
  CProjectTemplateInfo info;
  info.Thumbnail = projects / "gone.png";
  const std::string xml = doc->GetTemplateInfoXml(info);
  CXmlDocument parsed;
  ASSERT_TRUE(parsed.SetDocText(xml));
  ASSERT_TRUE(parsed.FindElement("/KWS60_ProjTemplate"));
  // A starting value that cannot come from the descriptor: the empty result below shows that the
  // element was there and was read.
  std::string thumbnail = "unchanged";
  EXPECT_TRUE(XmlReadString(parsed, "Thumbnail", thumbnail));
  EXPECT_EQ(thumbnail, "");
  EXPECT_NE(xml.find("Categories"), std::string::npos);
}

TEST_F(ProjectExportTest, FailedExportReportsFailureAndLeavesNoArchive) {
  OpenProject();
  // Several levels of the path are missing here, not just the last folder.
  const std::string archive = projects / "no/such/folder/Show.kwz";
  EXPECT_FALSE(doc->ExportProject(archive, "", ""));
  EXPECT_FALSE(fs::exists(archive));
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].caption, "Warning - Error Creating Zip Archive");
  EXPECT_TRUE(prompt.messages[0].text.starts_with(
      "Kivra encountered an error while creating the zip file.\r\n"));
}

// The main frame's part in a progress dialog: a real dialog over a window of its own.
class DialogShell : public IShellServices {
 public:
  // Registers itself as the program's shell services, so an export reaches this dialog through the
  // interface. The owner window must outlive this object, since the dialog is its child.
  explicit DialogShell(wxWindow* owner) : m_owner(owner) { SetShellServices(this); }
  ~DialogShell() override {
    // The dialog goes first, while the services are still registered; after that no one can reach
    // this object through the global pointer.
    HideProgressDialog();
    SetShellServices(nullptr);
  }
  // These three give fixed answers and handle no events themselves.
  bool HasWaitingMessage() override { return false; }
  bool PumpMessage() override { return true; }
  bool OnIdle(long) override { return false; }
  void ShowProgressDialog() override {
    m_dlg = new CProgressDialog(m_owner);
    if (!m_dlg->Create()) {
      // Never created as a window, so a plain delete is right here; a created one goes through
      // Destroy. The null pointer tells callers that there is no dialog.
      delete m_dlg;
      m_dlg = nullptr;
      return;
    }
    m_dlg->m_nCancel = 0;
    m_dlg->Show();
  }
  void HideProgressDialog() override {
    // Makes a second call harmless: the destructor hides the dialog whether or not the export has
    // already done so.
    if (!m_dlg) return;
    m_dlg->Hide();
    m_dlg->Destroy();
    m_dlg = nullptr;
  }
  CProgressDialog* GetProgressDialog() override { return m_dlg; }

 private:
  wxWindow* m_owner;
  CProgressDialog* m_dlg = nullptr;
};

// Export writes the archive on the main thread without a loop of its own: its window must be
// drawn meanwhile, and a click on its Cancel must stop it and keep the archive that was there.
class UiProjectExportTest : public ProjectExportTest {};

TEST_F(UiProjectExportTest, WindowIsDrawnAndItsCancelStopsTheExport) {
  KW_REQUIRE_DISPLAY();
  OpenProject();
  std::string noise(3 << 20, '\0');  // does not compress: every block is read and written
  uint32_t seed = 4711;
  for (char& ch : noise) ch = char((seed = seed * 1103515245u + 12345u) >> 24);
  WriteFile(projects / "Show/CD_Root/Kivra/Video/clip.bin", noise);
  const std::string archive = projects / "out/Show.kwz";
  WriteFile(archive, "an older archive");

  auto* owner = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(UiWindowLeft(), 520),
                            wxSize(500, 300));
  owner->Show();
  ASSERT_TRUE(WaitFor([&] { return owner->IsShownOnScreen(); }));
  auto shell = std::make_unique<DialogShell>(owner);
  frame.hasFrame = true;
  bool drawn = false, clicked = false;
  wxUIActionSimulator sim;
  // ExportProject holds the main thread until it ends, so this hook, called after the dialog's
  // pump, is where the test can look and click meanwhile.
  CProgressDialog::s_afterPump = [&](CProgressDialog& dlg) {
    wxMilliSleep(2);  // a slower disk: the run outlasts the click
    // Earlier stages are passed over, so that the click falls while the archive is being written.
    if (dlg.m_strMainText != "Compressing files...") return;
    // Clicks once only, and not before the text is really visible on the screen; a label that is
    // set but not painted does not count.
    if (clicked || !ShowsText(dlg.FindWindow(CProgressDialog::IDC_MAIN_TEXT))) return;
    drawn = true;
    EXPECT_EQ(dlg.GetTitle(), "Exporting Project");
    wxWindow* cancel = dlg.FindWindow(wxID_CANCEL);
    // The simulator moves the real pointer, so the middle of the button is turned into screen
    // coordinates.
    sim.MouseMove(cancel->ClientToScreen(wxPoint(cancel->GetClientSize().x / 2,
                                                 cancel->GetClientSize().y / 2)));
    sim.MouseClick();
    clicked = true;
  };
  const bool exported = doc->ExportProject(archive, "", "");
  // Cleared first because the hook refers to locals of this test. Then the shell goes before the
  // owner, as its dialog belongs to that window.
  CProgressDialog::s_afterPump = nullptr;
  frame.hasFrame = false;
  shell.reset();
  owner->Destroy();

  EXPECT_TRUE(drawn);
  EXPECT_FALSE(exported);
  ASSERT_EQ(prompt.messages.size(), 1u);
  // A cancel is told in one box of its own wording, not as an error in creating the archive.
  EXPECT_EQ(prompt.messages[0].text, "Operation aborted.");
  EXPECT_EQ(ReadFile(archive), "an older archive");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(projects / "out"))
    left.push_back(e.path().filename().string());
  // The half-written archive is gone and only the old one remains.
  EXPECT_EQ(left, std::vector<std::string>{"Show.kwz"});
}

TEST(TemplateOrder, BlankProjectFirstThenByteOrder) {
  std::vector<std::string> names = {"Zeta", "Blank Project", "alpha"};
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return CompareTemplateNames(a, b) < 0;
  });
  // Letter case counts: "Z" (90) comes before "a" (97), where an alphabetical list would put
  // "alpha" ahead of "Zeta".
  EXPECT_EQ(names, (std::vector<std::string>{"Blank Project", "Zeta", "alpha"}));
  // Equal names must compare as 0, or the "less than" built on this would break the ordering
  // std::sort requires.
  EXPECT_EQ(CompareTemplateNames("Blank Project", "Blank Project"), 0);
}

}  // namespace
}  // namespace kwtest
