/*
 * Runs the checker that goes through a project before a build, logs its findings with their
 * location and adds them to the caller's error and warning counts. The fixture builds a project in
 * memory, whose stored backslash paths resolve to a temporary folder. Tests change settings, add
 * pages and objects, call Run and compare the log text and the counts. Pages are owned by pages
 * while project.Pages just points at them, so the two must be cleared together. The last two tests
 * use the checker without the fixture.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>

#include <gtest/gtest.h>

#include "foundation/BuildLog.h"
#include "builder/ProjectChecker.h"
#include "document/KivraMenuPage.h"
#include "document/KivraProjectInfo.h"
#include "foundation/Paths.h"
#include "objects/DesignObjectFactory.h"
#include "builder/MediaReferences.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraPluginObject.h"
#include "objects/KivraTreeObject.h"
#include "objects/KivraVideoObject.h"
#include "tests/builder/MediaFixtures.h"

namespace fs = std::filesystem;

namespace {

// The members are public because the case tables hold lambdas that take a ProjectCheck&; a test is
// a derived class and could not reach protected members through such a reference.
class ProjectCheck : public ::testing::Test {

 public:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    root = fs::temp_directory_path() / ("kw-check-" + std::to_string(::getpid()));
    fs::create_directories(root / "Audio");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a check reads it.
    std::ofstream(root / "Audio" / "ok.wav") << kwtest::TinyWav();
    project.Settings = &settings;
    // Stored paths use backslashes, so "Audio\\ok.wav" becomes Audio/ok.wav below root. The lambda
    // holds this and must not outlive the fixture.
    project.AbsolutePath = [this](const std::string& stored) {
      return (root / StoredToNativePath(stored)).string();
    };
  }
  void TearDown() override { fs::remove_all(root); }

  CKivraMenuPage& AddPage(const std::string& name) {
    // Each page is allocated on its own, so the returned reference and the pointer in
    // project.Pages stay valid when the vector grows.
    pages.push_back(std::make_unique<CKivraMenuPage>());
    pages.back()->Name = name;
    project.Pages.push_back(pages.back().get());
    return *pages.back();
  }
  static CKivraButtonObject& AddButton(CKivraMenuPage& page, const std::string& name) {
    auto object = CreateObjectOfType(DOT_BUTTON);
    object->Name = name;
    // The bounds lie inside the default window, so a button causes no "outside of page area"
    // warning unless a test moves it.
    object->Left = 10, object->Top = 10, object->Right = 100, object->Bottom = 50;
    auto& button = static_cast<CKivraButtonObject&>(*object);
    // Only the ownership moves to the page; the object stays where it is, so the reference taken
    // above remains valid.
    page.Objects.push_back(std::move(object));
    return button;
  }
  static void SetClickScript(CKivraBaseObject& object, const std::string& script) {
    // A new object may already have its events, so an existing "On Click" gets the script and a
    // second one is added only when there is none.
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
    // The counts are passed on as they are: the checker adds to them, so the caller chooses where
    // they start.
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
  // The fault is on the third line; the log shows that line without its indentation.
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
  // One for the highlight sound, three for the scripts and one for the custom click sound. The
  // button past the edge counts as the warning.
  EXPECT_EQ(errors, 5);
  EXPECT_EQ(warnings, 1);
}

TEST_F(ProjectCheck, NamesWithBracketsAndQuotesDoNotConfuseTheLineNumber) {
  // Lua errors carry the chunk name before the line number, as in [string "name"]:3:. These names
  // contain the same brackets, quotes, colons and digits, so a search for the first "]" or ":"
  // would stop too early.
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
    // Text that must appear somewhere in the log; null where only the counts are compared.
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
         // 51 pages are the smallest number that warns; the next case shows that 50 still pass.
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
         // Edges equal to the window's width and height still count as inside; the first test
         // shows that one pixel more does not.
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
    // Cases share one fixture, so settings and pages go back to their start. Once pages is
    // cleared, the pointers in project.Pages dangle until the next statement empties that list
    // too.
    settings.SetDefaults();
    pages.clear();
    project.Pages.clear();
    c.arrange(*this);
    // Starting above zero shows that Run adds instead of overwriting: the "mask empty" case must
    // end at 3 errors and 3 warnings.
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

// Runs the check as a user without rights to files of mode 000: root reads them regardless.
std::string RunUnprivileged(const std::function<std::string()>& run) {
  // Without root the permissions already apply, so the check runs directly. Root forks a child
  // that gives up its rights for good, runs the check and sends the text back through a pipe; the
  // test process keeps its own rights.
  if (::geteuid() != 0) return run();
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    std::string text = "could not drop rights";
    // The group must change first, since after setuid the process no longer has the right to
    // change it. If either call fails, the text has no leading number, reads as 0 errors and fails
    // the test.
    if (::setgid(65534) == 0 && ::setuid(65534) == 0) text = run();
    const char* p = text.data();
    // A pipe may take less than it is offered, so writing goes on from where the last call
    // stopped.
    for (std::size_t left = text.size(); left > 0;) {
      const ssize_t n = ::write(fds[1], p, left);
      if (n <= 0) break;
      p += n, left -= std::size_t(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buffer[4096];
  // Reads until the child's end closes, which works only because the parent closed its own write
  // end above. Waiting for the child first could block both sides once the text fills the pipe.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return text;
}

// Each object kind's media file, missing, unreadable and not decodable: each fault has its own
// message, naming the field; a good file passes.
TEST_F(ProjectCheck, EveryObjectMediaFaultHasItsOwnMessage) {
  const std::string png = kwtest::TinyPng();
  struct Kind {
    const char* what;  // the field as the message names it
    int type;
    const char* field;  // the stored name of the field set, "" for the plug-in's file
    // Empty means the good file is a button file, which WriteButtonFile has to write to disk
    // itself.
    std::string good;
    const char* invalid;  // the message for content that does not decode, null when any is good
  } kinds[] = {
      {"Button File", DOT_BUTTON, "Filename", "", "File is not a valid button file:"},
      {"Custom Mouse Click Sound", DOT_BUTTON, "MouseClickSound", kwtest::TinyWav(),
       "File is not a valid sound:"},
      {"Image File", DOT_IMAGE, "Filename", png, "File is not a valid image:"},
      {"Flash File", DOT_FLASH, "Filename", kwtest::TinySwf(), "File is not a valid Flash movie:"},
      {"Alternate Image File", DOT_FLASH, "AltImage", png, "File is not a valid image:"},
      {"Video File", DOT_VIDEO, "MovieFile", kwtest::TinyAvi(), "File is not a valid video:"},
      {"Alternate Image File", DOT_WEB, "AltImage", png, "File is not a valid image:"},
      {"Image List", DOT_TREE, "ImageList", png, "File is not a valid image:"},
      {"Plug-in File", DOT_PLUGIN, "", "any bytes", nullptr},
  };
  enum Fault { Good, Missing, Unreadable, Undecodable };
  // Plug-ins are stored by file name alone and resolve through this function, not through
  // AbsolutePath.
  project.PluginPath = [this](const std::string& dll) { return (root / "Plugins" / dll).string(); };
  fs::create_directories(root / "Media");
  fs::create_directories(root / "Plugins");
  for (const Kind& k : kinds) {
    for (const Fault fault : {Good, Missing, Unreadable, Undecodable}) {
      // Plug-in content is not decoded, so that kind has no undecodable case.
      if (fault == Undecodable && !k.invalid) continue;
      SCOPED_TRACE(std::string(k.what) + " fault " + std::to_string(fault));
      pages.clear();
      project.Pages.clear();
      auto object = CreateObjectOfType(k.type);
      object->Name = "Obj";
      object->Left = 10, object->Top = 10, object->Right = 100, object->Bottom = 50;
      // The media fields share one name with a neutral extension, so a good file passes by its
      // content.
      const std::string stored = std::string(k.field).empty() ? "thing.kwo" : "Media\\file.bin";
      const fs::path full = std::string(k.field).empty() ? root / "Plugins/thing.kwo" : root / "Media/file.bin";
      // The previous round may have left a file with mode 000, which an ordinary user could not
      // open for writing; removing it needs rights to the folder only.
      fs::remove(full);
      if (fault != Missing) {
        if (k.good.empty() && fault != Undecodable) {
          ASSERT_TRUE(kwtest::WriteButtonFile(full.string()));
        } else {
          std::ofstream(full, std::ios::binary) << (fault == Undecodable ? "not media at all" : k.good);
        }
      }
      // The rights are taken away after the content is written, so the file is good in everything
      // but access.
      if (fault == Unreadable) fs::permissions(full, fs::perms::none);
      bool set = false;
      if (std::string(k.field).empty()) {
        static_cast<CKivraPluginObject&>(*object).DLLFile = stored;
        set = true;
      }
      // Path points at the object's own field, so writing through it sets the field. The set flag
      // catches a name in the table that matches no reference.
      for (const SMediaReference& ref : ObjectMediaReferences(*object))
        if (std::string_view(ref.Field) == k.field) *ref.Path = stored, set = true;
      ASSERT_TRUE(set);
      // Mode 2 selects the custom sound. The button's own file is cleared so that it cannot add a
      // second finding to the one expected.
      if (auto* b = dynamic_cast<CKivraButtonObject*>(object.get()); b && std::string(k.field) == "MouseClickSound")
        b->MouseClickSndMode = 2, b->Filename.clear();
      if (auto* v = dynamic_cast<CKivraVideoObject*>(object.get())) v->ApplyWindowMask = 0;
      if (auto* t = dynamic_cast<CKivraTreeObject*>(object.get())) t->UseImageList = 1;
      AddPage("Main").Objects.push_back(std::move(object));

      int errors = 0;
      // The count travels in front of the log, as in "1|Checking...", because a forked child can
      // hand back only text; atoi then reads up to the bar.
      auto check = [&] {
        int e = 0, w = 0;
        std::string t = Run(e, w);
        return std::to_string(e) + "|" + t;
      };
      const std::string text = fault == Unreadable ? RunUnprivileged(check) : check();
      errors = std::atoi(text.c_str());
      const char* message = fault == Missing      ? "File could not be found:"
                            : fault == Unreadable ? "File could not be read:"
                            : fault == Undecodable ? k.invalid
                                                   : nullptr;
      if (!message) {
        EXPECT_EQ(errors, 0) << text;
        continue;
      }
      EXPECT_EQ(errors, 1) << text;
      // For an unreadable picture this expects the location "Main"-"Obj", Image File, then "File
      // could not be read: Media\file.bin", with the path as stored and not as resolved.
      EXPECT_NE(text.find("* Error: [Location=\"Main\"-\"Obj\", " + std::string(k.what) +
                          "]\r\n* Error Detail: " + message + " " + stored),
                std::string::npos)
          << text;
    }
  }
}

// A name longer than a disc's Windows names hold (Joliet) is a warning naming the object and
// the field whose reference breaks there; one no Windows computer holds is an error; up to 103
// characters (counted as Windows counts them, not in bytes) nothing is said.
TEST_F(ProjectCheck, NamesTooLongForTheTargetNameTheObjectAndField) {
  std::string twoByte;
  // Each of these letters takes two bytes in UTF-8, so the string has 100 characters in 200 bytes.
  // The 198 bytes used below are 99 characters, and ".png" makes 103; the uncut string reaches 104
  // and warns.
  for (int i = 0; i < 100; ++i) twoByte += "\u00e9";
  const struct {
    std::string name;
    const char* finding;  // null: none
  } cases[] = {
      {std::string(99, 'a') + ".png", nullptr},
      {twoByte.substr(0, 198) + ".png", nullptr},  // 103 characters in 202 bytes
      {std::string(100, 'b') + ".png", "* Warning: "},
      {twoByte + ".png", "* Warning: "},
      {std::string(252, 'c') + ".png", "* Error: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pages.clear();
    project.Pages.clear();
    const std::string stored = "Images\\" + c.name;
    fs::create_directories(root / "Images");
    // File names on common Linux file systems end at 255 bytes, so the 256-byte name cannot be
    // created and its file stays absent.
    if (c.name.size() <= 255) std::ofstream(root / "Images" / c.name, std::ios::binary) << kwtest::TinyPng();
    auto object = CreateObjectOfType(DOT_IMAGE);
    object->Name = "Logo";
    object->Left = 10, object->Top = 10, object->Right = 100, object->Bottom = 50;
    static_cast<CKivraImageObject&>(*object).Filename = stored;
    AddPage("Menu").Objects.push_back(std::move(object));
    settings.BackgroundMusic.Tracks = {"Audio\\ok.wav"};
    int errors = 0, warnings = 0;
    const std::string text = Run(errors, warnings);
    if (!c.finding) {
      EXPECT_EQ(text.find("longer than"), std::string::npos) << text;
      EXPECT_EQ(errors + warnings, 0) << text;
      continue;
    }
    // Both findings start with "* ", so the third character tells a warning from an error.
    const std::string kind = c.finding[2] == 'W' ? "Warning" : "Error";
    EXPECT_NE(text.find(std::string(c.finding) + "[Location=\"Menu\"-\"Logo\", Image File]\r\n* " + kind +
                        " Detail: A name in the path is longer than " + (kind == "Warning" ? "103" : "255") +
                        " characters"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(stored), std::string::npos) << text;
    // A name that is too long for Windows gives two errors, one for its length and one for the
    // absent file; a warning case gives exactly one warning.
    EXPECT_EQ(kind == "Warning" ? warnings : errors, 1 + (kind == "Error" ? 1 : 0)) << text;  // and it is missing
  }
}

TEST(ProjectCheckerRun, WithoutLogReportsOneErrorAndChecksNothing) {
  CKivraProjectInfo settings;
  SCheckedProject project;
  project.Settings = &settings;
  // The log pointer is left unset on purpose: its absence is the single error, and the empty
  // project is not looked at.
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
    // Starting at -1 proves that the parser writes the 0 itself when there is no location.
    int line = -1;
    std::string detail, source;
    // The second script line is indented with a tab and spaces, so the expected "second" also
    // shows that the source is trimmed.
    CProjectChecker::ParseLuaError(c.message, "first\r\n\t  second\r\nthird", line, detail,
                                   source);
    EXPECT_EQ(line, c.line) << c.message;
    EXPECT_EQ(detail, c.detail) << c.message;
    EXPECT_EQ(source, c.source) << c.message;
  }
}

}  // namespace
