// Publish runs end to end on a small saved project: the build runs through the build-dialog
// hook on a string log, the outputs are checked by the runtime and self-extractor stand-ins
// and by xorriso, and Cancel is pressed at each step.
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>

#include <filesystem>
#include <functional>

#include "builder/BuildDriver.h"
#include "builder/PublishEngine.h"
#include "foundation/BuildLog.h"
#include "foundation/Paths.h"
#include "foundation/SafeReplace.h"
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
  // The texts are kept as a list because a later status would hide an earlier one, and the disc
  // test looks for a status from the middle of the burn.
  void SetStatusText(const std::string& text) override { statuses.push_back(text); }
  void SetBlocksText(const std::string& text) override { blocks = text; }
  void EnableCancel(bool enable) override { cancelEnabled = enable; }
  // The engine calls this while it works, which gives a test a place to act in the middle of a
  // run, such as pressing Cancel while an image is written. The result true stands for a window
  // that is still there.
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

// The code stays -1 when the command could not be started or did not exit normally; otherwise it
// is the exit status.
struct SRun {
  int code = -1;
  std::string output;
};

// The command goes through the shell, so callers quote their paths and may chain programs with &&.
// The appended redirection then belongs to the last program of the chain only, so the error output
// of an earlier one is not captured.
SRun RunProgram(const std::string& command) {
  SRun r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p)) r.output += buffer;
  // pclose waits for the program and gives a wait status, not an exit code. It has to be unpacked:
  // an exit with 1 would otherwise not read as 1.
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The shell answers a missing program with a non-zero status, so a computer without xorriso gives
// false here and the tests that need it are skipped.
bool HaveXorriso() { return RunProgram("xorriso -version").code == 0; }

// Every regular file below a folder, relative and sorted.
std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  // With an error code instead of exceptions, a folder that does not exist gives an empty list.
  // The failed-build test relies on this when it asks for the files of a folder that may not have
  // been made.
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file()) files.push_back(fs::relative(it->path(), folder).generic_string());
  // Directory iteration has no fixed order, so two equal trees compare equal only after sorting.
  std::sort(files.begin(), files.end());
  return files;
}

// A tree as "d name" / "f name=content" lines, sorted; links read as what they point to.
std::vector<std::string> TreeOf(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  // Links to folders are entered, so a copy that holds real folders in place of links gives the
  // same lines as the source. A link that leads back to one of its own parents must not be in the
  // tree.
  for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::follow_directory_symlink, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // The relative path is worked out from the text alone. fs::relative would resolve links first
    // and list a linked file under the name of its target.
    const std::string rel = it->path().lexically_relative(folder).string();
    // Folders get their own lines, so an empty folder that was lost shows up as a difference,
    // which FilesBelow would miss. A link to a file reads like "f link to Case.txt=data of
    // Case.txt".
    if (it->is_directory()) out.push_back("d " + rel);
    else out.push_back("f " + rel + "=" + ReadFile(it->path().string()));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Names a project may hold: long, unicode, case pairs, shell and Windows characters, a
// backslash, deep and empty folders, links that stay inside.
void MakeAwkwardTree(const std::string& base) {
  // The content repeats the name, so two files that were swapped or merged, such as Case.txt and
  // case.txt, differ in their lines even if both names arrive. The last name has 154 characters,
  // which the image refuses and the other targets take.
  for (const std::string& name :
       {std::string("Caf\u00e9 \u00fcn\u00ef \u65e5\u672c.txt"), std::string("Case.txt"), std::string("case.txt"),
        std::string("$(x) `y` 'q' & !.txt"), std::string("\"<t>|pipe\".txt"), std::string("star*quest?.txt"),
        std::string("colon:semi;.txt"), std::string("a\\b.txt"), std::string(150, 'L') + ".txt"})
    WriteFile(base + "/" + name, "data of " + name);
  // Folders too: a copy job that took them as masks or handed them to a shell would lose them.
  WriteFile(base + "/sh $(x) `y` & ! ;/in $HOME.txt", "shell folder");
  // The backslash is the last character of the folder's name and the slash after it is the
  // separator, so this is one folder with in.txt inside.
  WriteFile(base + "/win \"<*?>|\\/in.txt", "windows folder");
  // Twelve folders deep is more than the eight levels of plain ISO 9660, so the image has to keep
  // the real tree by other means.
  WriteFile(base + "/1/2/3/4/5/6/7/8/9/10/11/12/deep.txt", "deep");
  fs::create_directories(base + "/empty");
  fs::create_directories(base + "/nested/empty inside");
  // Both link targets are relative, so they resolve inside a copy of the tree as well. Absolute
  // ones would lead from the copy back to the source.
  fs::create_symlink("Case.txt", base + "/link to Case.txt");
  fs::create_symlink("1/2/3", base + "/linked folder");
}

// The temporaries a replace leaves beside its target while it works.
std::vector<std::string> TemporariesIn(const std::string& folder) {
  std::vector<std::string> found;
  // Only the direct entries of the folder are looked at, so callers pass the folder that holds the
  // output, not the output itself. A missing folder throws here instead of counting as free of
  // temporaries.
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    // The marks are searched for anywhere in the name because digits follow them, as in
    // ".kwtmp4242".
    if (name.find(".kwtmp") != std::string::npos || name.find(".kwold") != std::string::npos)
      found.push_back(name);
  }
  return found;
}

