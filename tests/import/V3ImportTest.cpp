/*
 * Builds version 3 projects in memory, stores them as old archives and runs the import on the
 * file, then compares the new document and the log with what was put in. Menu supplies one project
 * that mixes files the tests create with files that do not exist, so a single run covers both
 * conversion and warnings. The V3Import fixture holds the paths, the log and the fake name dialog,
 * and one test calls the action converter directly, without a project file.
 */
#include <filesystem>
#include <fstream>

#include "foundation/BuildLog.h"
#include "import/ImportStatusRun.h"
#include "import/ProjectConverterV3.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraEditFieldObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraVideoObject.h"
#include "tests/document/DesignDocTestSupport.h"
#include "tests/import/ImportTestSupport.h"

namespace fs = std::filesystem;

namespace {

using kwtest::ReadFile;
using kwtest::WriteFile;
using kwtest::WritePng;

std::unique_ptr<CActionData> Action(int32_t type) {
  auto a = std::make_unique<CActionData>();
  a->Type = type;
  return a;
}

// All objects share one rectangle, 100 wide and 40 high, which the position check on the converted
// text object relies on.
std::unique_ptr<CMenuButton> Object(int32_t kind, const std::string& name) {
  auto b = std::make_unique<CMenuButton>();
  b->Kind = kind;
  b->Name = name;
  b->Left = 10;
  b->Top = 20;
  b->Right = 110;
  b->Bottom = 60;
  return b;
}

class V3Import : public kwtest::DesignDocTest {
 protected:
  // The base class goes first, because the paths below are built from its projects folder.
  void SetUp() override {
    DesignDocTest::SetUp();
    names.parent = projects / "New";
    old = projects / "Old";
    source = old + "/Menu.kw3";
  }
  bool Run(CV3Project& project) {
    const std::vector<uint8_t> bytes = StoreV3Project(project);
    return RunBytes(bytes);
  }
  // Takes raw bytes rather than a project, so a test can also pass an archive that it has cut
  // short. The file is closed at the end of the write statement, before the conversion opens it.
  bool RunBytes(const std::vector<uint8_t>& bytes) {
    fs::create_directories(old);
    std::ofstream(source, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    CImportV3Conversion run(*doc, log);
    run.m_strSourcePath = source;
    return run.Run();
  }
  kwtest::CFakeNameDialog names;
  CStringBuildLog log;
  std::string old, source;
};

// The caller must create the files that are meant to be found: splash.png, logo.png, lit.png,
// intro.avi and readme.txt. The paths under /nowhere and gone.avi stay missing on purpose, to
// bring out the handling of lost files.
CV3Project Menu(const std::string& oldFolder) {
  CV3Project p;
  p.Version = 3;
  p.Signature = "Kivra Menuworks";
  p.ExecutableName = "menu.exe";
  p.StoreInSubfolder = 1;
  p.Subfolder = "data";
  p.IconFile = "/nowhere/menu.ico";
  p.UseCustomIcon = 1;
  p.Project.TitleBar = 0;
  p.Project.FullScreen = 1;
  p.Project.Border = 0;
  p.Project.Width = 800;
  p.Project.SourceFolder = oldFolder;
  p.Project.Splash = 1;
  p.Project.SplashImage = "splash.png";
  // %SrcDir% stands for SourceFolder, so with the folder used by the conversion test this leads to
  // intro.avi in the old "files" folder.
  p.Project.IntroVideo = "%SrcDir%\\intro.avi";
  p.Project.IntroMode = 1;
  p.Project.IntroWindowMode = 1;
  p.Project.OnStart.push_back(Action(9));
  p.Project.OnStart.push_back(Action(38));

  auto first = std::make_unique<CPageInfo>();
  first->Name = "Main";
  first->Title = "My Menu";
  first->BackgroundMode = 1;
  first->SecondColor = 255;
  first->Color = 65280;
  first->NormalImage = "/nowhere/bg.png";
  first->OnShow.push_back(Action(8));
  first->OnShow.back()->PageName = "Main";
  auto logo = Object(0, "Logo");
  logo->NormalImage = "%SrcDir%\\logo.png";
  logo->TransparentOrCustomFont = 1;
  logo->OnClick.push_back(Action(36));
  // The pointer is empty after the move, so every field has to be set before this line.
  first->Objects.push_back(std::move(logo));
  auto button = Object(0, "Go");
  button->NormalImage = "logo.png";
  button->HighlightImage = "lit.png";
  first->Objects.push_back(std::move(button));
  auto text = Object(1, "Title");
  text->Text = "Hello";
  text->FontFace = "Tahoma";
  first->Objects.push_back(std::move(text));
  // Kind 9 has no counterpart in the new document. The object is dropped, and the page's six
  // objects become five.
  first->Objects.push_back(Object(9, "Strange"));
  auto video = Object(3, "Clip");
  video->VideoFile = "gone.avi";
  // Enter and leave hold the same action, yet its text is expected under On Finish and not under
  // On Leave.
  video->OnEnter.push_back(Action(30));
  video->OnLeave.push_back(Action(30));
  first->Objects.push_back(std::move(video));
  auto box = Object(4, "Box");
  box->TextBoxFile = "readme.txt";
  box->BorderKind = 1;
  first->Objects.push_back(std::move(box));
  p.Pages.push_back(std::move(first));
  auto second = std::make_unique<CPageInfo>();
  second->Name = "Second";
  second->Title = "Other";
  p.Pages.push_back(std::move(second));
  return p;
}

TEST_F(V3Import, ConvertsSettingsPagesObjectsAndActionBlocks) {
  WritePng(old + "/Resources/splash.png");
  // Pictures so small that their PNG outweighs twice their pixels.
  WritePng(old + "/files/logo.png", 0, 1);
  WritePng(old + "/files/lit.png", 0, 1);
  WriteFile(old + "/files/intro.avi", "RIFF");
  WriteFile(old + "/files/readme.txt", "Read me");
  // The folder ends in a backslash after a forward slash path, so the import has to cope with both
  // separators.
  CV3Project project = Menu(old + "/files\\");
  ASSERT_TRUE(Run(project));
  const std::string text = log.GetText();
  EXPECT_NE(text.find("Converting Kivra Workshop 3.0 Project..."), std::string::npos);
  EXPECT_NE(text.find("FINISHED: The conversion has completed successfully."), std::string::npos);

  const CKivraProjectInfo& info = doc->m_projectInfo;
  // Comes from full screen being on while title bar and border are off.
  EXPECT_EQ(info.WindowStyle, 3);
  EXPECT_EQ(info.Width, 800);
  // The old project has no window title among the fields set here; the title of the first page is
  // taken, not "Other" from the second.
  EXPECT_EQ(info.WindowTitle, "My Menu");
  EXPECT_EQ(doc->m_publishSettings.EXEName, "menu.exe");
  // The project asked for a custom icon, but its file is missing, so the option is switched off
  // and a warning is logged.
  EXPECT_EQ(info.UseCustomIcon, 0);
  EXPECT_EQ(info.IntroVideo.UseIntroVideo, 1);
  EXPECT_EQ(info.IntroVideo.MediaMode, 3);
  EXPECT_EQ(info.IntroVideo.WindowMode, 0);
  EXPECT_NE(info.IntroVideo.VideoFileName.find("intro.avi"), std::string::npos);
  EXPECT_TRUE(fs::exists(doc->m_projectResources.GetResourceFolderPath("Images") + "/splash.png"));
  EXPECT_NE(info.FindEvent("On Startup")
                ->Script.find("--[[Converted from Kivra Menuworks 3.0\r\n\r\nClose/Exit ()\r\nPage "
                              "First ()\r\n--]]"),
            std::string::npos);
  // Each warning is built with the same formatter the import uses and must appear word for word.
  // The first three are about options with no counterpart, the last two about files that are
  // missing.
  for (const std::string& w :
       {FormatImportWarning("Project Settings", "General", "Splash Screen",
                            "This option does not exist in Kivra Workshop 5.0.", ""),
        FormatImportWarning("Project Settings", "Startup Page", "Language",
                            "This option does not exist in Kivra Workshop 5.0.", ""),
        FormatImportWarning("Build", "Settings", "Store output in subfolder",
                            "This option does not exist in Kivra Workshop 5.0.", ""),
        FormatImportWarning("Project Settings", "General", "External icon file",
                            "This file could not be imported properly: ", "/nowhere/menu.ico"),
        FormatImportWarning("Main", "Clip", "AVI Video File name",
                            "The file could not be found:", "gone.avi")})
    EXPECT_NE(text.find(w), std::string::npos) << w;

  ASSERT_EQ(doc->GetPageCount(), 2);
  const CKivraMenuPage& main = *doc->GetPage(0);
  EXPECT_EQ(main.BackgroundType, 1);
  // Color becomes the top colour and SecondColor the bottom one: 65280 and 255.
  EXPECT_EQ(main.TopColor, 65280u);
  EXPECT_EQ(main.BottomColor, 255u);
  // A missing background keeps its old path without a warning.
  EXPECT_EQ(main.ImageFile, "/nowhere/bg.png");
  EXPECT_EQ(text.find("Normal Image\", "), std::string::npos);
  EXPECT_EQ(main.GetEventScript("On Show"),
            "--[[Converted from Kivra Menuworks 3.0\r\n\r\nJump to page  (\"Main\")\r\n--]]");

  // Stops the test on a wrong count, since the indexes below would then be out of range or name
  // other objects. With "Strange" gone, Clip is at 3 and Box at 4.
  ASSERT_EQ(main.Objects.size(), 5u);
  const auto& logo = dynamic_cast<const CKivraImageObject&>(*main.Objects[0]);
  EXPECT_EQ(logo.UseTransColor, 1);
  EXPECT_NE(logo.Filename.find("logo.png"), std::string::npos);
  EXPECT_NE(logo.FindEvent("On Click")->Script.find("Page Forward ()"), std::string::npos);
  // Logo and Go are both kind 0. Go also has a highlight image and is expected as a button with a
  // .btn file, while Logo becomes a plain image.
  const auto& button = dynamic_cast<const CKivraButtonObject&>(*main.Objects[1]);
  EXPECT_NE(button.Filename.find(".btn"), std::string::npos) << text;
  const auto& title = dynamic_cast<const CKivraParagraphObject&>(*main.Objects[2]);
  // Left and top stay, while the text box grows by 5 to the right and 7 downwards: 110 becomes 115
  // and 60 becomes 67.
  EXPECT_EQ((std::array{title.Left, title.Top, title.Right, title.Bottom}),
            (std::array{10, 20, 115, 67}));
  EXPECT_EQ(title.Font.FontName, "Tahoma");
  const auto& clip = dynamic_cast<const CKivraVideoObject&>(*main.Objects[3]);
  EXPECT_EQ(clip.MovieFile, "gone.avi");
  EXPECT_NE(clip.FindEvent("On Finish")->Script.find("Stop WAV ()"), std::string::npos);
  EXPECT_EQ(clip.FindEvent("On Leave")->Script.find("Stop WAV"), std::string::npos);
  const auto& box = dynamic_cast<const CKivraEditFieldObject&>(*main.Objects[4]);
  // The old box only named readme.txt; the new field holds the text of the file itself.
  EXPECT_EQ(box.Text, "Read me");
  EXPECT_EQ(box.BorderStyle, 2);
  EXPECT_EQ(box.ReadOnly, 1);
}

TEST_F(V3Import, ActionBlocksListConditionsAndLabels) {
  CProjectConverterV3 converter(*doc, &log);
  CV3ActionList list;
  list.push_back(Action(12));
  CActionData& reg = *list.back();
  // The mask is read bit by bit: 1 gives Windows95 and 32 gives WindowsXP, joined by OR. Language
  // and variable conditions are then added with AND.
  reg.OperatingSystems = 1 | 32;
  reg.Language = 1033;
  reg.Conditions.push_back(std::make_unique<CConditionData>());
  reg.Conditions.back()->Variable = "%a%";
  reg.Conditions.back()->Comparison = 5;
  reg.Conditions.back()->Value = "1";
  reg.RegistryOp = 2;
  reg.RootKey = 3;
  reg.Key = "Software\\X";
  reg.StringValue = 1;
  reg.WriteMode = 5;
  // Leaves no line in the expected text: four actions go in and three calls come out.
  list.push_back(Action(42));
  list.push_back(Action(1));
  list.back()->Target = "setup.exe";
  list.back()->WindowState = 2;
  list.back()->ProgramFlag = -1;
  list.push_back(Action(19));
  // Two closing brackets would end the comment block early and turn the rest of the message into
  // running script. The converter puts a space between them, so "]]os" becomes "] ]os".
  list.back()->MessageText = "]]os.exit()--";
  EXPECT_EQ(
      converter.ConvertActions(&list, "P", "On Show", "Actions"),
      "--[[Converted from Kivra Menuworks 3.0\r\n\r\n"
      "Conditions: (Windows95 OR WindowsXP) AND (SystemLanguage == 1033) AND ((%a% <> 1))\r\n"
      "Modify Registry  (\"Set Value\",\"HKEY_LOCAL_MACHINE\",\"Software\\X\",\"\",\"REG_SZ\","
      "\"\",\"Append if our data not found\",\"\")\r\n"
      "Execute Program (\"setup.exe\",\"\",\"\",\"Maximized\",-1)\r\n"
      "Dialog Show Message (\"\",\"] ]os.exit()--\")\r\n--]]");
  // A null list gives an empty string, without even the comment frame.
  EXPECT_EQ(converter.ConvertActions(nullptr, "P", "On Show", "Actions"), "");
  // The program the action starts is offered to the resources.
  EXPECT_NE(log.GetText().find(FormatImportWarning("P", "On Show", "Actions",
                                                   "The file could not be found:", "\\setup.exe")),
            std::string::npos);
}

// Covers two ways to fail: a whole archive with version 4 instead of 3, and a good one cut to half
// its bytes. Both runs use the same source path and log, and neither may report success or add a
// page.
TEST_F(V3Import, UnreadableFilesEndWithErrorsAndConvertNothing) {
  CV3Project wrong = Menu(old);
  wrong.Version = 4;
  EXPECT_FALSE(Run(wrong));
  CV3Project good = Menu(old);
  std::vector<uint8_t> bytes = StoreV3Project(good);
  bytes.resize(bytes.size() / 2);
  EXPECT_FALSE(RunBytes(bytes));
  const std::string text = log.GetText();
  EXPECT_NE(text.find("ERROR: The project file is damaged: "), std::string::npos);
  EXPECT_EQ(text.find("FINISHED: The conversion has completed successfully."), std::string::npos);
  EXPECT_EQ(doc->GetPageCount(), 0);
}

}  // namespace
