// The build road without a window: a small saved project built into its temporary root, read
// back from the root (engine copy and its version, data archive members, "_proj.dat",
// "autorun.inf"), and the runs that stop early: a failing step, a counted error, an abort.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>

#include "builder/BuildDriver.h"
#include "builder/BuildFileMap.h"
#include "builder/DataArchive.h"
#include "builder/ExeStamp.h"
#include "foundation/BuildLog.h"
#include "foundation/SafeReplace.h"
#include "foundation/UnzipJob.h"
#include "objects/KivraImageObject.h"
#include "platform/framework/Archive.h"
#include "platform/profile/Profile.h"
#include "platform/resedit/PeVersion.h"
#include "platform/zip/Zip.h"
#include "tests/builder/MediaFixtures.h"
#include "tests/common/PeFixture.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace kwtest {
namespace {

// The names of the files of a folder (not below it) that end in the extension.
std::vector<std::string> FilesBelowOf(const fs::path& folder, const std::string& ext) {
  // A folder that is missing or cannot be read gives an empty list through the error code, not an
  // exception. The extension is compared with its letter case, and sorting makes the result
  // independent of the directory's order.
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ext) names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// An icon file of one 16-pixel image (the bytes need not be a real picture).
std::string SmallIco() {
  // The length is given because the text starts with a zero byte and would otherwise end there.
  // These 14 bytes and the two 4-byte numbers below make 22, which is the offset where the image
  // data starts.
  std::string ico("\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0", 14);
  const uint32_t size = 40, offset = 22;
  // Least significant byte first: 40 becomes the bytes 28 00 00 00 in hexadecimal. The whole file
  // is 22 + 40 = 62 bytes long.
  for (int i = 0; i < 4; ++i) ico += char((size >> (8 * i)) & 0xFF);
  for (int i = 0; i < 4; ++i) ico += char((offset >> (8 * i)) & 0xFF);
  return ico + std::string(size, 'i');
}

// A log that can act on a line as it arrives, as a click does while the log pumps.
class CWatchingLog : public CStringBuildLog {
 public:
  std::function<void(const std::string&)> onAppend;

