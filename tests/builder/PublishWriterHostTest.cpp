// The disc writer's host window and the write-speed dialog under the display: every event of
// the writer reaches the host's target with its arguments, or none while no target is set; the
// dialog lists the speeds of the drive and gives the chosen one, also from the CD/DVD page of
// the wizard, which then burns to a pseudo-drive.
#include <filesystem>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/radiobut.h>

#include "builder/BuildDriver.h"
#include "builder/DiscWriterHostWnd.h"
#include "builder/PublishChecks.h"
#include "builder/PublishPages.h"
#include "builder/PublishWizard.h"
#include "builder/WriteSpeedDlg.h"
#include "foundation/BuildLog.h"
#include "platform/profile/Profile.h"
#include "tests/common/GuiTest.h"
#include "tests/document/DesignDocTestSupport.h"
#include "tests/shell/ScreenGrab.h"

namespace fs = std::filesystem;

namespace kwtest {
namespace {

// A writer that raises each of its 22 events once, each with arguments of its own.
class CEventfulWriter : public platform::IDiscWriter {
 public:
  // Only borrows the target; whoever sets it must keep it alive while events are raised.
  void SetEventTarget(platform::CDiscWriterEvents* target) override { m_target = target; }
  // Counted, so the test can tell one call from none or two.
  void Initialize() override { ++initialized; }
  // From here to GetNotes the answers are fixed and only complete the interface; the host test
  // judges nothing by them.
  void SetVolumeId(const std::string&) override {}
  void SetCacheFileData(bool) override {}
  void SetKeepFileTimes(bool) override {}
  void SetExcludedNames(const std::string&) override {}
  long GetDriveCount() override { return 0; }
  std::string GetDriveName(long) override { return {}; }
  std::string GetDriveVendor(long) override { return {}; }
  std::string GetDriveProduct(long) override { return {}; }
  bool CanWrite(long) override { return false; }
  bool SelectDrive(long) override { return false; }
  bool ReleaseAfterWrite(bool) override { return true; }
  long GetMediaType() override { return platform::kMediaNone; }
  long IsNotBlank() override { return 0; }
  bool HasFeature(long) override { return false; }
  bool SetBurnProof(bool) override { return true; }
  long GetMaxWriteSpeed() override { return 0; }
  bool SetWriteSpeed(long) override { return true; }
  bool AddFiles(const std::string&, const std::string&) override { return true; }
  bool RemoveFile(const std::string&) override { return true; }
  bool WriteIsoImage(const std::string&) override { return true; }
  bool StartWrite() override { return true; }
  bool Erase(bool) override { return true; }
  void Abort() override {}
  bool IsBusy() const override { return false; }
  std::string GetLastError() const override { return {}; }
  std::vector<std::string> GetNotes() const override { return {}; }

  // The strings run from "a" to "w" without a repeat, and the flags take both values, so a lost or
  // swapped argument shows in the log. The target is dereferenced without a check: the host must
  // have registered itself with the writer first.
  void RaiseAll(bool* include) {
    platform::CDiscWriterEvents& t = *m_target;
    t.OnWriteCompleted();
    t.OnItemEnumerated("a", "b", "c", "d", true, 1.5, 2);
    t.OnFilesAdded("e", "f", true);
    t.OnNameChanged("g", "h", "i", true);
    t.OnFileRemoved("j", "k", false);
    t.OnItemReplaced("l", "m", "n", "o", false, 2.5, 3);
    t.OnLayoutCleared();
    // The only event with an answer: the target writes through the pointer, and the caller of
    // RaiseAll sees it.
    t.OnLinkFound("p", "q", "r", include);
    t.OnClosingDisc();
    t.OnClosingSession();
    t.OnEraseStarted();
    t.OnEraseFinished();
    t.OnWriteCancelled();
    t.OnWritingLeadIn();
    t.OnClosingTrack();
    t.OnTrackProgress(4, 5, 6);
    t.OnBufferLevel(7);
    t.OnWriteError(3, 1033, "s", "t");
    t.OnImageProgress("u", 8, 9, 10);
    t.OnIsoFileWritten("v", 11, 12);
    t.OnMessage(1, "w", 13);
    t.OnPercent(14);
  }
  int initialized = 0;