// The fixture saves a two-page project with four media files, replaces the build dialog by a
// direct run of the build driver, and connects an engine to the recording view. A test sets the
// target and its paths on the engine, calls Run() and reads the result fields, the view and the
// disk. The engine and its publish settings live for the whole test, so a second run starts with
// the values the first one left.
class PublishEngineTest : public DesignDocTest {
 protected:
  void SetUp() override {
    DesignDocTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // here before the document is used.
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(InstallBuildRuntime(KW_APP_DIR));
    frame.hasFrame = true;
    MakePages("AB");
    SaveAndOpenProject();
    // The base folder is read after the project was saved and opened, since the media files below
    // are written into it.
    root = doc->m_projectResources.GetBaseFolder();
    // Media the data stream names: a picture, a button face and its sound, a page picture.
    WriteFile(root + "/Kivra/Images/logo.png", TinyPng());
    ASSERT_TRUE(WriteButtonFile(root + "/Kivra/Buttons/play.png"));
    WriteFile(root + "/Kivra/Audio/click.ogg", "ogg");
    WriteFile(root + "/Kivra/Images/back.jpg", "jpeg");
    WriteFile(root + "/Docs/readme.txt", "read me");
    auto image = std::make_unique<CKivraImageObject>();
    image->Name = "Logo";
    // The project names its media with backslashes while the files are written with slashes, so
    // the build and the runtime have to translate between the two.
    image->Filename = "Kivra\\Images\\logo.png";
    doc->GetPage(0)->Objects.push_back(std::move(image));
    auto button = std::make_unique<CKivraButtonObject>();
    button->Name = "Play";
    button->Filename = "Kivra\\Buttons\\play.png";
    button->MouseClickSound = "Kivra\\Audio\\click.ogg";
    doc->GetPage(1)->Objects.push_back(std::move(button));
    doc->GetPage(1)->ImageFile = "Kivra\\Images\\back.jpg";
    // The build runs to its end inside this call and its result decides whether the engine goes on
    // to deliver anything. The lambda holds the fixture's address, so TearDown has to take it out
    // again.
    SetBuildDialogRunner([this](CBuildRequest& request) {
      CBuildDriver driver(*doc, request, buildLog);
      driver.Run();
      return driver.m_bSuccess;
    });
    engine = std::make_unique<CPublishEngine>(*doc, view);
    engine->m_strExeName = "autorun.exe";
  }
  void TearDown() override {
    // The engine refers to the document and the view, so it goes before the base class takes the
    // document down.
    engine.reset();
    SetBuildDialogRunner(nullptr);
    DesignDocTest::TearDown();
  }
  // Presses Cancel (answered Yes) when the engine reports its n-th step.
  void CancelAtStep(int n) {
    // The counter lives inside the lambda, so a new call of CancelAtStep starts counting at zero.
    // The comparison is for equality: Cancel is pressed once, and a hook left in place does not
    // press it again on later steps.
    engine->m_onStep = [this, n, count = 0]() mutable {
      if (++count == n) engine->RequestCancel();
    };
  }

  std::string root;
  CStringBuildLog buildLog;
  CRecordingView view;
  TempFolder out;
  // The engine gets only a plain pointer to the writer, which the fixture owns. Members are
  // destroyed in reverse order, so a writer declared before the engine outlives it.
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
    // The view is shared by both rounds, so the count is set back to make "one finish page per
    // run" hold for the second one too.
    view.finishes = 0;
    engine->Run();
    ASSERT_EQ(engine->m_strResultTitle, "Build Complete") << engine->m_strResultDetail << buildLog.GetText();
    EXPECT_EQ(engine->m_bSucceeded, 1);
    EXPECT_EQ(view.finishes, 1);
    const SRun run = RunProgram("'" + dest + "/autorun.exe' --check-media");
    EXPECT_EQ(run.code, 0) << run.output;
    // The four are the logo, the button face, its click sound and the page picture.
    // Docs/readme.txt is published but is no media file, so it does not count.
    EXPECT_NE(run.output.find("Media: 4 files found"), std::string::npos) << run.output;
    // An obscured publish has no Kivra folder and holds the media under "pkg" instead, while files
    // outside the media, like the readme, keep their place and name.
    EXPECT_EQ(fs::exists(dest + "/Kivra"), !obscure);
    EXPECT_EQ(fs::exists(dest + "/pkg/dat01"), obscure);
    EXPECT_TRUE(fs::exists(dest + "/Docs/readme.txt"));
  }
  // The check is real: a media file gone from the published tree fails the runtime.
  fs::remove(out / "plain/Kivra/Audio/click.ogg");
  // This depends on the plain round above having published the tree. The message gives the name
  // with backslashes, as the project stores it.
  const SRun run = RunProgram("'" + out / "plain/autorun.exe" + "' --check-media");
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.output.find("missing media file \"Kivra\\Audio\\click.ogg\""), std::string::npos) << run.output;
}