 protected:
  void AppendRaw(std::string_view text) override {
    // The text is stored before the callback runs, so a callback that reads the log finds the new
    // line in it. The callback runs inside the driver's own call, which is what lets a test
    // interrupt a build.
    CStringBuildLog::AppendRaw(text);
    if (onAppend) onAppend(std::string(text));
  }
};

// Each test starts from a saved two-page project in a temporary root. It changes the install
// folder, the document or the request, calls Build, and then reads the results back from disk
// through Members, Member and ReadStream.
class BuildDriverTest : public DesignDocTest {
 protected:
  void SetUp() override {
    DesignDocTest::SetUp();
    // A fatal failure in the base SetUp leaves only that function, so it has to be asked for here
    // before the document is used.
    if (HasFatalFailure()) return;
    WriteFile(install / "Data/_constants.xml",
              "<Constants><Constant><Name>MB_OK</Name><Value>0</Value></Constant></Constants>");
    WriteFile(install / "Data/Includes/_error_messages.lua", "_tblErrorMessages = {};");
    WriteFile(install / "Data/Includes/_notification_messages.lua",
              "_tblNotificationMessages = {};");
    fs::create_directories(install / "Plugins/Detect");
    // A shell script takes the engine's place. It can be copied and run but has no PE resources,
    // so a test of the stamping has to call InstallPeEngine first.
    WriteFile(install / "Data/win32rt.dat", "#!/bin/sh\nexit 0\n");
    frame.hasFrame = true;
    MakePages("AB");
    SaveAndOpenProject();
    // Valid for this project only; a test that opens another one must read the root again.
    root = doc->m_projectResources.GetBaseFolder();
    ASSERT_FALSE(root.empty());
  }
  // A PE engine with a version resource; false (and the test skips) without the mingw tools.
  bool InstallPeEngine() {
    if (!HavePeTools()) return false;
    // The engine starts at version 1,0,0,0, so a different version in the built program shows that
    // the stamping took place.
    const std::string script = VersionScript("1,0,0,0", "1,0,0,0",
                                             "      VALUE \"InternalName\", \"engine\\0\"\n", "");
    EXPECT_TRUE(BuildPeFromResourceScript(install.Path(), "engine.dll", script));
    // SetUp has already put the script engine under this name, and without the overwrite option
    // the copy would fail.
    fs::copy_file(install / "engine.dll", install / "Data/win32rt.dat",
                  fs::copy_options::overwrite_existing);
    return true;
  }
  void AskForIconAndVersion() {
    // The settings below are changed in the open document after it was saved. They still count
    // because the driver is given the document itself.
    WriteFile(root + "/Kivra/Icons/app.ico", SmallIco());
    doc->m_projectInfo.UseCustomIcon = 1;
    doc->m_projectInfo.IconFile = "Kivra\\Icons\\app.ico";
    doc->m_projectInfo.EXEResourceInfo.ReplaceVersionInfo = 1;
    doc->m_projectInfo.EXEResourceInfo.FileVer = {2, 0, 0, 7};
    doc->m_projectInfo.EXEResourceInfo.Company = "Corvana Test";
  }
  void Build(CBuildLogSink& sink) {
    // Each run gets a new driver. It is stored in the member before Run starts, so that a log
    // callback can reach it during the build, and it stays there for the checks afterwards.
    driver = std::make_unique<CBuildDriver>(*doc, request, sink);
    driver->Run();
  }
  std::string Build() {
    // The log keeps growing, so a test that builds more than once clears it first. Otherwise a
    // line of an earlier run could satisfy a later check.
    Build(log);
    return log.GetText();
  }
  // The name follows the request's program name: "menu.exe" gives "Kivra/menu.cdd" below the root.
  // Set ExeName before calling this.
  std::string Archive() const { return kwbuild::GetDataArchivePath(root, request.ExeName); }
  std::vector<std::string> Members() const {
    std::vector<std::string> names;
    platform::zip::Reader reader;
    // An archive that cannot be opened gives an empty list, which then fails the comparison in the
    // test.
    if (reader.Open(Archive()) == platform::zip::kOk)
      for (const auto& e : reader.Entries()) names.push_back(e.name);
    return names;
  }
  std::string Member(const std::string& name) const {
    std::string out;
    CZipBufferExtractor x;
    // A failed extraction is recorded without ending the test, so the caller goes on with whatever
    // text there is.
    EXPECT_EQ(x.ExtractMemberToString(Archive(), name, out,
                                      kwbuild::GetDataArchivePassword().c_str()),
              0)
        << name;
    return out;
  }
  // "_proj.dat" up to the pages: header values, settings, count and the page names.
  struct SStream {
    // The flags and the count start at -1, so a field that was not read cannot pass for a valid 0.
    int32_t version = 0, preview = -1, singlePage = -1;
    std::string formatId, dataFolder;
    int32_t pageCount = -1;
    std::vector<std::string> pageNames;
    std::vector<std::unique_ptr<CKivraMenuPage>> pages;
  };
  SStream ReadStream() const {
    // The archive below reads through a span over these bytes, so the string has to stay alive and
    // unchanged until the reading is done.
    const std::string bytes = Member("_proj.dat");
    platform::Archive ar(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                  bytes.size()));
    SStream s;
    // The fields carry no names here, so their order and types are all that keeps the reading in
    // step. Values that no test needs are still read, to move past them.
    s.version = ar.ReadInt32();
    ar.ReadString();  // constants
    s.preview = ar.ReadInt32();
    s.singlePage = ar.ReadInt32();
    ar.ReadString();  // designer version
    ar.ReadUInt32();
    ar.ReadInt32();
    s.formatId = ar.ReadString();
    s.dataFolder = ar.ReadString();
    ar.ReadInt32();
    // Read only to reach the page count behind it.
    CKivraProjectInfo settings;
    settings.Serialize(ar);
    s.pageCount = ar.ReadInt32();
    // A read error ends the loop, so a damaged count does not keep it creating pages.
    for (int i = 0; i < s.pageCount && ar.IsOk(); ++i) {
      auto page = std::make_unique<CKivraMenuPage>();
      page->Serialize(ar);
      s.pageNames.push_back(page->Name);
      s.pages.push_back(std::move(page));
    }
    EXPECT_TRUE(ar.IsOk()) << ar.GetErrorText();
    // A closing zero and then the exact end show that the pages used up what was written for them.
    // A field too many or too few would shift both.
    EXPECT_EQ(ar.ReadInt32(), 0);
    EXPECT_TRUE(ar.IsAtEnd());
    return s;
  }
  // The lines of the log that announce the driver's steps or end the run, in order (the
  // checker's own headings left out).
  static std::vector<std::string> Steps(const std::string& text) {
    std::vector<std::string> steps;
    std::size_t start = 0;
    while (start <= text.size()) {
      // The last line may lack a line break. When the text does end in one, a final empty line is
      // examined and matches nothing, and adding 2 to the end then takes start past the size and
      // ends the loop.
      std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(start, end - start);
      // Three kinds of line pass: "Starting build..." by its dots, "0 Errors, 2 Warnings" by the
      // counts and "Build failed." by its first word. The length test comes first because the
      // subtraction would wrap on a shorter line. A line indented by a tab is not taken as a step
      // by its dots.
      if ((line.size() > 3 && line.compare(line.size() - 3, 3, "...") == 0 && line[0] != '\t' &&
           line.rfind("Checking ", 0) != 0) ||
          line.find("Errors, ") != std::string::npos || line.rfind("Build ", 0) == 0)
        steps.push_back(line);
      start = end + 2;
    }
    return steps;
  }

