// Publish runs end to end on a small saved project: the build runs through the build-dialog
// hook on a string log, the outputs are checked by the runtime and self-extractor stand-ins
// and by xorriso, and Cancel is pressed at each step.
#include <sys/wait.h>

#include <filesystem>
#include <functional>

#include "builder/BuildDriver.h"
#include "builder/PublishEngine.h"
#include "foundation/BuildLog.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraImageObject.h"
#include "platform/disc/DiscWriter.h"
#include "tests/common/GuiTest.h"
#include "tests/builder/MediaFixtures.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace kwtest {
namespace {

// The progress page as the engine drives it.
class CRecordingView : public IPublishView {
 public:
  void SetProgressRange(int max) override { range = max; }
  void SetProgressPos(int p) override { pos = p; }
  void SetStatusText(const std::string& text) override { statuses.push_back(text); }
  void SetBlocksText(const std::string& text) override { blocks = text; }
  void EnableCancel(bool enable) override { cancelEnabled = enable; }
  bool Pump() override {
    if (onPump) onPump();
    return true;
  }
  void ShowFinishPage() override { ++finishes; }

  std::vector<std::string> statuses;
  std::string blocks;
  int range = 0, pos = -1, finishes = 0;
  bool cancelEnabled = true;
  std::function<void()> onPump;
};

struct SRun {
  int code = -1;
  std::string output;
};

SRun RunProgram(const std::string& command) {
  SRun r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p)) r.output += buffer;
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

bool HaveXorriso() { return RunProgram("xorriso -version").code == 0; }

// Every regular file below a folder, relative and sorted.
std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file()) files.push_back(fs::relative(it->path(), folder).generic_string());
  std::sort(files.begin(), files.end());
  return files;
}

class PublishEngineTest : public DesignDocTest {
 protected:
  void SetUp() override {
    DesignDocTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string runtime = std::string(KW_APP_DIR) + "/Data/win32rt.dat";
    const std::string stub = std::string(KW_APP_DIR) + "/Data/sfe.dat";
    ASSERT_TRUE(fs::exists(runtime) && fs::exists(stub)) << "stand-ins not built";
    WriteFile(install / "Data/_constants.xml", "<Constants></Constants>");
    WriteFile(install / "Data/Includes/_error_messages.lua", "_tblErrorMessages = {};");
    WriteFile(install / "Data/Includes/_notification_messages.lua", "_tblNotificationMessages = {};");
    fs::create_directories(install / "Plugins/Detect");
    fs::copy_file(runtime, install / "Data/win32rt.dat");
    fs::copy_file(stub, install / "Data/sfe.dat");
    frame.hasFrame = true;
    MakePages("AB");
    SaveAndOpenProject();
    root = doc->m_projectResources.GetBaseFolder();
    // Media the data stream names: a picture, a button face and its sound, a page picture.
    WriteFile(root + "/Kivra/Images/logo.png", TinyPng());
    ASSERT_TRUE(WriteButtonFile(root + "/Kivra/Buttons/play.png"));
    WriteFile(root + "/Kivra/Audio/click.ogg", "ogg");
    WriteFile(root + "/Kivra/Images/back.jpg", "jpeg");
    WriteFile(root + "/Docs/readme.txt", "read me");
    auto image = std::make_unique<CKivraImageObject>();
    image->Name = "Logo";
    image->Filename = "Kivra\\Images\\logo.png";
    doc->GetPage(0)->Objects.push_back(std::move(image));
    auto button = std::make_unique<CKivraButtonObject>();
    button->Name = "Play";
    button->Filename = "Kivra\\Buttons\\play.png";
    button->MouseClickSound = "Kivra\\Audio\\click.ogg";
    doc->GetPage(1)->Objects.push_back(std::move(button));
    doc->GetPage(1)->ImageFile = "Kivra\\Images\\back.jpg";
    SetBuildDialogRunner([this](CBuildRequest& request) {
      CBuildDriver driver(*doc, request, buildLog);
      driver.Run();
      return driver.m_bSuccess;
    });
    engine = std::make_unique<CPublishEngine>(*doc, view);
    engine->m_strExeName = "autorun.exe";
  }
  void TearDown() override {
    engine.reset();
    SetBuildDialogRunner(nullptr);
    DesignDocTest::TearDown();
  }
  // Presses Cancel (answered Yes) when the engine reports its n-th step.
  void CancelAtStep(int n) {
    engine->m_onStep = [this, n, count = 0]() mutable {
      if (++count == n) engine->RequestCancel();
    };
  }