 private:
  platform::CDiscWriterEvents* m_target = nullptr;
};

// Each event as its number and arguments.
class CEventLog : public platform::CDiscWriterEvents {
 public:
  // The numbers do not follow the order of raising. This event is raised first, so the expected
  // list starts with "13" and goes from "12" straight to "14".
  void OnWriteCompleted() override { Add("13"); }
  void OnItemEnumerated(const std::string& a, const std::string& b, const std::string& c,
                        const std::string& d, bool f, double date, long size) override {
    // to_string writes a double with six decimals, so the first enumerated item becomes "1
    // abcd+1.500000 2".
    Add("1 " + a + b + c + d + Flag(f) + std::to_string(date) + " " + std::to_string(size));
  }
  void OnFilesAdded(const std::string& a, const std::string& b, bool ok) override { Add("2 " + a + b + Flag(ok)); }
  void OnNameChanged(const std::string& a, const std::string& b, const std::string& c, bool f) override {
    Add("3 " + a + b + c + Flag(f));
  }
  void OnFileRemoved(const std::string& a, const std::string& b, bool f) override { Add("4 " + a + b + Flag(f)); }
  void OnItemReplaced(const std::string& a, const std::string& b, const std::string& c,
                      const std::string& d, bool f, double date, long size) override {
    Add("5 " + a + b + c + d + Flag(f) + std::to_string(date) + " " + std::to_string(size));
  }
  void OnLayoutCleared() override { Add("6"); }
  // Answers false where the test passes true, so the way back to the writer can be checked as
  // well.
  void OnLinkFound(const std::string& a, const std::string& b, const std::string& c, bool* include) override {
    Add("7 " + a + b + c);
    *include = false;
  }
  void OnClosingDisc() override { Add("8"); }
  void OnClosingSession() override { Add("9"); }
  void OnEraseStarted() override { Add("10"); }
  void OnEraseFinished() override { Add("11"); }
  void OnWriteCancelled() override { Add("12"); }
  void OnWritingLeadIn() override { Add("14"); }
  void OnClosingTrack() override { Add("15"); }
  void OnTrackProgress(long a, long b, long c) override { Add("16 " + Longs({a, b, c})); }
  void OnBufferLevel(long a) override { Add("17 " + Longs({a})); }
  void OnWriteError(long a, long b, const std::string& c, const std::string& d) override {
    Add("18 " + Longs({a, b}) + c + d);
  }
  void OnImageProgress(const std::string& a, long b, long c, long d) override { Add("19 " + a + Longs({b, c, d})); }
  void OnIsoFileWritten(const std::string& a, long b, long c) override { Add("20 " + a + Longs({b, c})); }
  void OnMessage(long a, const std::string& b, long c) override { Add("21 " + Longs({a}) + b + Longs({c})); }
  void OnPercent(short a) override { Add("22 " + Longs({a})); }

  // In the order of arrival, which the test compares along with the text.
  std::vector<std::string> events;

 private:
  void Add(const std::string& e) { events.push_back(e); }
  static std::string Flag(bool f) { return f ? "+" : "-"; }
  // A comma follows every value, the last one too, so 4, 5 and 6 give "4,5,6," and neighbouring
  // numbers cannot run together.
  static std::string Longs(std::initializer_list<long> values) {
    std::string s;
    for (long v : values) s += std::to_string(v) + ",";
    return s;
  }
};

// Gives the host and the dialog a bare frame as parent, with no document or wizard involved.
class DiscWriterHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KW_REQUIRE_DISPLAY();
    saved = CDiscWriterHostWnd::s_makeControl;
    frame = new wxFrame(nullptr, wxID_ANY, "host");
  }
  void TearDown() override {
    CDiscWriterHostWnd::s_makeControl = saved;
    // TearDown runs even when SetUp stopped early, hence the check for null. A frame is given up
    // with Destroy, which lets pending events finish before it is deleted.
    if (frame) frame->Destroy();
  }
  std::function<std::unique_ptr<platform::IDiscWriter>()> saved;
  wxFrame* frame = nullptr;
};