  std::string root;
  CBuildRequest request;
  CStringBuildLog log;
  std::unique_ptr<CBuildDriver> driver;
};

TEST_F(BuildDriverTest, CleanBuildFillsTheRootAndStampsTheEngine) {
  // Skipping has to happen in the test body, since GTEST_SKIP returns only from the function it
  // stands in.
  if (!InstallPeEngine()) GTEST_SKIP() << "mingw binutils missing";
  AskForIconAndVersion();
  request.RunAfterBuild = 1;
  request.WriteAutorunInf = 1;
  request.ExeName = "menu.exe";
  const std::string text = Build();

  // The whole list is compared, so a step that is added, dropped or moved fails here. Anyone
  // changing the order of the build has to change this list too.
  EXPECT_EQ(Steps(text), (std::vector<std::string>{
                             "Starting build...",
                             "Performing Pre-Build Checks...",
                             "Merging inherited pages...",
                             "Assigning tab indexes...",
                             "Collecting Plugins...",
                             "Collecting Page Transitions...",
                             "Collecting Skins...",
                             "Gathering Missing Technologies Modules...",
                             "Expanding simple actions...",
                             "Generating data file...",
                             "Copying external icon...",
                             "Copying runtime engine...",
                             "Inserting custom icon into runtime engine...",
                             "Inserting custom version resource information into runtime engine...",
                             "Collecting fonts...",
                             "Creating autorun files...",
                             "0 Errors, 0 Warnings",
                             "Build completed successfully.",
                         }))
      << text;
  EXPECT_NE(text.find("Project file: " + doc->GetPathName() + "\r\n \r\n"), std::string::npos);
  EXPECT_TRUE(driver->m_bSuccess);
  EXPECT_EQ(driver->m_strProgramToRun, root + "/menu.exe");
  // One stop and one restart: the build undoes its stop once, however many steps it has.
  EXPECT_EQ(frame.stops, 1);
  EXPECT_EQ(frame.restarts, 1);

  // The exact list also shows that nothing else went into the archive.
  EXPECT_EQ(Members(), (std::vector<std::string>{"_detect.dat", "_proj.dat"}));
  EXPECT_EQ(Archive(), root + "/Kivra/menu.cdd");
  const SStream s = ReadStream();
  EXPECT_EQ(s.version, 1);
  EXPECT_EQ(s.preview, 0);
  EXPECT_EQ(s.singlePage, 0);
  EXPECT_EQ(s.formatId, kwbuild::kDataStreamFormatId);
  EXPECT_EQ(s.dataFolder, "Kivra");
  EXPECT_EQ(s.pageNames, (std::vector<std::string>{"A", "B"}));

  EXPECT_EQ(ReadFile(root + "/autorun.inf"), "[AutoRun]\r\nOPEN=menu.exe\r\nICON=app.ico\r\n");
  EXPECT_EQ(ReadFile(root + "/app.ico"), SmallIco());
  const auto version = platform::resedit::ReadVersionInfo(root + "/menu.exe");
  // Both are dereferenced below, so the test must end here if the version or its fixed part is
  // missing.
  ASSERT_TRUE(version && version->fixed);
  EXPECT_EQ(platform::resedit::VersionText(version->fixed->fileVersionMS,
                                           version->fixed->fileVersionLS),
            "2.0.0.7");
  EXPECT_EQ(version->String(0x409, 1200, "InternalName").value_or(""), kRuntimeInternalName);
  EXPECT_EQ(version->String(0x409, 1200, "OriginalFilename").value_or(""), "menu.exe");
  // The icon choice is copied into the open project.
  EXPECT_EQ(doc->m_projectInfo.EXEResourceInfo.ReplaceIcon, 1u);
  EXPECT_EQ(doc->m_projectInfo.EXEResourceInfo.IconFilename, "Kivra\\Icons\\app.ico");
}