TEST_F(PublishEngineTest, FolderPublishIntoTheRootCopiesNothing) {
  // The same path in upper case; the table expects the engine to take it for the root, as it does
  // the path with extra slashes.
  const std::string upper = [&] {
    std::string s = root;
    // toupper is undefined for negative values, which bytes above 127 are where char is signed,
    // hence the cast.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }();
  // "/Kivra/../" leads back to the root, so the refusal must rest on the folder reached, not on
  // the spelling. A target below the root is refused because the tree would be copied into itself.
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
  // The list is taken before any run, so a file of the project that a run removes or renames is
  // missed at the end, while files the build adds do not matter.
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
  // The refusal has to come before the output folder is made, otherwise an empty folder would be
  // left inside the project.
  EXPECT_FALSE(fs::exists(root + "/Docs/out"));
  // Only the build's own output joined the root.
  for (const std::string& f : before) EXPECT_TRUE(fs::exists(root + "/" + f)) << f;
}

TEST_F(PublishEngineTest, FailedCopyIsNeverReportedAsSuccess) {
  const std::string dest = out / "blocked";
  // create_directories makes every part of the path a folder, logo.png included, so the copy of
  // the picture cannot take that name.
  fs::create_directories(dest + "/Kivra/Images/logo.png");  // a folder where a file must go
  engine->m_nTargetKind = kTargetFolder;
  engine->m_strDestinationFolder = dest;
  engine->Run();
  EXPECT_EQ(engine->m_strResultTitle, "Build Failed");
  EXPECT_EQ(engine->m_strResultMessage, "The build process did not complete.");
  // The name of the file that failed has to be in the detail, so that the user knows what stands
  // in the way.
  EXPECT_NE(engine->m_strResultDetail.find("logo.png"), std::string::npos) << engine->m_strResultDetail;
  EXPECT_EQ(engine->m_bSucceeded, 0);

  // A failed build stops before anything is delivered.
  buildLog.Clear();
  // This runner reports failure without building anything, which separates "the build failed" from
  // the copy failure above.
  SetBuildDialogRunner([](CBuildRequest&) { return false; });
  for (const int target : {kTargetFolder, kTargetCompressedExe}) {
    engine->m_nTargetKind = target;
    engine->m_strDestinationFolder = out / "nothing";
    engine->m_strCompressedOutputFolder = out / "nothing";
    engine->m_strCompressedOutputPath = out / "nothing/game";
    engine->Run();
    EXPECT_EQ(engine->m_strResultMessage, "Failed to generate project.");
  }
  // The list is empty both when the folder was not made and when it was made and left empty;
  // either is accepted.
  EXPECT_TRUE(FilesBelow(out / "nothing").empty());
}

TEST_F(PublishEngineTest, CancelAtEachStepLeavesNoHalfOutput) {
  // Folder: Cancel at the second file.
  const std::string dest = out / "folder";
  engine->m_nTargetKind = kTargetFolder;
  engine->m_strDestinationFolder = dest;
  // With the second step as the moment of Cancel, one file has already been handled, so there is
  // something to clean up.
  CancelAtStep(2);
  engine->Run();
  EXPECT_EQ(engine->m_strResultTitle, "Build Failed");
  EXPECT_EQ(engine->m_strResultDetail, "The build was cancelled.");
  EXPECT_FALSE(fs::exists(dest)) << "a first output cancelled leaves none";

  // Compressed executable: Cancel while the archive is made; an older output stays as it was.
  WriteFile(out / "game.exe", "previous");
  engine->m_nTargetKind = kTargetCompressedExe;
  engine->m_strCompressedOutputFolder = out.Path();
  engine->m_strCompressedOutputPath = out / "game.exe";
  // This replaces the hook of the folder case and counts from zero again, so the first step of the
  // new run presses Cancel.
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
  // The step hook is taken out, so the cancel of the image comes from the pump alone.
  engine->m_onStep = nullptr;
  bool pressed = false;
  // The pump runs many times during a write. The flag limits the test to one press, as a user
  // would do it.
  view.onPump = [&] {
    if (pressed) return;
    pressed = true;
    engine->RequestCancel();
  };
  engine->Run();
  // The lambda refers to the local flag while the view belongs to the fixture, so it is removed
  // before the flag goes out of scope.
  view.onPump = nullptr;
  EXPECT_EQ(engine->m_strResultTitle, "Build Failed");
  EXPECT_EQ(engine->m_strResultDetail, "The build was cancelled.");
  // Nothing but the folder's earlier content.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(out.Path())) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  // The exact list covers all three cases at once: no "folder", no disc.iso, and no temporary or
  // work folder beside the old game.exe.
  EXPECT_EQ(left, (std::vector<std::string>{"game.exe"}));
}

TEST_F(PublishEngineTest, IsoImageReadsBackWithEveryFileOfTheRoot) {
  if (!HaveXorriso()) GTEST_SKIP() << "xorriso missing";
  writer = platform::CreateDiscWriter({}, false);
  engine->SetDiscWriter(writer.get());
  // A Windows thumbnail cache lies in the root during the build. It must not reach the image, so
  // it is taken out of the expected list below.
  WriteFile(root + "/Thumbs.db", "thumbnails");
  writer->SetVolumeId("KIVRA_TEST");
  engine->m_nTargetKind = kTargetIso;
  engine->m_strIsoImagePath = out / "image/show.iso";
  fs::create_directories(out / "image");
  engine->Run();
  ASSERT_EQ(engine->m_strResultTitle, "Build Complete") << engine->m_strResultDetail;
  EXPECT_EQ(view.pos, 100);
  // The image is read by a separate program, so the volume name is checked as it stands in the
  // image and not as the writer remembers it.
  const SRun info = RunProgram("xorriso -indev '" + out / "image/show.iso" + "' -pvd_info");
  EXPECT_NE(info.output.find("Volume Id    : KIVRA_TEST"), std::string::npos) << info.output;
  const SRun extract = RunProgram("xorriso -osirrox on -indev '" + out / "image/show.iso" +
                                  "' -extract / '" + out / "back" + "'");
  ASSERT_EQ(extract.code, 0) << extract.output;
  // The list is taken after the run because the build writes its own output, such as autorun.exe,
  // into the root, and the image has to hold that too.
  std::vector<std::string> expected = FilesBelow(root);
  std::erase(expected, "Thumbs.db");
  EXPECT_EQ(FilesBelow(out / "back"), expected);
  EXPECT_EQ(ReadFile(out / "back/Kivra/Images/logo.png"), TinyPng());
  // The runtime is made executable first, so the check tests the content of the image and does not
  // hang on the permission bits that came back with it.
  const SRun run = RunProgram("chmod +x '" + out / "back/autorun.exe" + "' && '" + out / "back/autorun.exe" + "' --check-media");
  EXPECT_EQ(run.code, 0) << run.output;

  // An empty path has to end the run with its own message. The earlier image settings stay on the
  // engine, so only the path differs.
  engine->m_strIsoImagePath.clear();
  engine->Run();
  EXPECT_EQ(engine->m_strResultDetail, "No ISO Image destination has been specified.");
}

TEST_F(PublishEngineTest, SelfExtractorRunsTheProjectOnTheStandIn) {
  for (const int encrypt : {0, 1}) {
    SCOPED_TRACE(encrypt);
    engine->m_nTargetKind = kTargetCompressedExe;
    engine->m_strCompressedOutputFolder = out.Path();
    // The path is given without an extension in both rounds. The engine adds it and writes the
    // result back, which the comparison with "game.exe" checks; the second round then replaces the
    // executable of the first.
    engine->m_strCompressedOutputPath = out / "game";
    engine->m_bEncrypt = encrypt;
    engine->m_bAutorunEnabled = 1;
    engine->Run();
    ASSERT_EQ(engine->m_strResultTitle, "Build Successful") << engine->m_strResultDetail;
    EXPECT_EQ(engine->m_strCompressedOutputPath, out / "game.exe");
    EXPECT_NE(ReadFile(out / "autorun.inf").find("OPEN=game.exe"), std::string::npos);
    const SRun run = RunProgram("'" + out / "game.exe" + "' /check");
    EXPECT_EQ(run.code, 0) << run.output;
    // The two pages are the ones SetUp made, so the extracted project was really opened and not
    // just unpacked.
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
  // The autorun.inf of the runs above is still there, so this run has to remove it, not merely
  // refrain from writing one.
  engine->Run();
  EXPECT_FALSE(fs::exists(out / "autorun.inf"));
}

TEST_F(PublishEngineTest, DiscWriteToAPseudoDriveReadsBack) {
  KW_REQUIRE_DISPLAY();
  if (!HaveXorriso()) GTEST_SKIP() << "xorriso missing";
  const std::string image = out / "drive.img";
  // The "stdio:" prefix makes a plain file act as a drive, so the whole disc path runs without
  // hardware and the file can be read back as an image.
  writer = platform::CreateDiscWriter({"stdio:" + image}, false);
  engine->SetDiscWriter(writer.get());
  ASSERT_EQ(writer->GetDriveCount(), 1);
  ASSERT_TRUE(writer->CanWrite(0));
  ASSERT_TRUE(writer->SelectDrive(0)) << writer->GetLastError();
  // The empty file has to appear as a blank CD, since the burn below starts from a blank medium.
  EXPECT_EQ(writer->GetMediaType(), platform::kMediaCd);
  EXPECT_EQ(writer->IsNotBlank(), 0);
  writer->SetVolumeId("KIVRA_DISC");
  engine->m_nTargetKind = kTargetDisc;
  engine->m_nSpeedMultiple = 8;
  engine->Run();
  // The end of a disc write arrives as an event, possibly after Run() has returned, so the test
  // waits for the finish page before it reads any result.
  ASSERT_TRUE(WaitFor([&] { return view.finishes > 0; }, std::chrono::seconds(30)));
  EXPECT_EQ(engine->m_strResultTitle, "Build Complete") << engine->m_strResultDetail;
  EXPECT_EQ(engine->m_strResultMessage, "The burn process completed successfully.");
  EXPECT_NE(std::find(view.statuses.begin(), view.statuses.end(), "Writing Data Track (8x)"),
            view.statuses.end());
  EXPECT_EQ(view.pos, 100);
  // The engine drops its pointer before the writer is destroyed, and the writer is gone before
  // xorriso opens the image file, so nothing still holds it as a drive.
  engine->SetDiscWriter(nullptr);
  writer.reset();
  const SRun info = RunProgram("xorriso -indev '" + image + "' -pvd_info");
  EXPECT_NE(info.output.find("Volume Id    : KIVRA_DISC"), std::string::npos) << info.output;
  const SRun extract = RunProgram("xorriso -osirrox on -indev '" + image + "' -extract / '" + out / "back" + "'");
  ASSERT_EQ(extract.code, 0) << extract.output;
  EXPECT_EQ(FilesBelow(out / "back"), FilesBelow(root));
}

TEST_F(PublishEngineTest, EveryTargetGivesTheTreeBackWithEveryName) {
  if (!HaveXorriso() || RunProgram("bsdtar --version").code != 0) GTEST_SKIP() << "xorriso or bsdtar missing";
  MakeAwkwardTree(root + "/Extra");
  // A media file whose name holds a backslash takes its obscured name alone, leaving no folder.
  WriteFile(root + "/Kivra/Images/back\\slash.png", "backslash picture");
  // Taken before any build. The builds write elsewhere in the root, so this one list serves for
  // both folder rounds.
  const std::vector<std::string> expected = TreeOf(root + "/Extra");

  // Folder, plain and obscured.
  for (const bool obscure : {false, true}) {
    SCOPED_TRACE(obscure ? "obscured" : "plain");
    const std::string dest = out / (obscure ? "obscured" : "plain");
    engine->m_nTargetKind = kTargetFolder;
    engine->m_strDestinationFolder = dest;
    engine->m_bObscureNames = obscure;
    engine->m_strObscuredDataFolder = "pkg";
    engine->Run();
    ASSERT_EQ(engine->m_strResultTitle, "Build Complete") << engine->m_strResultDetail;
    EXPECT_EQ(TreeOf(dest + "/Extra"), expected);
    const std::string media = obscure ? dest + "/pkg" : dest + "/Kivra/Images";
    const auto tree = TreeOf(media);
    // The obscured name is not known here, so the picture is found by its content. Exactly one
    // match rules out both a loss and a second copy under another name.
    EXPECT_EQ(std::count_if(tree.begin(), tree.end(),
                            [](const std::string& l) { return l.ends_with("=backslash picture"); }), 1);
    // Had the backslash been taken as a separator, back\slash.png would have become a folder
    // "back" with slash.png in it.
    EXPECT_FALSE(fs::exists(media + "/back")) << "a stray folder of the backslash name";
    EXPECT_FALSE(fs::exists(dest + "/Kivra/Images/back")) << "a stray folder of the backslash name";
    EXPECT_EQ(RunProgram("'" + dest + "/autorun.exe' --check-media").code, 0);
  }

  // ISO image: a name longer than a disc holds for Windows is refused by name before anything
  // is written; without it, xorriso's Rock Ridge reader and libarchive read every other name.
  writer = platform::CreateDiscWriter({}, false);
  engine->SetDiscWriter(writer.get());
  engine->m_nTargetKind = kTargetIso;
  engine->m_strIsoImagePath = out / "show.iso";
  engine->Run();
  const std::string longName = std::string(150, 'L') + ".txt";
  EXPECT_EQ(engine->m_strResultTitle, "Build Failed");
  // The name has 154 characters, above the limit of 103. The detail has to give the path relative
  // to the root, so that the author can find the file.
  EXPECT_NE(engine->m_strResultDetail.find("The file \"Extra/" + longName +
                                           "\" cannot be held by a disc for Windows: its name is "
                                           "longer than 103 characters."),
            std::string::npos)
      << engine->m_strResultDetail;
  EXPECT_FALSE(fs::exists(out / "show.iso"));
  // The file is moved out rather than deleted, because the self-extractor part below needs it
  // again. The list for the disc is taken while it is away.
  fs::rename(root + "/Extra/" + longName, out / "long.txt");
  const std::vector<std::string> onDisc = TreeOf(root + "/Extra");
  engine->Run();
  // Put back before the result is checked, so the root is whole again however the run ended.
  fs::rename(out / "long.txt", root + "/Extra/" + longName);
  ASSERT_EQ(engine->m_strResultTitle, "Build Complete") << engine->m_strResultDetail;
  ASSERT_EQ(RunProgram("xorriso -osirrox on -indev '" + out / "show.iso" + "' -extract / '" + out / "rr" + "'").code, 0);
  EXPECT_EQ(TreeOf(out / "rr/Extra"), onDisc);
  fs::create_directories(out / "bsdtar");
  ASSERT_EQ(RunProgram("bsdtar -xf '" + out / "show.iso" + "' -C '" + out / "bsdtar" + "'").code, 0);
  // bsdtar is a second, independent reader, so an image that only xorriso understands would fail
  // here.
  EXPECT_EQ(TreeOf(out / "bsdtar/Extra"), onDisc);
  // What Windows readers see differently is in the publish log.
  const auto& log = engine->m_publishLog;
  // Only the start of the log line is compared. For names that Windows shows differently the log
  // gives the pair, here a\b.txt and a_b.txt.
  EXPECT_NE(std::find_if(log.begin(), log.end(),
                         [](const std::string& n) { return n.rfind("\"Extra/a\\b.txt\" is named \"a_b.txt\"", 0) == 0; }),
            log.end());

  // Self-extractor: names a Windows computer cannot hold are refused; the rest come back.
  engine->m_nTargetKind = kTargetCompressedExe;
  engine->m_strCompressedOutputFolder = out.Path();
  engine->m_strCompressedOutputPath = out / "game.exe";
  engine->Run();
  EXPECT_EQ(engine->m_strResultTitle, "Build Failed");
  const std::string& why = engine->m_strResultDetail;
  // Several names are unfit, and which one is met first depends on the order the folder is read
  // in. Either reason is therefore accepted.
  EXPECT_TRUE(why.find("cannot be held by a Windows computer") != std::string::npos ||
              why.find("differ only in case") != std::string::npos) << why;
  EXPECT_FALSE(fs::exists(out / "game.exe"));
  // What is removed are the names with characters Windows forbids and one half of the case pair.
  // "Case.txt" has to stay, since a link points to it. remove_all is used because the last entry
  // is a folder with a file in it.
  for (const char* name : {"\"<t>|pipe\".txt", "star*quest?.txt", "colon:semi;.txt", "a\\b.txt", "case.txt",
                           "win \"<*?>|\\"})
    fs::remove_all(root + "/Extra/" + name);
  fs::remove(root + "/Kivra/Images/back\\slash.png");
  // The tree is listed again after the removals; the 154-character name is still in it and must
  // come back from the executable.
  const std::vector<std::string> windows = TreeOf(root + "/Extra");
  engine->Run();
  ASSERT_EQ(engine->m_strResultTitle, "Build Successful") << engine->m_strResultDetail;
  fs::create_directories(out / "sfx");
  ASSERT_EQ(RunProgram("bsdtar -xf '" + out / "game.exe" + "' -C '" + out / "sfx" + "'").code, 0);
  EXPECT_EQ(TreeOf(out / "sfx/Extra"), windows);
}

// The designer's temporaries and a project's lock, files and folders, at any depth and in any
// case; none of them is the author's and no target carries them.
TEST_F(PublishEngineTest, EveryTargetLeavesOutTheDesignersTemporariesAndLocks) {
  if (!HaveXorriso() || RunProgram("bsdtar --version").code != 0) GTEST_SKIP() << "xorriso or bsdtar missing";
  // The names mix upper and lower case and lie at different depths. In the last two only the
  // folder carries the mark while the file inside has an ordinary name, so leaving out such a file
  // takes a look at its whole path.
  const std::vector<std::string> scratch = {
      "Show.kw6.kwlock", "Other.KWLOCK", "autorun.inf.kwtmp4242", "Docs/readme.txt.kwtmp77",
      "Kivra/Images/logo.png.KWTMP9", "Docs/Old.kwold313/kept.txt", "Docs/half.kwtmp12/part.bin"};
  // Taken before the build: what the build writes itself is published (its own replace
  // leaves no temporaries behind).
  for (const std::string& name : scratch) WriteFile(root + "/" + name, "scratch");
  const auto isScratch = [](const std::string& line) {  // by the name, before the content
    // The line is cut at the first "=", so a file whose content mentions such a mark does not
    // count. "f Other.KWLOCK=scratch" becomes "f other.kwlock" and matches.
    std::string lower = line.substr(0, line.find('='));
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(".kwlock") != std::string::npos || lower.find(".kwtmp") != std::string::npos ||
           lower.find(".kwold") != std::string::npos;
  };
  const auto withoutScratch = [&](std::vector<std::string> tree) {
    std::erase_if(tree, isScratch);
    return tree;
  };
  writer = platform::CreateDiscWriter({}, false);
  engine->SetDiscWriter(writer.get());
  // The outputs of all targets are set once; the loop then changes only the target, the obscuring
  // and the destination folder.
  engine->m_strObscuredDataFolder = "pkg";
  engine->m_strIsoImagePath = out / "show.iso";
  engine->m_strCompressedOutputFolder = out.Path();
  engine->m_strCompressedOutputPath = out / "game.exe";
  const struct {
    int target;
    bool obscure;
    std::string output;  // the tree as it arrives
    // Empty for the folder target, whose output is already a tree. The others need a program to
    // unpack it before the trees can be compared.
    std::string extract;
  } cases[] = {
      {kTargetFolder, false, out / "plain", ""},
      {kTargetFolder, true, out / "obscured", ""},
      {kTargetIso, false, out / "iso", "xorriso -osirrox on -indev '" + out / "show.iso" + "' -extract / '" + out / "iso" + "'"},
      {kTargetCompressedExe, false, out / "sfx", "mkdir -p '" + out / "sfx" + "' && bsdtar -xf '" + out / "game.exe" + "' -C '" + out / "sfx" + "'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    engine->m_nTargetKind = c.target;
    engine->m_bObscureNames = c.obscure;
    engine->m_strDestinationFolder = c.output;
    engine->Run();
    ASSERT_TRUE(engine->m_bSucceeded) << engine->m_strResultDetail;
    if (!c.extract.empty()) {
      ASSERT_EQ(RunProgram(c.extract).code, 0);
    }
    const std::vector<std::string> got = TreeOf(c.output);
    std::vector<std::string> carried;
    std::copy_if(got.begin(), got.end(), std::back_inserter(carried), isScratch);
    // The list itself is compared with an empty one, so a failure prints the names that slipped
    // through.
    EXPECT_EQ(carried, std::vector<std::string>{});
    // Everything else arrived: the whole root, or under the obscured names what the runtime needs.
    if (c.obscure) {
      EXPECT_EQ(ReadFile(c.output + "/Docs/readme.txt"), "read me");
      EXPECT_EQ(RunProgram("'" + c.output + "/autorun.exe' --check-media").code, 0);
    } else {
      // The root is listed after the run, so the files the build put there are expected in the
      // output too. An exact match also shows that nothing besides the temporaries was left out.
      EXPECT_EQ(got, withoutScratch(TreeOf(root)));
    }
  }
  // Leaving the files out of the output must not mean deleting them from the project.
  for (const std::string& name : scratch) EXPECT_EQ(ReadFile(root + "/" + name), "scratch") << name;
}

TEST_F(PublishEngineTest, ALinkOutOfTheRootIsRefusedByEveryTarget) {
  WriteFile(out / "secret.txt", "not for the disc");
  // The link itself lies in the root, but its target does not; a publish that followed it would
  // carry a file the project does not own.
  fs::create_symlink(out / "secret.txt", root + "/Docs/outside.txt");
  writer = platform::CreateDiscWriter({}, false);
  engine->SetDiscWriter(writer.get());
  engine->m_strDestinationFolder = out / "folder";
  engine->m_strIsoImagePath = out / "show.iso";
  engine->m_strCompressedOutputFolder = out / "exe";
  engine->m_strCompressedOutputPath = out / "exe/game.exe";
  for (const int target : {kTargetFolder, kTargetIso, kTargetCompressedExe}) {
    for (const bool obscure : {false, true}) {
      // Obscuring is tried for the folder target alone, so the loops make four runs: the folder
      // plain and obscured, then the image and the executable.
      if (obscure && target != kTargetFolder) continue;
      SCOPED_TRACE(std::to_string(target) + (obscure ? " obscured" : ""));
      engine->m_nTargetKind = target;
      engine->m_bObscureNames = obscure;
      engine->m_strObscuredDataFolder = "pkg";
      engine->Run();
      EXPECT_EQ(engine->m_strResultTitle, "Build Failed");
      // The detail names both ends: the link relative to the root and the full path it leads to.
      EXPECT_NE(engine->m_strResultDetail.find("The link \"Docs/outside.txt\" points to \"" + out / "secret.txt" +
                                               "\", outside the folder that is published."),
                std::string::npos)
          << engine->m_strResultDetail;
      EXPECT_EQ(engine->m_bSucceeded, 0);
    }
  }
  // Checked after all the runs: the refusal came before any output was put in place.
  EXPECT_FALSE(fs::exists(out / "folder"));
  EXPECT_FALSE(fs::exists(out / "show.iso"));
  EXPECT_FALSE(fs::exists(out / "exe/game.exe"));
}

TEST_F(PublishEngineTest, FolderPublishReplacesItsOutputOnlyOnceTheNewOneIsComplete) {
  // The output folder is reached through a link, which stays one.
  const std::string real = out / "real", dest = out / "output";
  fs::create_directories(real);
  fs::create_symlink(real, dest);
  engine->m_nTargetKind = kTargetFolder;
  engine->m_strDestinationFolder = dest;
  engine->Run();
  ASSERT_EQ(engine->m_strResultTitle, "Build Complete") << engine->m_strResultDetail;
  // The author's own file in the output stays; a link at an output name is never written through.
  WriteFile(real + "/my notes.txt", "mine");
  // The readme in the output is swapped for a link to a file outside it. A publish that opened the
  // old name for writing would change victim.txt instead.
  WriteFile(out / "victim.txt", "keep");
  fs::remove(real + "/Docs/readme.txt");
  fs::create_symlink(out / "victim.txt", real + "/Docs/readme.txt");
  // The listing is taken after the changes by hand, so it also covers the notes and the link's
  // content "keep".
  const std::vector<std::string> before = TreeOf(real);

  // A full disk: the file-size limit makes the copy of the large new file fail.
  WriteFile(root + "/Docs/movie.avi", std::string(3 << 20, 'm'));
  // The default action of SIGXFSZ ends the process. With the signal ignored, a write beyond the
  // limit fails with an error that the engine can report.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // The limit of 1 MiB is set only after the build has finished, so the failure falls into the
  // delivery, where the 3 MiB movie cannot be written. Only the soft limit is lowered, which is
  // why the old value can be restored afterwards.
  SetBuildDialogRunner([&](CBuildRequest& request) {
    CBuildDriver driver(*doc, request, buildLog);
    driver.Run();
    rlimit small = old;
    small.rlim_cur = 1 << 20;
    setrlimit(RLIMIT_FSIZE, &small);
    return driver.m_bSuccess;
  });
  engine->Run();
  // The limit holds for the whole process, so it is lifted before the checks and the next run.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(engine->m_strResultTitle, "Build Failed");
  EXPECT_NE(engine->m_strResultDetail.find("The disk is full."), std::string::npos) << engine->m_strResultDetail;
  EXPECT_NE(engine->m_strResultDetail.find(root + "/Docs/movie.avi"), std::string::npos) << engine->m_strResultDetail;
  // The old output has to match line for line: the smaller files copied before the failure must
  // not show in it.
  EXPECT_EQ(TreeOf(real), before);
  // The temporaries would lie beside the real output folder, so its parent is the place to look.
  EXPECT_EQ(TemporariesIn(out.Path()), std::vector<std::string>{});

  // The runner without the limit goes in again, since the one above would lower it once more on
  // the next run.
  SetBuildDialogRunner([&](CBuildRequest& request) {
    CBuildDriver driver(*doc, request, buildLog);
    driver.Run();
    return driver.m_bSuccess;
  });
  engine->Run();
  ASSERT_EQ(engine->m_strResultTitle, "Build Complete") << engine->m_strResultDetail;
  // The folder was replaced behind the link, so "output" must still be a link and "real" must hold
  // the new files.
  EXPECT_TRUE(fs::is_symlink(dest));
  EXPECT_EQ(ReadFile(real + "/my notes.txt"), "mine");
  EXPECT_FALSE(fs::is_symlink(real + "/Docs/readme.txt"));
  EXPECT_EQ(ReadFile(real + "/Docs/readme.txt"), "read me");
  EXPECT_EQ(ReadFile(out / "victim.txt"), "keep");
  EXPECT_EQ(fs::file_size(real + "/Docs/movie.avi"), 3u << 20);
  EXPECT_EQ(TemporariesIn(out.Path()), std::vector<std::string>{});
}

TEST_F(PublishEngineTest, FolderPublishIntoTheFolderHoldingTheProjectCopiesInPlace) {
  // The project's own folder is never swapped under the open project.
  const std::string holder = FolderOfPath(root);
  const auto before = FilesBelow(holder);
  engine->m_nTargetKind = kTargetFolder;
  engine->m_strDestinationFolder = holder;
  engine->Run();
  ASSERT_EQ(engine->m_strResultTitle, "Build Complete") << engine->m_strResultDetail;
  // The whole log is compared, so this notice must be there and be the only one.
  EXPECT_EQ(engine->m_publishLog,
            std::vector<std::string>{"The output folder \"" + holder +
                                     "\" holds the project, so its files were replaced one by one."});
  // Files of the project beside the root must survive, which a swap of the whole folder would put
  // at risk.
  for (const std::string& f : before) EXPECT_TRUE(fs::exists(holder + "/" + f)) << f;
  EXPECT_EQ(ReadFile(holder + "/Docs/readme.txt"), "read me");
  EXPECT_TRUE(fs::exists(holder + "/autorun.exe"));
}

// A link at the name of an image or an executable is replaced by the new file; the file it led
// to is never written.
TEST_F(PublishEngineTest, ALinkAtAnOutputFileNameIsReplacedNotWrittenThrough) {
  writer = platform::CreateDiscWriter({}, false);
  engine->SetDiscWriter(writer.get());
  WriteFile(out / "victim.bin", "keep");
  fs::create_directories(out / "exe");
  const struct {
    int target;
    std::string output;
  } cases[] = {{kTargetIso, out / "show.iso"}, {kTargetCompressedExe, out / "exe/game.exe"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    // The link stands at the output name before the run, so a writer that simply opened this path
    // would write into victim.bin.
    fs::create_symlink(out / "victim.bin", c.output);
    engine->m_nTargetKind = c.target;
    engine->m_strIsoImagePath = c.output;
    engine->m_strCompressedOutputFolder = out / "exe";
    engine->m_strCompressedOutputPath = c.output;
    engine->Run();
    ASSERT_TRUE(engine->m_bSucceeded) << engine->m_strResultDetail;
    EXPECT_FALSE(fs::is_symlink(c.output));
    // The size shows that a real output took the place of the link; victim.bin has only four
    // bytes.
    EXPECT_GT(fs::file_size(c.output), 1000u);
    EXPECT_EQ(ReadFile(out / "victim.bin"), "keep");
  }
}

TEST_F(PublishEngineTest, AFullDiskFailsTheImageAndTheExecutableLeavingTheOlderOnes) {
  WriteFile(root + "/Docs/movie.avi", std::string(3 << 20, 'm'));
  // Short texts stand in for earlier outputs, so any change to them, even a truncation, shows in
  // the comparison at the end.
  WriteFile(out / "show.iso", "older image");
  WriteFile(out / "game.exe", "older game");
  writer = platform::CreateDiscWriter({}, false);
  engine->SetDiscWriter(writer.get());
  engine->m_strIsoImagePath = out / "show.iso";
  engine->m_strCompressedOutputFolder = out.Path();
  engine->m_strCompressedOutputPath = out / "game.exe";
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  SetBuildDialogRunner([&](CBuildRequest& request) {
    CBuildDriver driver(*doc, request, buildLog);
    driver.Run();
    // The old limit was read once before the loop, so each run lowers it from the same starting
    // value.
    rlimit small = old;
    small.rlim_cur = 1 << 20;
    setrlimit(RLIMIT_FSIZE, &small);
    return driver.m_bSuccess;
  });
  for (const int target : {kTargetIso, kTargetCompressedExe}) {
    SCOPED_TRACE(target);
    engine->m_nTargetKind = target;
    engine->Run();
    // Restored within the loop, because the next target's build writes its own files before the
    // runner lowers the limit again.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(engine->m_strResultTitle, "Build Failed");
    EXPECT_FALSE(engine->m_strResultDetail.empty());
    EXPECT_EQ(engine->m_bSucceeded, 0);
  }
  EXPECT_EQ(ReadFile(out / "show.iso"), "older image");
  EXPECT_EQ(ReadFile(out / "game.exe"), "older game");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(out.Path())) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  // The older outputs are the only entries left: no partial image, archive or work folder remains.
  EXPECT_EQ(left, (std::vector<std::string>{"game.exe", "show.iso"}));
}

// Names up to what a name holds on this system: the self-extractor extracts each on the
// stand-in, the exported archive imports, and the ISO image, whose Windows names hold 103
// characters, refuses each by name before it writes anything.
TEST_F(PublishEngineTest, LongNamesPublishExportAndImportOrAreRefusedByName) {
  // Each character takes two bytes, so the loop stops at 127 characters in 254 bytes. That is
  // still above the 103 characters of the image, while the byte count is near the 255 that a file
  // name can have on Linux.
  std::string twoByte;
  while (twoByte.size() < 254) twoByte += "\u00e9";
  // Near the limit a temporary name cannot simply be the output name with a suffix: 251 bytes and
  // the six of ".kwtmp" are already 257. The lengths step up to 255 to cover both sides of that
  // edge.
  const struct {
    const char* what;
    std::string name;
  } cases[] = {
      {"240 bytes", std::string(236, 'a') + ".txt"}, {"247 bytes", std::string(243, 'b') + ".txt"},
      {"248 bytes", std::string(244, 'c') + ".txt"}, {"251 bytes", std::string(247, 'd') + ".txt"},
      {"255 bytes", std::string(251, 'e') + ".txt"}, {"254 bytes of two-byte characters", twoByte},
  };
  writer = platform::CreateDiscWriter({}, false);
  engine->SetDiscWriter(writer.get());
  engine->m_strIsoImagePath = out / "show.iso";
  engine->m_strCompressedOutputFolder = out.Path();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The output folder is emptied for each name, so a file left by the round before cannot
    // satisfy or upset the checks of this one.
    for (const auto& e : fs::directory_iterator(out.Path())) fs::remove_all(e.path());
    const std::string file = root + "/Docs/" + c.name;
    WriteFile(file, "data of " + std::string(c.what));

    engine->m_nTargetKind = kTargetCompressedExe;
    engine->m_strCompressedOutputPath = out / "game.exe";
    engine->Run();
    ASSERT_EQ(engine->m_strResultTitle, "Build Successful") << engine->m_strResultDetail;
    const SRun run = RunProgram("'" + out / "game.exe" + "' /check");
    EXPECT_EQ(run.code, 0) << run.output;

    engine->m_nTargetKind = kTargetIso;
    engine->Run();
    EXPECT_EQ(engine->m_strResultTitle, "Build Failed");
    // The whole name has to be in the message, even at 255 bytes, and not a shortened form.
    EXPECT_NE(engine->m_strResultDetail.find("The file \"Docs/" + c.name + "\" cannot be held by a disc for Windows"),
              std::string::npos)
        << engine->m_strResultDetail;
    EXPECT_FALSE(fs::exists(out / "show.iso"));

    const std::string archive = out / "Show.kwz";
    ASSERT_TRUE(doc->ExportProject(archive, "", "")) << doc->GetLastFileError();
    std::string imported;
    ASSERT_TRUE(UnpackProjectArchive(archive, "Show", out / "imported", imported));
    // The imported tree is searched by file name, and the content must match as well, so an empty
    // file under the right name does not pass.
    bool found = false;
    for (const auto& e : fs::recursive_directory_iterator(out / "imported"))
      if (e.path().filename() == c.name) found = ReadFile(e.path().string()) == "data of " + std::string(c.what);
    EXPECT_TRUE(found);
    for (const std::string& folder : {out.Path(), out / "imported"})
      EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{}) << folder;
    // The file goes before the next round, so the root holds one long name at a time and the
    // refusal of the image must name that one.
    fs::remove(file);
  }
}

// Runs fn in a child process that the fault hook or an event kills with SIGKILL, as a user or
// the system would, where the writer holds a complete temporary; true when it died so.
bool KilledInChild(const std::function<void()>& fn) {
  const pid_t child = ::fork();
  if (child == 0) {
    // The function works on the child's copy of the memory, so settings it changes are not seen by
    // the test, while files it writes are. If it returns, the child leaves through _exit, which
    // runs no destructors and so does not remove the parent's temporary folders.
    fn();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // An ordinary exit gives false, so a kill point that was not reached fails the test instead of
  // passing unnoticed.
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

class CKillAtFullImage : public platform::CDiscWriterEvents {
 public:
  void OnImageProgress(const std::string&, long, long, long percent) override {
    // SIGKILL cannot be caught, so no cleanup code runs and the finished temporary stays on the
    // disk.
    if (percent == 100) ::kill(::getpid(), SIGKILL);
  }
};

// Each writer killed twice where its temporary is complete, then run once more: each run
// removes what the killed runs before it left beside its output, and the last one succeeds.
TEST_F(PublishEngineTest, KilledWritersLeaveNothingBehindAfterTheNextRun) {
  WriteFile(root + "/Docs/movie.avi", std::string(1 << 20, 'm'));
  writer = platform::CreateDiscWriter({}, false);
  engine->SetDiscWriter(writer.get());
  engine->m_strIsoImagePath = out / "show.iso";
  engine->m_strCompressedOutputFolder = out.Path();
  engine->m_strCompressedOutputPath = out / "game.exe";
  engine->m_strDestinationFolder = out / "plain";
  const std::string source = out / "source/Show.kwz";
  // The archive to import lies in a folder of its own, made before any kill, so the import case
  // does not depend on the export case.
  fs::create_directories(out / "source");
  ASSERT_TRUE(doc->ExportProject(source, "", ""));
  std::string imported;
  const struct {
    const char* what;
    bool atLastImageBlock;   // killed by the image's progress, else by the hook at step
    safereplace::Step step;
    // This is used twice: the hook kills only at a file directly in this folder, and the
    // temporaries are looked for there.
    std::string folder;      // the folder the writer writes its output into
    std::function<bool()> run;
  } cases[] = {
      {"ISO image", true, safereplace::Step::Sync, out.Path(),
       [&] {
         engine->m_nTargetKind = kTargetIso;
         engine->Run();
         return engine->m_bSucceeded != 0;
       }},
      {"self-extractor", false, safereplace::Step::Rename, out.Path(),
       [&] {
         engine->m_nTargetKind = kTargetCompressedExe;
         engine->Run();
         return engine->m_bSucceeded != 0;
       }},
      {"folder publish", false, safereplace::Step::Sync, out.Path(),
       [&] {
         engine->m_nTargetKind = kTargetFolder;
         engine->Run();
         return engine->m_bSucceeded != 0;
       }},
      {"export", false, safereplace::Step::Sync, out.Path(), [&] { return doc->ExportProject(out / "Show.kwz", "", ""); }},
      {"import", false, safereplace::Step::Sync, out / "imported",
       [&] { return UnpackProjectArchive(source, "Show", out / "imported", imported); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Two kills are needed: the first leaves a temporary, and the second shows that a run clears
    // it away before it is killed in turn.
    for (int kill = 0; kill < 2; ++kill) {
      EXPECT_TRUE(KilledInChild([&] {
        // The ISO writer makes its temporary its own way; its last block's progress is the kill.
        CKillAtFullImage killer;
        if (c.atLastImageBlock) {
          // The event target and the fault hook are set in the child alone, so the final run in
          // the parent goes through undisturbed.
          writer->SetEventTarget(&killer);
        } else {
          safereplace::SetFaultHookForTests([&](safereplace::Step step, const std::string& path) {
            // The build writes files of its own into the project with the same steps. The
            // comparison of the folder keeps the kill for the output.
            if (step == c.step && fs::path(path).parent_path() == c.folder) ::kill(::getpid(), SIGKILL);
            // Zero lets the step go on, so the writer proceeds normally up to the chosen one.
            return 0;
          });
        }
        (void)c.run();
      }));
    }
    // The second killed run removed what the first left: the last one's temporary is there.
    EXPECT_EQ(TemporariesIn(c.folder).size(), 1u);
    // The run in the parent meets the temporary of the second kill and has to succeed all the
    // same, then leave nothing beside its output.
    ASSERT_TRUE(c.run()) << engine->m_strResultDetail;
    EXPECT_EQ(TemporariesIn(c.folder), std::vector<std::string>{});
  }
}

TEST(PublishTexts, DeviceErrorsAnimationsAndNames) {
  // The number is added in brackets behind the text, so an unknown code like 999 can still be told
  // from the message.
  EXPECT_EQ(GetDiscWriterErrorText(1002), "The drive is not ready(1002)");
  EXPECT_EQ(GetDiscWriterErrorText(1053), "A seek command was interrupted by another command(1053)");
  EXPECT_EQ(GetDiscWriterErrorText(999), "Unknown error(999)");
  // The first argument picks the form. With 3 the text is looked up by the device code and the
  // passed message is unused; with 2 the passed message is shown behind the kind's own number.
  EXPECT_EQ(CBurnProgressSink::WriteErrorText(3, 1033, "x"), "Device Error: (1033) A disc is not present(1033)");
  EXPECT_EQ(CBurnProgressSink::WriteErrorText(2, 0, "Write failed"), "Writing Error: (2) Write failed");
  // 3725 seconds are 1 hour, 2 minutes and 5 seconds; the text shows the minutes and seconds.
  EXPECT_EQ(FormatElapsedTime(3725), "Elapsed Time: 02:05");
  // Both values fit a cycle of 120: 150 leaves 30, a quarter of it, hence 25, and 120 starts again
  // at 0. The closing animation stops at 100 instead, so 300 still gives 100.
  EXPECT_EQ(EraseAnimationPos(150, false), 25);
  EXPECT_EQ(EraseAnimationPos(120, false), 0);
  EXPECT_EQ(ClosingAnimationPos(90, false), 100);
  EXPECT_EQ(ClosingAnimationPos(300, false), 100);
  EXPECT_EQ(ClosingAnimationPos(60, true), 50);
  // An extension in capitals is accepted as it is, so nothing is added to "game.EXE". "a.e" has
  // another extension and gets the full one behind it, and a bare ".exe" counts as a name without
  // an extension.
  const std::pair<const char*, const char*> names[] = {
      {"/out/game", "/out/game.exe"}, {"/out/game.EXE", "/out/game.EXE"}, {"a.e", "a.e.exe"}, {".exe", ".exe.exe"}};
  for (const auto& [in, expected] : names) EXPECT_EQ(WithExeExtension(in), expected) << in;
}

}  // namespace
}  // namespace kwtest