  std::string root;
  CStringBuildLog buildLog;
  CRecordingView view;
  TempFolder out;
  std::unique_ptr<platform::IDiscWriter> writer;
  std::unique_ptr<CPublishEngine> engine;
};

TEST_F(PublishEngineTest, FolderPublishGivesTheRuntimeEveryMediaFile) {
  for (const bool obscure : {false, true}) {
    SCOPED_TRACE(obscure ? "obscured" : "plain");
    const std::string dest = out / (obscure ? "obscured" : "plain");
    engine->m_nTargetKind = kTargetFolder;
    engine->m_strDestinationFolder = dest + "/";
    engine->m_bObscureNames = obscure;
    engine->m_strObscuredDataFolder = "pkg";
    view.finishes = 0;
    engine->Run();
    ASSERT_EQ(engine->m_strResultTitle, "Build Complete") << engine->m_strResultDetail << buildLog.GetText();
    EXPECT_EQ(engine->m_bSucceeded, 1);
    EXPECT_EQ(view.finishes, 1);
    const SRun run = RunProgram("'" + dest + "/autorun.exe' --check-media");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Media: 4 files found"), std::string::npos) << run.output;
    EXPECT_EQ(fs::exists(dest + "/Kivra"), !obscure);
    EXPECT_EQ(fs::exists(dest + "/pkg/dat01"), obscure);
    EXPECT_TRUE(fs::exists(dest + "/Docs/readme.txt"));
  }
  // The check is real: a media file gone from the published tree fails the runtime.
  fs::remove(out / "plain/Kivra/Audio/click.ogg");
  const SRun run = RunProgram("'" + out / "plain/autorun.exe" + "' --check-media");
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.output.find("missing media file \"Kivra\\Audio\\click.ogg\""), std::string::npos) << run.output;
}

TEST_F(PublishEngineTest, FolderPublishIntoTheRootCopiesNothing) {
  const std::string upper = [&] {
    std::string s = root;
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }();
  const struct {
    std::string dest;
    bool obscure;
    std::string title, detail;
  } cases[] = {
      {root + "//", false, "Build Complete", ""},
      {upper, false, "Build Complete", ""},
      {root + "/Kivra/../", true, "Build Failed", "Cannot obscure filenames if building to CD_ROOT folder."},
      {root + "/Docs/out", false, "Build Failed", "The output folder cannot lie inside the CD_ROOT folder."},
  };
  const auto before = FilesBelow(root);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dest);
    engine->m_nTargetKind = kTargetFolder;
    engine->m_strDestinationFolder = c.dest;
    engine->m_bObscureNames = c.obscure;
    engine->Run();
    EXPECT_EQ(engine->m_strResultTitle, c.title);
    EXPECT_EQ(engine->m_strResultDetail, c.detail);
  }
  EXPECT_FALSE(fs::exists(root + "/Docs/out"));
  // Only the build's own output joined the root.
  for (const std::string& f : before) EXPECT_TRUE(fs::exists(root + "/" + f)) << f;
}

TEST_F(PublishEngineTest, FailedCopyIsNeverReportedAsSuccess) {
  const std::string dest = out / "blocked";
  fs::create_directories(dest + "/Kivra/Images/logo.png");  // a folder where a file must go
  engine->m_nTargetKind = kTargetFolder;
  engine->m_strDestinationFolder = dest;
  engine->Run();
  EXPECT_EQ(engine->m_strResultTitle, "Build Failed");
  EXPECT_EQ(engine->m_strResultMessage, "The build process did not complete.");
  EXPECT_NE(engine->m_strResultDetail.find("logo.png"), std::string::npos) << engine->m_strResultDetail;
  EXPECT_EQ(engine->m_bSucceeded, 0);

  // A failed build stops before anything is delivered.
  buildLog.Clear();
  SetBuildDialogRunner([](CBuildRequest&) { return false; });
  for (const int target : {kTargetFolder, kTargetCompressedExe}) {
    engine->m_nTargetKind = target;
    engine->m_strDestinationFolder = out / "nothing";
    engine->m_strCompressedOutputFolder = out / "nothing";
    engine->m_strCompressedOutputPath = out / "nothing/game";
    engine->Run();
    EXPECT_EQ(engine->m_strResultMessage, "Failed to generate project.");
  }
  EXPECT_TRUE(FilesBelow(out / "nothing").empty());
}

