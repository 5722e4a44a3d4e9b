#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "foundation/BuildLog.h"
#include "builder/ProjectChecker.h"
#include "document/KivraMenuPage.h"
#include "document/KivraProjectInfo.h"
#include "foundation/Paths.h"
#include "objects/DesignObjectFactory.h"
#include "objects/KivraButtonObject.h"
#include "tests/builder/MediaFixtures.h"

namespace fs = std::filesystem;

namespace {

class ProjectCheck : public ::testing::Test {

 public:
  void SetUp() override {
    root = fs::temp_directory_path() / ("kw-check-" + std::to_string(::getpid()));
    fs::create_directories(root / "Audio");
    std::ofstream(root / "Audio" / "ok.wav") << kwtest::TinyWav();
    project.Settings = &settings;
    project.AbsolutePath = [this](const std::string& stored) {
      return (root / StoredToNativePath(stored)).string();
    };
  }
  void TearDown() override { fs::remove_all(root); }

  CKivraMenuPage& AddPage(const std::string& name) {
    pages.push_back(std::make_unique<CKivraMenuPage>());
    pages.back()->Name = name;
    project.Pages.push_back(pages.back().get());
    return *pages.back();
  }
  static CKivraButtonObject& AddButton(CKivraMenuPage& page, const std::string& name) {
    auto object = CreateObjectOfType(DOT_BUTTON);
    object->Name = name;
    object->Left = 10, object->Top = 10, object->Right = 100, object->Bottom = 50;
    auto& button = static_cast<CKivraButtonObject&>(*object);
    page.Objects.push_back(std::move(object));
    return button;
  }
  static void SetClickScript(CKivraBaseObject& object, const std::string& script) {
    if (CQXEvent* e = object.FindEvent("On Click")) {
      e->Script = script;
      return;
    }
    object.Events.push_back(std::make_unique<CQXEvent>("On Click", "", script));
  }
  std::string Run(int& errors, int& warnings) {
    CStringBuildLog log;
    CProjectChecker checker;
    checker.m_pLog = &log;
    checker.Run(project, &errors, &warnings);
    return log.GetText();
  }

