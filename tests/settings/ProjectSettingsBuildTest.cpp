// What the settings sheets store reaches the built program: the runtime's stand-in reports the
// new window, the data stream holds the title and the track, the stamped engine the strings.
#include <cstdio>
#include <filesystem>

#include <wx/bookctrl.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include "builder/BuildDriver.h"
#include "builder/DataArchive.h"
#include "document/BuildRequest.h"
#include "foundation/BuildLog.h"
#include "foundation/ResizePropSheet.h"
#include "foundation/UnzipJob.h"
#include "platform/framework/Archive.h"
#include "platform/resedit/PeVersion.h"
#include "settings/project/ProjectSheets.h"
#include "settings/project/SettingsPages.h"
#include "tests/common/ControlDrivers.h"
#include "tests/common/GuiTest.h"
#include "tests/common/PeFixture.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace kwtest {
namespace {

// Puts a zero byte after each character, which is little-endian UTF-16 for ASCII text alone: "Hi"
// becomes 48 00 69 00. The braces build a string of two characters, so the zero is kept as data.
std::string Utf16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

// Carries settings from the sheets to the built files. EditInSheets stores them in the open
// project, Build runs the driver on that project, and ReadSettings or the test itself reads the
// output back. The edits must come before the build.
class SettingsReachTheBuild : public DesignDocTest {
 protected:
  void SetUp() override {
    DesignDocTest::SetUp();
    // A fatal failure in the base class leaves just that function, so it has to be asked for here
    // before its folders are used.
    if (HasFatalFailure()) return;
    WriteFile(install / "Data/_constants.xml",
              "<Constants><Constant><Name>MB_OK</Name><Value>0</Value></Constant></Constants>");
    WriteFile(install / "Data/Includes/_error_messages.lua", "_tblErrorMessages = {};");
    WriteFile(install / "Data/Includes/_notification_messages.lua",
              "_tblNotificationMessages = {};");
    fs::create_directories(install / "Plugins/Detect");
    frame.hasFrame = true;
    MakePages("AB");
    SaveAndOpenProject();
    root = doc->m_projectResources.GetBaseFolder();
    saved = ProjectSheetHooks();
  }
  void TearDown() override {
    // The hooks are shared by the whole process, so the ones from before the test go back in, or
    // later tests would run this fixture's scripted sheets.
    ProjectSheetHooks() = saved;
    DesignDocTest::TearDown();
  }
  // Edits the project through the two sheets as an author would, then OK.
  void EditInSheets() {
    const std::string track = (fs::path(projects.Path()) / "theme.ogg").string();
    WriteFile(track, "OggS not really music");
    // The path is captured by value because the hook stays installed after this function has
    // returned.
    ProjectSheetHooks().chooseFiles = [track](wxWindow*, const std::string&, const std::string&,
                                              bool, std::vector<std::string>& paths) {
      paths = {track};
      return true;
    };
    ProjectSheetHooks().runSheet = [](CQXResizePropSheet& sheet) {
      // The edits are queued before ShowModal, which returns only once the sheet is closed. Its
      // event loop then runs them. The same hook serves both sheets and tells them apart by the
      // type of their first page.
      sheet.CallAfter([&sheet] {
        wxBookCtrlBase* book = sheet.GetBookCtrl();
        if (auto* window = dynamic_cast<CProjPropWindow*>(book->GetPage(0))) {
          window->m_title->SetValue("Spring Catalogue");
          window->m_width.Edit()->SetValue("800");
          window->m_height.Edit()->SetValue("520");
          auto* version = dynamic_cast<CProjPropVersionPage*>(book->GetPage(1));
          version->m_replace->SetValue(true);
          // Setting a check box from code sends no click event, so its handler is called by hand.
          version->OnReplaceVersionClicked();
          version->m_fileVer[0].Edit()->SetValue("3");
          version->m_fileVer[3].Edit()->SetValue("9");
          version->m_texts[0]->SetValue("Corvana Press");
          version->m_texts[1]->SetValue("Spring Catalogue");
          version->m_texts[6]->SetValue("Disc Two");
        } else if (auto* music = dynamic_cast<CProjPropBGAudioPg*>(book->GetPage(0))) {
          music->AddTracks();
        }
        Click(sheet, wxID_OK);
      });
      return sheet.ShowModal();
    };
    int page = 0;
    // A failed assertion returns from this helper but not from the test, so callers check
    // HasFatalFailure afterwards.
    ASSERT_TRUE(RunProjectSettingsSheet(*doc, nullptr, page));
    ASSERT_TRUE(RunAudioSettingsSheet(*doc, nullptr, page));
  }
  std::string Build() {
    CStringBuildLog log;
    // The driver is a member so that a test can still ask it for the program's path after the
    // build.
    driver = std::make_unique<CBuildDriver>(*doc, request, log);
    driver->Run();
    return log.GetText();
  }
  void ReadSettings(CKivraProjectInfo& settings) const {
    std::string bytes;
    CZipBufferExtractor x;
    EXPECT_EQ(x.ExtractMemberToString(kwbuild::GetDataArchivePath(root, request.ExeName),
                                      "_proj.dat", bytes, kwbuild::GetDataArchivePassword().c_str()),
              0);
    platform::Archive ar(std::span<const uint8_t>(
        reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    // The stream is read strictly in sequence, so these ten values must be taken with the right
    // types and in this order to reach the place where the project settings begin. A field added
    // before them in the stream needs a matching read here.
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
    settings.Serialize(ar);
    EXPECT_TRUE(ar.IsOk()) << ar.GetErrorText();
  }

  std::string root;
  CBuildRequest request;
  std::unique_ptr<CBuildDriver> driver;
  CProjectSheetHooks saved;
};

TEST_F(SettingsReachTheBuild, StandInShowsTheNewWindowAndTheStreamHoldsTitleAndTrack) {
  KW_REQUIRE_DISPLAY();
  const std::string standIn = std::string(KW_APP_DIR) + "/Data/win32rt.dat";
  if (!fs::exists(standIn)) GTEST_SKIP() << "runtime stand-in not built";
  fs::copy_file(standIn, install / "Data/win32rt.dat", fs::copy_options::overwrite_existing);
  EditInSheets();
  if (HasFatalFailure()) return;
  request.RunAfterBuild = 1;
  const std::string log = Build();
  ASSERT_NE(log.find("Build completed successfully."), std::string::npos) << log;

  std::string output;
  // The quotes keep a path with spaces in one piece, and error output is joined to standard output
  // because the pipe carries just the latter.
  FILE* run = popen(("'" + driver->m_strProgramToRun + "' --check-media 2>&1").c_str(), "r");
  ASSERT_NE(run, nullptr);
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, run)) output += buffer;
  EXPECT_EQ(pclose(run), 0) << output;
  EXPECT_NE(output.find("Window: 800 x 520,"), std::string::npos) << output;