TEST_F(BuildDriverTest, EngineThatIsNoWindowsProgramIsCopiedWithTwoWarnings) {
  AskForIconAndVersion();
  const std::string text = Build();
  const std::string warning =
      "WARNING: Skipped - operation not supported on build operating system.";
  std::size_t found = 0;
  // Moving on by the warning's length counts each occurrence once and keeps the loop from finding
  // the same one again.
  for (std::size_t p = 0; (p = text.find(warning, p)) != std::string::npos; p += warning.size())
    ++found;
  // One warning comes from the icon and one from the version information, as both were asked for.
  EXPECT_EQ(found, 2u) << text;
  EXPECT_NE(text.find("0 Errors, 2 Warnings\r\nBuild completed successfully."), std::string::npos)
      << text;
  // The copy has the engine's exact bytes, so the skipped steps did not touch it.
  EXPECT_EQ(ReadFile(root + "/autorun.exe"), "#!/bin/sh\nexit 0\n");
  EXPECT_EQ(driver->m_strProgramToRun, "") << "not asked to run";
}

// The first failing step ends the run: nothing after it runs, the counts say what counted.
TEST_F(BuildDriverTest, FirstFailingStepStopsTheRun) {
  // Kept so that the cases can put back the files they remove; all cases share one project and one
  // install folder.
  const std::string constants = ReadFile(install / "Data/_constants.xml");
  const std::string engine = ReadFile(install / "Data/win32rt.dat");
  struct Case {
    const char* name;
    std::function<void()> arrange, restore;
    std::string errorLine;
    std::string lastStep;  // the last step that ran
    std::string counts;
  } cases[] = {
      {"constants file missing", [&] { fs::remove(install / "Data/_constants.xml"); },
       [&] { WriteFile(install / "Data/_constants.xml", constants); },
       "ERROR: Could not find constants file", "Performing Pre-Build Checks...",
       "1 Errors, 0 Warnings"},
      {"a page script that does not compile",
       [&] { doc->GetPage(0)->Events.front()->Script = "x = = 1"; },
       [&] { doc->GetPage(0)->Events.front()->Script.clear(); }, "unexpected symbol",
       "Performing Pre-Build Checks...", "1 Errors, 0 Warnings"},
      // Failures of the copying steps count as errors too.
      {"runtime engine missing", [&] { fs::remove(install / "Data/win32rt.dat"); },
       [&] { WriteFile(install / "Data/win32rt.dat", engine); },
       "Error: (#2) Failed to copy runtime engine from \"" + install.Path() +
           "/Data/win32rt.dat\" to \"",
       "Copying runtime engine...", "1 Errors, 0 Warnings"},
      // A folder of the icon's name in the root cannot be replaced.
      {"icon copy fails",
       [&] {
         // The icon itself is valid, so only the copy into the root can fail. Writing a file below
         // "app.ico" makes that name a folder that is not empty.
         WriteFile(root + "/Kivra/Icons/app.ico", SmallIco());
         WriteFile(root + "/app.ico/inside", "x");
         doc->m_projectInfo.UseCustomIcon = 1;
         doc->m_projectInfo.IconFile = "Kivra\\Icons\\app.ico";
       },
       [&] {
         // With the option off the icon's file name no longer matters, so it can stay set.
         doc->m_projectInfo.UseCustomIcon = 0;
         fs::remove_all(root + "/app.ico");
       },
       "Error: Failed to copy external icon \"", "Copying external icon...",
       "1 Errors, 0 Warnings"},
  };
  for (const Case& c : cases) {
    c.arrange();
    log.Clear();
    const std::string text = Build();
    // Restored before the checks, so that an ASSERT leaving the test cannot skip it.
    c.restore();
    const std::vector<std::string> steps = Steps(text);
    // Without this, the subtractions below would wrap on a short list.
    ASSERT_GE(steps.size(), 3u) << c.name;
    // A stopped run ends with the failing step, the counts and the verdict. A step that ran after
    // the failure would push the expected one out of third place from the end.
    EXPECT_EQ(steps[steps.size() - 3], c.lastStep) << c.name << "\n" << text;
    EXPECT_EQ(steps[steps.size() - 2], c.counts) << c.name;
    EXPECT_EQ(steps.back(), "Build failed.") << c.name;
    EXPECT_NE(text.find(c.errorLine), std::string::npos) << c.name << "\n" << text;
    // Both counters add up over the cases, so equality means that failed runs restart what they
    // stopped as well.
    EXPECT_EQ(frame.restarts, frame.stops) << c.name;
  }
}