TEST_F(DiscWriterHostTest, EveryEventReachesTheTargetWithItsArgumentsOrNoneWithoutOne) {
  CEventfulWriter* writer = nullptr;
  // Ownership goes out with the unique_ptr; the raw pointer is kept only to raise events and is
  // good no longer than the host.
  CDiscWriterHostWnd::s_makeControl = [&writer] {
    auto w = std::make_unique<CEventfulWriter>();
    writer = w.get();
    return w;
  };
  auto* host = new CDiscWriterHostWnd;
  ASSERT_TRUE(host->Create(frame));
  EXPECT_EQ(host->GetId(), 8877);
  EXPECT_EQ(host->GetParent(), frame);
  EXPECT_FALSE(host->IsShown());
  ASSERT_EQ(host->GetControl(), writer);
  host->Initialize();
  // Exactly one, so Create must not have initialized the writer on its own.
  EXPECT_EQ(writer->initialized, 1);

  // Without a target every event is dropped.
  bool include = true;
  writer->RaiseAll(&include);
  EXPECT_TRUE(include);

  // Declared after the host but used by it, so the target is taken away again before the log goes
  // out of scope.
  CEventLog log;
  host->SetEventTarget(&log);
  writer->RaiseAll(&include);
  EXPECT_FALSE(include) << "the target's answer to a link goes back to the writer";
  EXPECT_EQ(log.events,
            (std::vector<std::string>{
                "13", "1 abcd+1.500000 2", "2 ef+", "3 ghi+", "4 jk-", "5 lmno-2.500000 3", "6",
                "7 pqr", "8", "9", "10", "11", "12", "14", "15", "16 4,5,6,", "17 7,",
                "18 3,1033,st", "19 u8,9,10,", "20 v11,12,", "21 1,w13,", "22 14,"}));
  host->SetEventTarget(nullptr);
  // Emptied first, or the entries of the round before would hide whether new ones arrived.
  log.events.clear();
  writer->RaiseAll(&include);
  EXPECT_TRUE(log.events.empty());
  // Neither host nor writer may be used from here on.
  host->Destroy();

  // No writer: no window either.
  CDiscWriterHostWnd::s_makeControl = [] { return std::unique_ptr<platform::IDiscWriter>(); };
  auto* none = new CDiscWriterHostWnd;
  EXPECT_FALSE(none->Create(frame));
  EXPECT_EQ(none->GetHandle(), nullptr);
  EXPECT_EQ(none->GetControl(), nullptr);
  // Create failed, so there is no native window to destroy and a plain delete is enough.
  delete none;
}

// Runs on the modal loop of the write-speed dialog, once it is open.
void WhenSpeedDialogOpens(std::function<void(CWriteSpeedDlg&)> step) {
  wxTheApp->CallAfter([step] {
    // The dialog counts only once it is modal, because EndModal needs a running loop. The return
    // leaves without queueing again, so a step runs once.
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<CWriteSpeedDlg*>(w); dialog && dialog->IsModal()) return step(*dialog);
    WhenSpeedDialogOpens(step);
  });
}

// The handler has run when this returns, so a step can ask right after OK whether the dialog is
// still modal.
void Press(wxDialog& dialog, int id) {
  wxWindow* button = dialog.FindWindow(id);
  ASSERT_NE(button, nullptr);
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
}

std::vector<std::string> Entries(const wxChoice& list) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < list.GetCount(); ++i) out.push_back(list.GetString(i).ToStdString());
  return out;
}