TEST_F(PublishEngineTest, CancelAtEachStepLeavesNoHalfOutput) {
  // Folder: Cancel at the second file.
  const std::string dest = out / "folder";
  engine->m_nTargetKind = kTargetFolder;
  engine->m_strDestinationFolder = dest;
  CancelAtStep(2);
  engine->Run();
  EXPECT_EQ(engine->m_strResultTitle, "Build Failed");
  EXPECT_EQ(engine->m_strResultDetail, "The build was cancelled.");
  for (const std::string& f : FilesBelow(dest)) {
    EXPECT_EQ(f.find(".kwcopy-"), std::string::npos) << f;
    EXPECT_EQ(fs::file_size(dest + "/" + f), fs::file_size(root + "/" + f)) << f;
  }

  // Compressed executable: Cancel while the archive is made; an older output stays as it was.
  WriteFile(out / "game.exe", "previous");
  engine->m_nTargetKind = kTargetCompressedExe;
  engine->m_strCompressedOutputFolder = out.Path();
  engine->m_strCompressedOutputPath = out / "game.exe";
  CancelAtStep(1);
  engine->Run();
  EXPECT_EQ(engine->m_strResultTitle, "Build Failed");
  EXPECT_EQ(engine->m_strResultDetail, "The process was cancelled.");
  EXPECT_EQ(ReadFile(out / "game.exe"), "previous");

  // ISO image: Cancel while the image is written.
  writer = platform::CreateDiscWriter({}, false);
  engine->SetDiscWriter(writer.get());
  engine->m_nTargetKind = kTargetIso;
  engine->m_strIsoImagePath = out / "disc.iso";
  engine->m_onStep = nullptr;
  bool pressed = false;
  view.onPump = [&] {
    if (pressed) return;
    pressed = true;
    engine->RequestCancel();
  };
  engine->Run();
  view.onPump = nullptr;
  EXPECT_EQ(engine->m_strResultTitle, "Build Failed");
  EXPECT_EQ(engine->m_strResultDetail, "The build was cancelled.");
  // Nothing but the folder's earlier content.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(out.Path())) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"folder", "game.exe"}));
}

TEST_F(PublishEngineTest, IsoImageReadsBackWithEveryFileOfTheRoot) {
  if (!HaveXorriso()) GTEST_SKIP() << "xorriso missing";
  writer = platform::CreateDiscWriter({}, false);
  engine->SetDiscWriter(writer.get());
  WriteFile(root + "/Thumbs.db", "thumbnails");
  writer->SetVolumeId("KIVRA_TEST");
  engine->m_nTargetKind = kTargetIso;
  engine->m_strIsoImagePath = out / "image/show.iso";
  fs::create_directories(out / "image");
  engine->Run();
  ASSERT_EQ(engine->m_strResultTitle, "Build Complete") << engine->m_strResultDetail;
  EXPECT_EQ(view.pos, 100);
  const SRun info = RunProgram("xorriso -indev '" + out / "image/show.iso" + "' -pvd_info");
  EXPECT_NE(info.output.find("Volume Id    : KIVRA_TEST"), std::string::npos) << info.output;
  const SRun extract = RunProgram("xorriso -osirrox on -indev '" + out / "image/show.iso" +
                                  "' -extract / '" + out / "back" + "'");
  ASSERT_EQ(extract.code, 0) << extract.output;
  std::vector<std::string> expected = FilesBelow(root);
  std::erase(expected, "Thumbs.db");
  EXPECT_EQ(FilesBelow(out / "back"), expected);
  EXPECT_EQ(ReadFile(out / "back/Kivra/Images/logo.png"), TinyPng());
  const SRun run = RunProgram("chmod +x '" + out / "back/autorun.exe" + "' && '" + out / "back/autorun.exe" + "' --check-media");
  EXPECT_EQ(run.code, 0) << run.output;

  engine->m_strIsoImagePath.clear();
  engine->Run();
  EXPECT_EQ(engine->m_strResultDetail, "No ISO Image destination has been specified.");
}