TEST_F(BuildDriverTest, AbortLetsTheRunningStepFinishAndCancelsTheRest) {
  CWatchingLog watching;
  // This runs on the driver's call stack while Run is still active, which is why the request is
  // accepted here and refused after the run.
  watching.onAppend = [&](const std::string& text) {
    if (text.find("Copying runtime engine...") != std::string::npos) {
      EXPECT_TRUE(driver->RequestAbort());
    }
  };
  Build(watching);
  const std::vector<std::string> steps = Steps(watching.GetText());
  ASSERT_GE(steps.size(), 3u);
  EXPECT_EQ(steps[steps.size() - 3], "Copying runtime engine...");
  EXPECT_EQ(steps.back(), "Build cancelled.");
  // The abort was asked for as the step was announced, yet the copy is there. The request takes
  // effect between steps and does not leave half a file.
  EXPECT_TRUE(fs::exists(root + "/autorun.exe")) << "the step that ran finished";
  EXPECT_FALSE(driver->RequestAbort()) << "nothing to abort once the run ended";
  // The flag outlives the run, so a caller can still tell that an abort was requested.
  EXPECT_TRUE(driver->m_bAbortRequested);
}

TEST_F(BuildDriverTest, BuildWithoutAutorunDeletesTheRootsInfFiles) {
  WriteFile(root + "/autorun.inf", "[AutoRun]\r\nOPEN=old.exe\r\n");
  // The upper-case name shows that the extension is matched without regard to letter case; the
  // text file shows that nothing but the extension counts.
  WriteFile(root + "/OTHER.INF", "x");
  WriteFile(root + "/notes.txt", "kept");
  request.WriteAutorunInf = 0;
  const std::string text = Build();
  EXPECT_NE(text.find("Build completed successfully."), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(root + "/autorun.inf"));
  EXPECT_FALSE(fs::exists(root + "/OTHER.INF"));
  EXPECT_TRUE(fs::exists(root + "/notes.txt"));
}

TEST_F(BuildDriverTest, OnePagePreviewSkipsTheChecksAndCarriesThatPage) {
  doc->GetPage(0)->Events.front()->Script = "x = = 1";  // the checker would fail it
  request.IsPreview = 1;
  request.SinglePage = 1;
  // The index counts from 0, so 1 is page "B". The broken script is on page "A", which this
  // preview does not carry.
  request.PageIndex = 1;
  const std::string text = Build();
  EXPECT_EQ(text.find("Performing Pre-Build Checks..."), std::string::npos);
  EXPECT_NE(text.find("Build completed successfully."), std::string::npos) << text;
  const SStream s = ReadStream();
  EXPECT_EQ(s.preview, 1);
  EXPECT_EQ(s.singlePage, 1);
  EXPECT_EQ(s.pageNames, (std::vector<std::string>{"B"}));
}

TEST_F(BuildDriverTest, ObscuredBuildCarriesTheMappedNames) {
  // The picture has to exist under the stored name for the build to have a file to map.
  WriteFile(root + "/Kivra/Images/logo.png", TinyPng());
  auto image = std::make_unique<CKivraImageObject>();
  image->Name = "Logo";
  image->Filename = "Kivra\\Images\\logo.png";
  doc->GetPage(0)->Objects.push_back(std::move(image));
  CBuildFileMapList map;
  request.ObscureNames = 1;
  request.DataFolderName = "pkg";
  // The request holds a plain pointer, so the map must live until the build has finished.
  request.FileMapList = &map;
  const std::string text = Build();
  ASSERT_NE(text.find("Build completed successfully."), std::string::npos) << text;
  const SStream s = ReadStream();
  EXPECT_EQ(s.dataFolder, "pkg");
  ASSERT_EQ(s.pages.size(), 2u);
  // The cast is unchecked. It holds because the image was the last object added to page "A", and
  // the stream keeps the objects' order.
  const auto& logo = static_cast<const CKivraImageObject&>(*s.pages[0]->Objects.back());
  // Finding the prefix at position 0 means that the name starts with it. The rest is left open, so
  // the test does not depend on how the mapped name goes on.
  EXPECT_EQ(logo.Filename.rfind("pkg\\dat01\\ap", 0), 0u) << logo.Filename;
  // The open project keeps its own names.
  EXPECT_EQ(static_cast<const CKivraImageObject&>(*doc->GetPage(0)->Objects.back()).Filename,
            "Kivra\\Images\\logo.png");
}