TEST_F(DiscWriterHostTest, WriteSpeedDialogListsTheSpeedsAndGivesTheChosenOne) {
  // The top entry is the highest speed divided by the single speed, without the remainder: 7056 /
  // 176 gives 40x. The list goes down by four and ends with 2x and 1x, while 5x goes straight to
  // 1x. Entry 8 of the first case is "8x", so 8 * 176 = 1408 is chosen; entry 3 of the fourth is
  // "4x", so 4 * 1380 = 5520. A highest speed of 0 leaves only "Default", which gives 0.
  const struct {
    long highest, oneX;
    std::vector<std::string> entries;
    int choose;  // the entry picked before OK
    long chosen;
  } cases[] = {
      {7056, 176, {"40x", "36x", "32x", "28x", "24x", "20x", "16x", "12x", "8x", "4x", "2x", "1x"}, 8, 1408},
      {880, 176, {"5x", "1x"}, 0, 880},
      {1380, 1380, {"1x"}, 0, 1380},
      {22160, 1380, {"16x", "12x", "8x", "4x", "2x", "1x"}, 3, 5520},
      {0, 176, {"Default"}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.highest) + "/" + std::to_string(c.oneX));
    CWriteSpeedDlg dialog(frame);
    // Both speeds are set before ShowModal, because the list seen by the step is made from them.
    dialog.m_nHighestSpeed = c.highest;
    dialog.m_nOneXSpeed = c.oneX;
    std::vector<std::string> shown;
    // Neither an index nor wxNOT_FOUND, which is -1, so a step that never ran cannot pass for a
    // selection.
    int selected = -2;
    // The step may refer to the locals of this round, since ShowModal returns before they go.
    WhenSpeedDialogOpens([&](CWriteSpeedDlg& open) {
      shown = Entries(*open.GetSpeedList());
      selected = open.GetSpeedList()->GetSelection();
      // One picture is enough; the first case has the longest list.
      if (c.highest == 7056) kwtest::SaveScreenArtifact(open.GetScreenRect(), "write_speed.png");
      open.GetSpeedList()->SetSelection(c.choose);
      Press(open, wxID_OK);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(shown, c.entries);
    EXPECT_EQ(selected, 0) << "the fastest is selected";
    EXPECT_EQ(dialog.m_nChosenSpeed, c.chosen);
  }
  // OK without a selection keeps the dialog; Cancel gives nothing.
  CWriteSpeedDlg dialog(frame);
  dialog.m_nHighestSpeed = 7056;
  bool stayed = false;
  WhenSpeedDialogOpens([&](CWriteSpeedDlg& open) {
    open.GetSpeedList()->SetSelection(wxNOT_FOUND);
    Press(open, wxID_OK);
    // Read at once after OK, before the step itself ends the dialog.
    stayed = open.IsModal();
    // OK was refused, so without this ShowModal would not return.
    open.EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(dialog.m_nChosenSpeed, 0);
}

// Runs whole burns through the wizard. Unlike the wizard's own fixture it leaves the writer
// factory alone and only remembers it, so each test decides which writer the sheet gets.
class DiscPageTest : public DesignDocTest {
 protected:
  void SetUp() override {
    DesignDocTest::SetUp();
    if (HasFatalFailure()) return;
    KW_REQUIRE_DISPLAY();
    WriteFile(install / "Data/_constants.xml", "<Constants></Constants>");
    WriteFile(install / "Data/Includes/_error_messages.lua", "_tblErrorMessages = {};");
    WriteFile(install / "Data/Includes/_notification_messages.lua", "_tblNotificationMessages = {};");
    fs::create_directories(install / "Plugins/Detect");
    fs::copy_file(std::string(KW_APP_DIR) + "/Data/win32rt.dat", install / "Data/win32rt.dat");
    MakePages("AB");
    SaveAndOpenProject();
    WriteFile(doc->m_projectResources.GetBaseFolder() + "/Docs/readme.txt", "read me");
    // The driver runs inside the wizard's call, with no build dialog. It holds this fixture and is
    // dropped in TearDown.
    SetBuildDialogRunner([this](CBuildRequest& request) {
      CBuildDriver driver(*doc, request, buildLog);
      driver.Run();
      return driver.m_bSuccess;
    });
    saved = CDiscWriterHostWnd::s_makeControl;
  }
  void TearDown() override {
    // Goes first, while the document it was built on and the output folder still exist.
    sheet.reset();
    CDiscWriterHostWnd::s_makeControl = saved;
    SetBuildDialogRunner(nullptr);
    DesignDocTest::TearDown();
  }
  CStringBuildLog buildLog;
  TempFolder out;
  std::unique_ptr<CBuildPropertySheet> sheet;
  std::function<std::unique_ptr<platform::IDiscWriter>()> saved;
};

TEST_F(DiscPageTest, AskedSpeedComesFromTheDialogAndTheDiscIsBurnt) {
  const std::string image = out / "drive.img";
  // The image path is captured by value, as the factory outlives this test's locals until
  // TearDown.
  CDiscWriterHostWnd::s_makeControl = [image] { return platform::CreateDiscWriter({"stdio:" + image}, false); };
  doc->m_preferences.CDWriteSpeed = -1;  // ask each time
  sheet = std::make_unique<CBuildPropertySheet>(nullptr, *doc);
  sheet->Show();
  ASSERT_TRUE(WaitFor([&] { return sheet->IsShownOnScreen(); }));
  ASSERT_NE(sheet->GetDiscWriterHost(), nullptr);
  // The events of the writer lead to the engine as soon as the sheet is open, before any target is
  // chosen.
  EXPECT_EQ(sheet->GetDiscWriterHost()->GetEventTarget(), &sheet->Engine().Sink());
  auto* cd = dynamic_cast<wxRadioButton*>(sheet->GetPage(0)->FindWindow(CBuildStartPropPage::IDC_CD));
  ASSERT_NE(cd, nullptr);
  cd->SetValue(true);
  sheet->PressNext();
  ASSERT_EQ(sheet->GetActivePage(), PublishPageIndex(kPageCd));

  // Cancel in the dialog keeps the page.
  WhenSpeedDialogOpens([](CWriteSpeedDlg& open) { open.EndModal(wxID_CANCEL); });
  sheet->PressNext();
  EXPECT_EQ(sheet->GetActivePage(), PublishPageIndex(kPageCd));

  // Stays empty if the dialog never opened, which the ASSERT after PressNext catches before
  // front() is used.
  std::vector<std::string> offered;
  WhenSpeedDialogOpens([&](CWriteSpeedDlg& open) {
    offered = Entries(*open.GetSpeedList());
    // KW_PUBLISH_SHOTS=<folder> saves a picture of the dialog.
    if (const char* folder = std::getenv("KW_PUBLISH_SHOTS")) {
      open.Update();
      // The condition is never true, so this simply waits 400 ms for the dialog to be painted.
      WaitFor([] { return false; }, std::chrono::milliseconds(400));
      const wxRect r = open.GetScreenRect();
      const std::string command = "import -window root -crop " + std::to_string(r.width) + "x" +
                                  std::to_string(r.height) + "+" + std::to_string(r.x) + "+" +
                                  std::to_string(r.y) + " '" + folder + "/5-write-speed.png'";
      EXPECT_EQ(std::system(command.c_str()), 0);
    }
    EXPECT_EQ(open.GetParent(), sheet.get());
    EXPECT_EQ(open.m_nOneXSpeed, 176);
    // Nothing is selected here, so OK takes the preselected first entry, the fastest.
    Press(open, wxID_OK);
  });
  sheet->PressNext();
  ASSERT_FALSE(offered.empty());
  ASSERT_TRUE(WaitFor([&] { return sheet->GetActivePage() == PublishPageIndex(kPageFinished); },
                      std::chrono::seconds(60)));
  // Belongs to the sheet, so it must not be used after the reset below.
  const CPublishEngine& engine = sheet->Engine();
  EXPECT_EQ(engine.m_strResultTitle, "Build Complete") << engine.m_strResultDetail;
  EXPECT_EQ(engine.m_strResultMessage, "The burn process completed successfully.");
  const std::string first = offered.front();
  // stoi stops at the "x", so "40x" gives 40. "Default" has no digits and would make it throw, so
  // it is compared first and stands for 0.
  EXPECT_EQ(engine.m_nSpeedMultiple, first == "Default" ? 0 : std::stoi(first));
  sheet->PressCancel();
  sheet.reset();
  EXPECT_GT(fs::file_size(image), 0u);
}

TEST_F(DiscPageTest, TheProgramsWriterScansAsTheWizardOpensAndBurnsToTheDriveOfTheSettings) {
  // The writer the program makes: the drives of this computer, scanned, then those of the
  // settings.
  const std::string image = out / "setting.img";
  // The blanks and the closing semicolon are there on purpose: the list below must end with the
  // bare address and have no empty entry after it.
  ASSERT_TRUE(platform::profile::WriteString("Settings", "DiscWriterExtraDrives", " stdio:" + image + " ;"));
  // The factory found by SetUp, and no pseudo-drive one as in the test above.
  CDiscWriterHostWnd::s_makeControl = saved;
  // Opened and closed at once, as by F7 and Escape: each scan ends behind the sheet that went.
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    sheet = std::make_unique<CBuildPropertySheet>(nullptr, *doc);
    sheet->Show();
    ASSERT_TRUE(WaitFor([&] { return sheet->IsShownOnScreen(); }));
    ASSERT_NE(sheet->GetDiscWriterHost(), nullptr);
    sheet->PressCancel();
    sheet.reset();
  }
  // No step is queued for a speed dialog in this test, so one that opened would block PressNext.
  doc->m_preferences.CDWriteSpeed = -2;  // the fastest, unasked
  sheet = std::make_unique<CBuildPropertySheet>(nullptr, *doc);
  sheet->Show();
  ASSERT_TRUE(WaitFor([&] { return sheet->IsShownOnScreen(); }));
  auto* cd = dynamic_cast<wxRadioButton*>(sheet->GetPage(0)->FindWindow(CBuildStartPropPage::IDC_CD));
  ASSERT_NE(cd, nullptr);
  cd->SetValue(true);
  sheet->PressNext();
  ASSERT_EQ(sheet->GetActivePage(), PublishPageIndex(kPageCd));
  auto* drives = dynamic_cast<wxChoice*>(sheet->GetPage(PublishPageIndex(kPageCd))->FindWindow(CBuildToCDPropPage::IDC_DRIVE));
  ASSERT_NE(drives, nullptr);
  const std::vector<std::string> entries = Entries(*drives);
  ASSERT_FALSE(entries.empty());
  // An entry is the drive's address, a colon and its name. The place at the end is what the
  // selection below relies on.
  EXPECT_EQ(entries.back(), "stdio:" + image + ": stdio pseudo drive") << "the setting's drive comes last";
  // The setting's drive, whatever drives this computer has.
  drives->SetSelection(int(entries.size()) - 1);
  // SetSelection sends no event of its own, so the choice is announced by hand for the page to
  // take it up.
  wxCommandEvent chosen(wxEVT_CHOICE, drives->GetId());
  chosen.SetEventObject(drives);
  chosen.SetInt(drives->GetSelection());
  drives->GetEventHandler()->ProcessEvent(chosen);
  sheet->PressNext();
  ASSERT_TRUE(WaitFor([&] { return sheet->GetActivePage() == PublishPageIndex(kPageFinished); },
                      std::chrono::seconds(60)));
  const CPublishEngine& engine = sheet->Engine();
  EXPECT_EQ(engine.m_strResultTitle, "Build Complete") << engine.m_strResultDetail;
  EXPECT_EQ(engine.m_strResultMessage, "The burn process completed successfully.");
  sheet->PressCancel();
  sheet.reset();
  // Asked first, since file_size throws when the file is missing.
  ASSERT_TRUE(fs::exists(image));
  // 32u << 10 is 32768 bytes, so an image that was merely begun does not pass as easily as with a
  // check against 0.
  EXPECT_GT(fs::file_size(image), 32u << 10);
}

}  // namespace
}  // namespace kwtest