  CKivraProjectInfo settings;
  ReadSettings(settings);
  // The title and the track are looked up in the data archive, separately from the window size
  // that the running program printed.
  EXPECT_EQ(settings.WindowTitle, "Spring Catalogue");
  EXPECT_EQ(settings.BackgroundMusic.Tracks,
            (std::vector<std::string>{"Kivra\\Audio\\theme.ogg"}));
}

TEST_F(SettingsReachTheBuild, StampedEngineCarriesTheVersionStrings) {
  KW_REQUIRE_DISPLAY();
  if (!HavePeTools()) GTEST_SKIP() << "mingw binutils missing";
  const std::string script = VersionScript("1,0,0,0", "1,0,0,0",
                                           "      VALUE \"InternalName\", \"engine\\0\"\n", "");
  ASSERT_TRUE(BuildPeFromResourceScript(install.Path(), "engine.dll", script));
  fs::copy_file(install / "engine.dll", install / "Data/win32rt.dat",
                fs::copy_options::overwrite_existing);
  EditInSheets();
  if (HasFatalFailure()) return;
  const std::string log = Build();
  ASSERT_NE(log.find("Build completed successfully."), std::string::npos) << log;
  const std::string exe = root + "/autorun.exe";

  const auto version = platform::resedit::ReadVersionInfo(exe);
  ASSERT_TRUE(version && version->fixed);
  // Each 32-bit half holds two 16-bit parts: 3.0 is 0x00030000 and 0.9 is 0x00000009.
  EXPECT_EQ(platform::resedit::VersionText(version->fixed->fileVersionMS,
                                           version->fixed->fileVersionLS),
            "3.0.0.9");
  EXPECT_EQ(version->String(0x409, 1200, "CompanyName").value_or(""), "Corvana Press");
  EXPECT_EQ(version->String(0x409, 1200, "ProductName").value_or(""), "Spring Catalogue");
  EXPECT_EQ(version->String(0x409, 1200, "SpecialBuild").value_or(""), "Disc Two");

  if (!HaveTool("wrestool")) GTEST_SKIP() << "icoutils missing";
  const std::string raw = install.Path() + "/version.bin";
  // The resource is also extracted with a separate tool, so the strings are confirmed without
  // relying on ReadVersionInfo. A shell is needed for the redirection into the file.
  ASSERT_EQ(RunTool({"sh", "-c", "wrestool -x --raw --type=16 '" + exe + "' > '" + raw + "'"}),
            0);
  const std::string block = ReadFile(raw);
  EXPECT_NE(block.find(Utf16("Corvana Press")), std::string::npos);
  EXPECT_NE(block.find(Utf16("Disc Two")), std::string::npos);
}

}  // namespace
}  // namespace kwtest