TEST_F(PublishEngineTest, SelfExtractorRunsTheProjectOnTheStandIn) {
  for (const int encrypt : {0, 1}) {
    SCOPED_TRACE(encrypt);
    engine->m_nTargetKind = kTargetCompressedExe;
    engine->m_strCompressedOutputFolder = out.Path();
    engine->m_strCompressedOutputPath = out / "game";
    engine->m_bEncrypt = encrypt;
    engine->m_bAutorunEnabled = 1;
    engine->Run();
    ASSERT_EQ(engine->m_strResultTitle, "Build Successful") << engine->m_strResultDetail;
    EXPECT_EQ(engine->m_strCompressedOutputPath, out / "game.exe");
    EXPECT_NE(ReadFile(out / "autorun.inf").find("OPEN=game.exe"), std::string::npos);
    const SRun run = RunProgram("'" + out / "game.exe" + "' /check");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Pages: 2"), std::string::npos) << run.output;
  }
  // Only the executable and its autorun.inf are left: no archive, no work folder.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(out.Path())) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"autorun.inf", "game.exe"}));
  // Without autorun the autorun.inf goes.
  engine->m_bAutorunEnabled = 0;
  engine->m_strCompressedOutputPath = out / "game.exe";
  engine->Run();
  EXPECT_FALSE(fs::exists(out / "autorun.inf"));
}

TEST_F(PublishEngineTest, DiscWriteToAPseudoDriveReadsBack) {
  KW_REQUIRE_DISPLAY();
  if (!HaveXorriso()) GTEST_SKIP() << "xorriso missing";
  const std::string image = out / "drive.img";
  writer = platform::CreateDiscWriter({"stdio:" + image}, false);
  engine->SetDiscWriter(writer.get());
  ASSERT_EQ(writer->GetDriveCount(), 1);
  ASSERT_TRUE(writer->CanWrite(0));
  ASSERT_TRUE(writer->SelectDrive(0)) << writer->GetLastError();
  EXPECT_EQ(writer->GetMediaType(), platform::kMediaCd);
  EXPECT_EQ(writer->IsNotBlank(), 0);
  writer->SetVolumeId("KIVRA_DISC");
  engine->m_nTargetKind = kTargetDisc;
  engine->m_nSpeedMultiple = 8;
  engine->Run();
  ASSERT_TRUE(WaitFor([&] { return view.finishes > 0; }, std::chrono::seconds(30)));
  EXPECT_EQ(engine->m_strResultTitle, "Build Complete") << engine->m_strResultDetail;
  EXPECT_EQ(engine->m_strResultMessage, "The burn process completed successfully.");
  EXPECT_NE(std::find(view.statuses.begin(), view.statuses.end(), "Writing Data Track (8x)"),
            view.statuses.end());
  EXPECT_EQ(view.pos, 100);
  engine->SetDiscWriter(nullptr);
  writer.reset();
  const SRun info = RunProgram("xorriso -indev '" + image + "' -pvd_info");
  EXPECT_NE(info.output.find("Volume Id    : KIVRA_DISC"), std::string::npos) << info.output;
  const SRun extract = RunProgram("xorriso -osirrox on -indev '" + image + "' -extract / '" + out / "back" + "'");
  ASSERT_EQ(extract.code, 0) << extract.output;
  EXPECT_EQ(FilesBelow(out / "back"), FilesBelow(root));
}

TEST(PublishTexts, DeviceErrorsAnimationsAndNames) {
  EXPECT_EQ(GetDiscWriterErrorText(1002), "The drive is not ready(1002)");
  EXPECT_EQ(GetDiscWriterErrorText(1053), "A seek command was interrupted by another command(1053)");
  EXPECT_EQ(GetDiscWriterErrorText(999), "Unknown error(999)");
  EXPECT_EQ(CBurnProgressSink::WriteErrorText(3, 1033, "x"), "Device Error: (1033) A disc is not present(1033)");
  EXPECT_EQ(CBurnProgressSink::WriteErrorText(2, 0, "Write failed"), "Writing Error: (2) Write failed");
  EXPECT_EQ(FormatElapsedTime(3725), "Elapsed Time: 02:05");
  EXPECT_EQ(EraseAnimationPos(150, false), 25);
  EXPECT_EQ(EraseAnimationPos(120, false), 0);
  EXPECT_EQ(ClosingAnimationPos(90, false), 100);
  EXPECT_EQ(ClosingAnimationPos(300, false), 100);
  EXPECT_EQ(ClosingAnimationPos(60, true), 50);
  const std::pair<const char*, const char*> names[] = {
      {"/out/game", "/out/game.exe"}, {"/out/game.EXE", "/out/game.EXE"}, {"a.e", "a.e.exe"}, {".exe", ".exe.exe"}};
  for (const auto& [in, expected] : names) EXPECT_EQ(WithExeExtension(in), expected) << in;
}

}  // namespace
}  // namespace kwtest