  fs::path root;
  CKivraProjectInfo settings;
  std::vector<std::unique_ptr<CKivraMenuPage>> pages;
  SCheckedProject project;
};

// A missing file, a syntax error in the global functions, and two objects of one name whose
// scripts both fail: every finding, in order, with its exact text. A repeated name is no
// finding of its own (the merge of inherited pages reports those): each object is checked and
// reported under the same location.
TEST_F(ProjectCheck, ReportsEveryFindingWithItsLocation) {
  settings.MouseClickSoundDefault = "Audio\\ok.wav";
  settings.MouseOverSoundDefault = "Audio\\gone.wav";
  settings.Globals.Script = "x = 1\r\nif x then\r\n  y = = 2\r\nend";
  CKivraMenuPage& page = AddPage("Main");
  CKivraButtonObject& first = AddButton(page, "Button1");
  CKivraButtonObject& second = AddButton(page, "Button1");
  SetClickScript(first, "function f()\r\n  return 1\r\n");
  SetClickScript(second, "x = \"unterminated");
  second.MouseClickSndMode = 2;  // custom sound without a file
  second.Right = 631;            // one pixel past the window's width

  int errors = 0, warnings = 0;
  const std::string text = Run(errors, warnings);
  EXPECT_EQ(text,
            "Checking audio settings...\r\n"
            "* Error: [Location=\"Project\"-\"Audio Settings\", Default Highlight Sound]\r\n"
            "* Error Detail: File could not be found: Audio\\gone.wav\r\n"
            "Checking scripts...\r\n"
            "\r\n"
            "Syntax Error: [Location=\"Global Functions\", Event=\"Global Functions\", Line=3]\r\n"
            "Error Detail: [unexpected symbol near '='] in [y = = 2]\r\n"
            "\r\n"
            "Syntax Error: [Location=\"Main:Button1\", Event \"On Click\", Line=3]\r\n"
            "Error Detail: ['end' expected (to close 'function' at line 1) near '<eof>'] in []\r\n"
            "\r\n"
            "Syntax Error: [Location=\"Main:Button1\", Event \"On Click\", Line=1]\r\n"
            "Error Detail: [unfinished string near '<eof>'] in [x = \"unterminated]\r\n"
            "Checking project settings...\r\n"
            "Checking object settings...\r\n"
            "* Error: [Location=\"Main\"-\"Button1\", Custom Mouse Click Sound]\r\n"
            "* Error Detail: File could not be found: \r\n"
            "Warning: Object \"Button1\" on page \"Main\" is outside of page area.");
  EXPECT_EQ(errors, 5);
  EXPECT_EQ(warnings, 1);
}

TEST_F(ProjectCheck, NamesWithBracketsAndQuotesDoNotConfuseTheLineNumber) {
  CKivraMenuPage& page = AddPage("P]a:g\"e");
  SetClickScript(AddButton(page, "B]1:"), "\r\n\r\n   bad bad");
  int errors = 0, warnings = 0;
  const std::string text = Run(errors, warnings);
  EXPECT_NE(text.find("Syntax Error: [Location=\"P]a:g\"e:B]1:\", Event \"On Click\", Line=3]\r\n"
                      "Error Detail: ['=' expected near 'bad'] in [bad bad]"),
            std::string::npos)
      << text;
  EXPECT_EQ(errors, 1);
}

TEST_F(ProjectCheck, SettingsChecksAndTheirCounts) {
  struct Case {
    const char* what;
    std::function<void(ProjectCheck&)> arrange;
    const char* line;
    int errors, warnings;
  } cases[] = {
      {"mask empty", [](ProjectCheck& t) { t.settings.WindowStyle = 4; },
       "Error: Project Settings -> Custom Mask file is empty.", 1, 0},
      {"mask missing",
       [](ProjectCheck& t) {
         t.settings.WindowStyle = 4;
         t.settings.TransparentImage = "Images\\mask.png";
       },
       "Error: Project Settings -> Custom Mask file does not exist.", 1, 0},
      {"icon empty", [](ProjectCheck& t) { t.settings.UseCustomIcon = 1; },
       "Error: Project Settings -> Custom Icon file is empty.", 1, 0},
      {"icon missing",
       [](ProjectCheck& t) {
         t.settings.UseCustomIcon = 1;
         t.settings.IconFile = "x.ico";
       },
       "Error: Project Settings -> Custom Icon file does not exist.", 1, 0},
      {"video empty", [](ProjectCheck& t) { t.settings.IntroVideo.UseIntroVideo = 1; },
       "Error: Project Startup Movie -> Movie file is empty.", 1, 0},
      {"video missing",
       [](ProjectCheck& t) {
         t.settings.IntroVideo.UseIntroVideo = 1;
         t.settings.IntroVideo.VideoFileName = "Videos\\intro.avi";
       },
       "Warning: Project Startup Movie -> Movie file cannot be found.", 0, 1},
      {"track missing",
       [](ProjectCheck& t) { t.settings.BackgroundMusic.Tracks = {"Audio\\ok.wav", "Audio\\x.ogg"}; },
       nullptr, 1, 0},
      {"51 pages at Maximize Speed",
       [](ProjectCheck& t) {
         t.settings.MemMngMethod = 1;
         for (int i = 0; i < 51; ++i) t.AddPage("P" + std::to_string(i));
       },
       "Warning: Due to the size of your project, the \"Maximize Speed\" Memory Management "
       "option cause excessive memory usage on user's systems.",
       0, 1},
      {"50 pages at Maximize Speed",
       [](ProjectCheck& t) {
         t.settings.MemMngMethod = 1;
         for (int i = 0; i < 50; ++i) t.AddPage("P" + std::to_string(i));
       },
       nullptr, 0, 0},
      {"object exactly filling the window",
       [](ProjectCheck& t) {
         CKivraButtonObject& b = AddButton(t.AddPage("Main"), "B");
         b.Left = 0, b.Top = 0, b.Right = t.settings.Width, b.Bottom = t.settings.Height;
       },
       nullptr, 0, 0},
      {"background image missing",
       [](ProjectCheck& t) {
         CKivraMenuPage& p = t.AddPage("Main");
         p.BackgroundType = 2;
         p.ImageFile = "Images\\bg.jpg";
       },
       "* Error: [Location=\"Page\"-\"Main\", Background Image File]\r\n"
       "* Error Detail: File could not be found: Images\\bg.jpg",
       1, 0},
  };
  for (Case& c : cases) {
    settings.SetDefaults();
    pages.clear();
    project.Pages.clear();
    c.arrange(*this);
    int errors = 2, warnings = 3;  // the counts are added to
    const std::string text = Run(errors, warnings);
    EXPECT_EQ(errors, 2 + c.errors) << c.what << "\n" << text;
    EXPECT_EQ(warnings, 3 + c.warnings) << c.what << "\n" << text;
    if (c.line) {
      EXPECT_NE(text.find(c.line), std::string::npos) << c.what << "\n" << text;
    }
  }
  // The track error names the full path.
  settings.SetDefaults();
  pages.clear();
  project.Pages.clear();
  settings.BackgroundMusic.Tracks = {"Audio\\x.ogg"};
  int errors = 0, warnings = 0;
  EXPECT_NE(Run(errors, warnings)
                .find("Error: Project Audio -> Audio file \"" + (root / "Audio/x.ogg").string() +
                      "\" cannot be found."),
            std::string::npos);
}

TEST(ProjectCheckerRun, WithoutLogReportsOneErrorAndChecksNothing) {
  CKivraProjectInfo settings;
  SCheckedProject project;
  project.Settings = &settings;
  CProjectChecker checker;
  int errors = 0, warnings = 0;
  checker.Run(project, &errors, &warnings);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(warnings, 0);
}

TEST(ProjectCheckerParse, LuaMessagesSplitIntoLineDetailAndSource) {
  struct Case {
    const char* message;
    int line;
    const char* detail;
    const char* source;
  } cases[] = {
      {"script:2: unexpected symbol near 'x'", 2, "unexpected symbol near 'x'", "second"},
      {"[string \"a]b\"]:1: oops", 1, "oops", "first"},
      {"script:9: past the end", 9, "past the end", ""},
      {"no location at all", 0, "no location at all", ""},
  };
  for (const Case& c : cases) {
    int line = -1;
    std::string detail, source;
    CProjectChecker::ParseLuaError(c.message, "first\r\n\t  second\r\nthird", line, detail,
                                   source);
    EXPECT_EQ(line, c.line) << c.message;
    EXPECT_EQ(detail, c.detail) << c.message;
    EXPECT_EQ(source, c.source) << c.message;
  }
}

}  // namespace