// The preview runs: the runtime engine's stand-in, copied as the project's executable, finds its
// data archive and reads the whole data stream.
TEST_F(BuildDriverTest, StandInRuntimeReadsWhatTheBuildWrote) {
  const std::string standIn = std::string(KW_APP_DIR) + "/Data/win32rt.dat";
  if (!fs::exists(standIn)) GTEST_SKIP() << "runtime stand-in not built";
  fs::copy_file(standIn, install / "Data/win32rt.dat", fs::copy_options::overwrite_existing);
  auto image = std::make_unique<CKivraImageObject>();
  image->Name = "Logo";
  doc->GetPage(1)->Objects.push_back(std::move(image));
  // A call the engine does not have is named; the listed ones are not.
  doc->GetPage(1)->FindEvent("On Show")->Script = "Page.Jump(\"A\");\r\nPage.Jmp(\"A\");";
  // The driver fills m_strProgramToRun only when a run was asked for, and the command below needs
  // it.
  request.RunAfterBuild = 1;
  request.IsPreview = 1;
  // A password of the setting's own, which the stand-in reads without the toolkit's config.
  platform::profile::WriteString(kwbuild::kDataArchivePasswordSection,
                                 kwbuild::kDataArchivePasswordEntry, " own \"pass\" \\ word ");
  ASSERT_NE(Build().find("Build completed successfully."), std::string::npos) << log.GetText();
  std::string output;
  // The single quotes keep the path one word for the shell, which works as long as the path holds
  // no single quote itself. Error output is joined in so that it shows in a failure message.
  FILE* run = popen(("'" + driver->m_strProgramToRun + "' /check 2>&1").c_str(), "r");
  ASSERT_NE(run, nullptr);
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, run)) output += buffer;
  // pclose gives the wait status, so 0 means a normal exit with code 0.
  EXPECT_EQ(pclose(run), 0) << output;
  // Leaving out the first letter finds both "Assert" and "assert".
  EXPECT_EQ(output.find("ssert"), std::string::npos) << output;
  EXPECT_NE(output.find("Window: 630 x 425, data folder \"Kivra\", preview\nPages: 2\n"
                        "Page \"A\": 0 objects\nPage \"B\": 1 objects\n  Logo (kind 3)\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("WARNING: B, On Show: unknown function Page.Jmp\n"), std::string::npos)
      << output;
  EXPECT_EQ(output.find("Page.Jump"), std::string::npos) << output;
}

// A project folder whose name holds characters Linux allows and Windows and shells do not.
TEST_F(BuildDriverTest, ProjectPathWithShellCharactersBuildsAndRuns) {
  const std::string standIn = std::string(KW_APP_DIR) + "/Data/win32rt.dat";
  ASSERT_TRUE(fs::exists(standIn)) << "runtime stand-in not built";
  fs::copy_file(standIn, install / "Data/win32rt.dat", fs::copy_options::overwrite_existing);
  SaveAndOpenProject("Sh\"o<w> |&;$x/Show.kw6");
  // SetUp's root belongs to the project opened before, so it has to be read again.
  root = doc->m_projectResources.GetBaseFolder();
  ASSERT_NE(root.find("<w> |&;$x/"), std::string::npos) << root;
  WriteFile(root + "/Kivra/Images/logo.png", TinyPng());
  auto image = std::make_unique<CKivraImageObject>();
  image->Name = "Logo";
  image->Filename = "Kivra\\Images\\logo.png";
  doc->GetPage(1)->Objects.push_back(std::move(image));
  request.WriteAutorunInf = 1;
  ASSERT_NE(Build().find("Build completed successfully."), std::string::npos) << log.GetText();
  // The path goes to the program as one argument, without a shell.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string program = root + "/autorun.exe";
  const pid_t child = ::fork();
  // The child sends both outputs into the pipe. execl returns only when it fails, and _exit then
  // ends the child without running the test program's exit handlers; 127 shows up as a failure
  // below.
  if (child == 0) {
    ::dup2(fds[1], 1);
    ::dup2(fds[1], 2);
    ::execl(program.c_str(), program.c_str(), "--check-media", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string output;
  char buffer[256];
  // The loop ends when no write end of the pipe is open, which is why the parent closes its own
  // first. Reading before waitpid matters too: a child with more output than the pipe holds would
  // block, and both would wait forever.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, std::size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The exit code means something only after a normal exit, so WIFEXITED is asked first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("Media: 1 files found"), std::string::npos) << output;
}

// A link at an output name is replaced by the new file and what it leads to stays as it was;
// so is a read-only file.
TEST_F(BuildDriverTest, OutputNamesAreReplacedNeverWrittenThrough) {
  TempFolder elsewhere;
  WriteFile(root + "/Kivra/Icons/app.ico", SmallIco());
  doc->m_projectInfo.UseCustomIcon = 1;
  doc->m_projectInfo.IconFile = "Kivra\\Icons\\app.ico";
  request.WriteAutorunInf = 1;
  const std::string archiveName = fs::path(Archive()).filename().string();
  // The program and "autorun.inf" appear twice, once as a link and once as a read-only file,
  // because the two fail in different ways when a file is opened for writing in place.
  struct {
    std::string name;  // below the root
    bool link;         // else a read-only file
  } outputs[] = {
      {"autorun.exe", true}, {"autorun.inf", true}, {"Kivra/" + archiveName, true},
      {"app.ico", true},     {"autorun.inf", false}, {"autorun.exe", false},
  };
  for (const auto& output : outputs) {
    SCOPED_TRACE(output.name + (output.link ? " link" : " read-only"));
    const fs::path at = fs::path(root) / output.name;
    const fs::path target = elsewhere / "target";
    // Clears what an earlier round built under this name. On a link this removes the link and not
    // its target.
    fs::remove(at);
    WriteFile(target, "not the build's");
    if (output.link) {
      fs::create_symlink(target, at);
    } else {
      WriteFile(at, "old");
      fs::permissions(at, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    log.Clear();
    const std::string text = Build();
    ASSERT_TRUE(driver->m_bSuccess) << text;
    // is_symlink looks at the name itself, while the next check follows links and would accept a
    // link to a regular file.
    EXPECT_FALSE(fs::is_symlink(at));
    EXPECT_TRUE(fs::is_regular_file(at));
    EXPECT_NE(ReadFile(at), "old");
    // Writing through the link would have changed this text.
    EXPECT_EQ(ReadFile(target), "not the build's");
    // The new file does not take over the old one's read-only mode, so the owner can change it
    // later.
    EXPECT_NE(fs::status(at).permissions() & fs::perms::owner_write, fs::perms::none);
  }
  EXPECT_EQ(Member("_proj.dat").empty(), false);
}

// The data folder as a link out of the project would lead the build's writes elsewhere.
TEST_F(BuildDriverTest, DataFolderLinkOutOfTheRootFailsTheBuild) {
  TempFolder elsewhere;
  fs::rename(root + "/Kivra", elsewhere / "Kivra");
  // The folder stays complete and reachable through the link, so the build fails over where the
  // link leads and not over missing files.
  fs::create_symlink(elsewhere / "Kivra", root + "/Kivra");
  const std::string text = Build();
  EXPECT_FALSE(driver->m_bSuccess);
  EXPECT_NE(text.find("Error: The data folder \"" + root +
                      "/Kivra\" is a link that leads out of the project's root folder"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("1 Errors, 0 Warnings"), std::string::npos);
  // The check comes before the archive is written: nothing reached the folder outside.
  EXPECT_TRUE(FilesBelowOf(elsewhere / "Kivra", ".cdd").empty());
}

// A rebuild that fails at any step leaves the previous data archive as it was, counts the
// failure, says why, and leaves no staging file.
TEST_F(BuildDriverTest, FailedRebuildKeepsThePreviousArchive) {
  request.WriteAutorunInf = 1;
  // The comma runs the build before its result is read, and the extra parentheses keep both in one
  // macro argument.
  ASSERT_TRUE((Build(), driver->m_bSuccess)) << log.GetText();
  const std::string previous = ReadFile(Archive());
  ASSERT_FALSE(previous.empty());
  const std::string engine = ReadFile(install / "Data/win32rt.dat");
  // A page script whose stream no longer fits under a file size limit of 64 KB.
  std::string big = "--[[";
  // The fixed seed gives the same script each time. Random letters hardly compress: 400000 of 26
  // kinds carry about 4.7 bits each, some 235 KB, far more than the 64 KB limit. Letters alone
  // also cannot close the Lua comment early.
  std::mt19937 random(7);
  for (int i = 0; i < 400000; ++i) big += char('a' + random() % 26);
  big += "]]";
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  struct Case {
    const char* name;
    std::function<void()> arrange, restore;
    std::string errorLine;
  } cases[] = {
      {"runtime engine missing", [&] { fs::remove(install / "Data/win32rt.dat"); },
       [&] { WriteFile(install / "Data/win32rt.dat", engine); },
       "Failed to copy runtime engine from"},
      {"archive cannot take the place of the old one",
       [&] {
         // Only the rename onto the archive's own name fails, so the new archive has been written
         // in full by then and other files are replaced as usual.
         safereplace::SetFaultHookForTests([&](safereplace::Step step, const std::string& path) {
           return step == safereplace::Step::Rename && path == Archive() ? ENOSPC : 0;
         });
       },
       [] { safereplace::SetFaultHookForTests(nullptr); },
       "Error: Failed to replace the data archive \"" + Archive() + "\": The disk is full."},
      {"the disk fills while the archive is written",
       [&] {
         doc->GetPage(0)->Events.front()->Script = big;
         // By default this signal ends the process when a write passes the limit. Ignored, the
         // write returns an error that the build can report.
         std::signal(SIGXFSZ, SIG_IGN);
         rlimit small = saved;
         // Only the soft limit is lowered. The hard limit stays, so an ordinary process may raise
         // the soft one again afterwards.
         small.rlim_cur = 64 * 1024;
         ::setrlimit(RLIMIT_FSIZE, &small);
       },
       [&] {
         ::setrlimit(RLIMIT_FSIZE, &saved);
         std::signal(SIGXFSZ, SIG_DFL);
         doc->GetPage(0)->Events.front()->Script.clear();
       },
       "The disk is full."},
      {"autorun.inf is a folder", [&] {
         // The file left by the earlier build must go before a folder can take its name. The
         // autorun step comes after the data file is generated, so this case shows that even a
         // late failure spares the old archive.
         fs::remove(root + "/autorun.inf");
         fs::create_directories(root + "/autorun.inf/x");
       },
       [&] { fs::remove_all(root + "/autorun.inf"); },
       "Error: Failed to write \"" + root + "/autorun.inf\": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    log.Clear();
    const std::string text = Build();
    // Comes straight after the build, so the file size limit and the fault hook do not reach the
    // checks or the next case.
    c.restore();
    EXPECT_FALSE(driver->m_bSuccess);
    EXPECT_NE(text.find(c.errorLine), std::string::npos) << text;
    // The number of warnings is left open; only the single error is required.
    EXPECT_NE(text.find("1 Errors, "), std::string::npos) << text;
    EXPECT_EQ(Steps(text).back(), "Build failed.");
    EXPECT_EQ(ReadFile(Archive()), previous);
    // Exactly one ".cdd" file may be there, so a staging file with that extension would be
    // noticed.
    EXPECT_EQ(FilesBelowOf(root + "/Kivra", ".cdd"),
              std::vector<std::string>{fs::path(Archive()).filename().string()});
  }
  // And the next good build replaces it.
  log.Clear();
  ASSERT_TRUE((Build(), driver->m_bSuccess)) << log.GetText();
}

TEST_F(BuildDriverTest, ProfileEntriesReplaceTheirKeyAndKeepOtherLines) {
  const std::string path = root + "/x.inf";
  // The section is spelled "[autorun]" and the key "open", while the calls ask for "AutoRun" and
  // "OPEN", so both have to match without regard to letter case.
  WriteFile(path, "; note\r\n[autorun]\r\nopen=old.exe\r\nlabel=Disc\r\n\r\n[Other]\r\nA=1\r\n");
  ASSERT_TRUE(CBuildDriver::WriteProfileEntry(path, "AutoRun", "OPEN", "menu.exe"));
  ASSERT_TRUE(CBuildDriver::WriteProfileEntry(path, "AutoRun", "ICON", "app.ico"));
  // The section line keeps its spelling, and the old key's line is replaced where it stood. The
  // new ICON entry goes behind the section's last entry, before the blank line and not after it.
  EXPECT_EQ(ReadFile(path),
            "; note\r\n[autorun]\r\nOPEN=menu.exe\r\nlabel=Disc\r\nICON=app.ico\r\n\r\n[Other]\r\n"
            "A=1\r\n");
}

}  // namespace
}  // namespace kwtest
