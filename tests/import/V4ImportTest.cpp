/*
 * Runs the import of an old XML project into a design document and checks the three things it
 * leaves behind: the document, the log and the files on disk. Most tests go through Run, which
 * writes the XML to the old project folder, converts it and keeps the path of the new project.
 * Others call single steps on small elements, without creating a project. The answers of the name
 * dialog come from a fake that the tests set beforehand. The log text is part of what is tested,
 * because settings that cannot be carried over are reported there.
 */
#include <filesystem>

#include "foundation/BuildLog.h"
#include "foundation/Paths.h"
#include "foundation/XmlDocument.h"
#include "import/ImportV4Conversion.h"
#include "import/V4Xml.h"
#include "objects/ButtonFile.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraEditFieldObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraListBoxObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraVideoObject.h"
#include "tests/document/DesignDocTestSupport.h"
#include "tests/import/ImportTestSupport.h"

namespace fs = std::filesystem;

namespace {

using kwtest::ReadFile;
using kwtest::WriteFile;
using kwtest::WritePng;

class V4Import : public kwtest::DesignDocTest {
 protected:
  void SetUp() override {
    DesignDocTest::SetUp();
    // The new project goes into its own folder below this one: for the offered name Show the
    // result is New/Show/Show.kw6.
    names.parent = projects / "New";
    source = std::string(projects / "Old") + "/Show.kw4";
  }
  bool Run(const std::string& text) {
    // The source has to be on disk before the conversion starts. Run does not clear the log, so a
    // test that calls it several times must do that itself.
    WriteFile(source, text);
    CImportV4Conversion conversion(*doc, log);
    conversion.m_strSourcePath = source;
    const bool ok = conversion.Run();
    // The path is copied before the conversion object goes away, and also after a failure, because
    // the project may already have been created by then.
    newPath = conversion.m_strNewProjectPath;
    return ok;
  }
  // Converts one element of its own with the conversion's step.
  CImportV4Conversion Steps() {
    CImportV4Conversion steps(*doc, log);
    // Run is not called on this object, so the folder is set by hand, with the slash at its end.
    steps.m_strSourceFolder = std::string(projects / "Old") + "/";
    return steps;
  }

  // The test sets parent, name and confirm as the user's answer, and offered keeps the name that
  // the conversion proposed.
  kwtest::CFakeNameDialog names;
  CStringBuildLog log;
  std::string source, newPath;
};

bool HasLine(const std::string& log, const std::string& line) {
  // Finds the text anywhere in the log, not just as a whole line, so a bare word such as WARNING
  // works too.
  return log.find(line) != std::string::npos;
}

std::string Warning(const std::string& where, const std::string& part, const std::string& item,
                    const std::string& text, const std::string& extra = {}) {
  // A blank always stands between text and extra. Without extra the line therefore ends in a
  // blank, and a text that itself ends in a colon and a blank gives two blanks before the value.
  // The callers must pass each text with exactly the ending the conversion uses.
  return "* WARNING: [Location=\"" + where + "\"-\"" + part + "\", " + item +
         "]\r\n* Warning Detail: " + text + " " + extra + "\r\n";
}

// Next to ordinary values this project holds input that must be dropped or reported: a page with
// an empty name, an object of type 77, an icon path that leads nowhere and events without a
// counterpart. On Destroy stands before On Close on purpose for the check of the script order, and
// two pages share the name Main.
const char* kShow = R"(<KivraWorkshopDocument>
<ProjectInfo>
  <StartupPage>%pagefirst%</StartupPage>
  <WindowStyles><ShowTitleBar>0</ShowTitleBar><ShowWindowBorder>1</ShowWindowBorder>
    <Width>640</Width><Height>480</Height></WindowStyles>
  <SplashScreen><DisplayAtStartup>1</DisplayAtStartup><Filename>splash.png</Filename></SplashScreen>
  <ActiveXRequirements><FlashRequired>1</FlashRequired><ShowHelpButton>1</ShowHelpButton>
    <HelpLink>http://example.com/help</HelpLink></ActiveXRequirements>
  <Event><Name>On Destroy</Name><Action><Type>2</Type></Action></Event>
  <Event><Name>On Close</Name><Action><Type>3</Type></Action></Event>
  <Event><Name>On Initialize</Name><Action><Type>4</Type></Action></Event>
  <Event><Name>On Timer</Name><Action><Type>4</Type></Action></Event>
</ProjectInfo>
<BuildSettings><ExecutableFilename>Menu.exe</ExecutableFilename>
  <CreateAutorunINF>0</CreateAutorunINF>
  <ExternalIcon><Enabled>1</Enabled><Path>/nowhere/app.ico</Path></ExternalIcon></BuildSettings>
<Page><Name></Name><Object><Type>2</Type><Name>Lost</Name></Object></Page>
<Page><Name>Main</Name>
  <Background><Type>1</Type><TopColor>255</TopColor><BottomColor>65280</BottomColor>
    <ParentPage>Base</ParentPage></Background>
  <Object><Type>1</Type><Name>Title</Name>
    <Coordinates><Top>10</Top><Bottom>40</Bottom><Left>20</Left><Right>220</Right></Coordinates>
    <Text><Body>Welcome</Body><FontName>Tahoma</FontName><Height>-20</Height>
      <NormalColor>255</NormalColor><VerticalCenter>1</VerticalCenter></Text>
    <Event><Name>on mouse click</Name><Action><Type>1</Type><P>Second</P></Action></Event>
  </Object>
  <Object><Type>0</Type><Name>Logo</Name>
    <NormalImage><Filename>logo.png</Filename><DrawTransparent>1</DrawTransparent>
      <TransparentColor>16777215</TransparentColor></NormalImage>
    <Event><Name>On Double Click</Name><Action><Type>2</Type></Action></Event></Object>
  <Object><Type>3</Type><Name>Clip</Name><AVI><Filename>%SrcDir%\intro.avi</Filename>
    <ExternalFile>1</ExternalFile><ShowPlayBar>0</ShowPlayBar></AVI>
    <Event><Name>On Play</Name><Action><Type>33</Type></Action></Event></Object>
  <Object><Type>8</Type><Name>Field</Name>
    <Event><Name>On Change</Name><Action><Type>2</Type></Action></Event></Object>
  <Object><Type>77</Type><Name>Unknown</Name></Object>
  <Event><Name>On Initialize</Name><Action><Type>51</Type><Ms>100</Ms></Action></Event>
  <Event><Name>On Unknown</Name><Action><Type>51</Type></Action></Event>
</Page>
<Page><Name>Main</Name></Page>
<MP3Player><Event><Name>On Finish</Name><Action><Type>106</Type></Action></Event></MP3Player>
</KivraWorkshopDocument>)";

// The pictures and the video must exist before Run, since the conversion looks for them in the old
// project. Pictures lie in Resources, while %SrcDir% in the video path leads to Distribution.
TEST_F(V4Import, ConvertsSettingsPagesObjectsAndEventsIntoTheDocument) {
  WritePng(projects / "Old/Resources/splash.png", 0x0000FF);
  WritePng(projects / "Old/Resources/logo.png", 0x00FF00);
  WriteFile(projects / "Old/Distribution/intro.avi", "RIFF");
  ASSERT_TRUE(Run(kShow));
  const std::string text = log.GetText();
  EXPECT_EQ(names.offered, "Show");
  EXPECT_EQ(newPath, std::string(projects / "New/Show/Show.kw6"));
  EXPECT_TRUE(HasLine(text, "FINISHED: The conversion has completed successfully."));

  const CKivraProjectInfo& info = doc->m_projectInfo;
  EXPECT_EQ(info.WindowStyle, 1);
  EXPECT_EQ(info.Width, 640);
  EXPECT_EQ(info.Height, 480);
  EXPECT_EQ(doc->m_missingTech.ShowHelpBtn, 1);
  EXPECT_EQ(doc->m_missingTech.HelpURL, "http://example.com/help");
  EXPECT_EQ(doc->m_publishSettings.EnableKivraFeatureCDRW, 0);
  // The icon was enabled, but its file does not exist. The option is switched off while the path
  // is kept.
  EXPECT_EQ(info.UseCustomIcon, 0);
  EXPECT_EQ(info.IconFile, "/nowhere/app.ico");
  // "On Initialize" replaces the start-up script.
  const std::string startup = info.FindEvent("On Startup")->Script;
  EXPECT_EQ(startup.rfind("--[[\r\n--Imported from the Kivra Workshop 4.0 event On Initialize", 0),
            0u);
  EXPECT_NE(startup.find("Window.Restore"), std::string::npos);
  const std::string shutdown = info.FindEvent("On Shutdown")->Script;
  // Both old closing events end up in one script. The action of On Close comes first, then that of
  // On Destroy, although the file lists them the other way round.
  EXPECT_LT(shutdown.find("Window.Minimize"), shutdown.find("Application.Exit"));
  // Each expected entry is built in full, so its wording, blanks and line ends all count. A
  // project event that does not fit has its name in the location part, as On Timer does; for an
  // object the location says Events and the name follows the text.
  for (const std::string& w :
       {Warning("Project Settings", "General", "Default value of %PageStart%",
                "The built-in variable %PageStart% does not exist in Kivra Workshop 5.0."),
        Warning("Project Settings", "General", "Splash Screen",
                "This option does not exist in Kivra Workshop 5.0."),
        Warning(
            "Project Settings", "Requirements", "Macromedia Flas Player control",
            "This option is handled differently in Kivra Workshop 5.0 and cannot be imported.  ",
            "Please choose Project | Dependencies."),
        Warning("Project Settings", "Events", "On Timer", "Improper event for location."),
        Warning(
            "Project Settings", "Build", "Executable filename",
            "The Kivra 4.0 project file has an executable filename different then 'autorun.exe'."),
        Warning("Project Settings", "Build", "External icon file",
                "This file could not be imported properly: ", "/nowhere/app.ico"),
        Warning("Project Settings", "Configurations", "Build Configurations",
                "This option does not exist in Kivra Workshop 5.0."),
        Warning("Main", "Title", "Center Text Vertically",
                "This option does not exist for paragraph objects in Kivra Workshop 5.0."),
        Warning("Main", "Logo", "Events", "Event could not be mapped: ", "On Double Click"),
        Warning("Main", "Clip", "Events", "Event could not be mapped: ", "On Play"),
        Warning("Main", "Field", "Events", "Improper event for location: ", "On Change")})
    EXPECT_TRUE(HasLine(text, w)) << w;
  // The picture is copied even though the splash screen option itself is gone.
  EXPECT_TRUE(fs::exists(doc->m_projectResources.GetResourceFolderPath("Images") + "/splash.png"));

  // The page without a name is skipped; two pages of one name both come over.
  ASSERT_EQ(doc->GetPageCount(), 2);
  const CKivraMenuPage& main = *doc->GetPage(0);
  EXPECT_EQ(main.Name, "Main");
  EXPECT_EQ(doc->GetPage(1)->Name, "Main");
  EXPECT_EQ(main.BackgroundType, 1);
  // The two gradient colours change places: the old top colour 255 is now the bottom one, and
  // 65280 moves to the top.
  EXPECT_EQ(main.TopColor, 65280u);
  EXPECT_EQ(main.BottomColor, 255u);
  // The single ParentPage of the old file fills both settings.
  EXPECT_EQ(main.InheritObs, "Base");
  EXPECT_EQ(main.InheritBG, "Base");
  // Page initialisation turns into On Preload. The MP3Player element stands beside the pages in
  // the file, yet its On Finish action has to appear in the page's On Audio script.
  EXPECT_NE(main.GetEventScript("On Preload").find("Application.Sleep ( 100 )"), std::string::npos);
  EXPECT_NE(main.GetEventScript("On Audio").find("MP3.Play"), std::string::npos);

  // Objects in document order, the one of an unknown kind dropped.
  ASSERT_EQ(main.Objects.size(), 4u);
  // A cast to a reference throws if the object is of another class, so each of these casts also
  // checks the kind.
  const auto& title = dynamic_cast<const CKivraParagraphObject&>(*main.Objects[0]);
  EXPECT_EQ(title.Type, 2);
  EXPECT_EQ(title.Text, "Welcome");
  EXPECT_EQ(title.Font.FontName, "Tahoma");
  EXPECT_EQ(title.Font.Height, -20);
  EXPECT_EQ(title.NormalColor, 255u);
  // Left and top stay at 20 and 10, while the right edge grows from 220 to 225 and the bottom from
  // 40 to 47. The extra parentheses are needed because the macro would split its arguments at the
  // commas inside the braces.
  EXPECT_EQ((std::array{title.Left, title.Top, title.Right, title.Bottom}),
            (std::array{20, 10, 225, 47}));
  EXPECT_EQ(title.VSMode, 2);
  // The file writes this event name in small letters, so event names have to match without regard
  // to case.
  EXPECT_NE(title.FindEvent("On Click")->Script.find("Page.Jump ( Second )"), std::string::npos);
  const auto& logo = dynamic_cast<const CKivraImageObject&>(*main.Objects[1]);
  EXPECT_EQ(logo.Type, 3);
  EXPECT_EQ(logo.UseTransColor, 1);
  EXPECT_EQ(logo.TransTolerance, 0);
  // The old file holds the colour in decimal: 16777215 is 0xFFFFFF.
  EXPECT_EQ(logo.TransClr, 0xFFFFFFu);
  // The name "logo.png" has 8 characters, so a match at size minus 8 means the path ends in it.
  EXPECT_EQ(logo.Filename.find("logo.png"), logo.Filename.size() - 8);
  EXPECT_FALSE(IsAbsolutePath(StoredToNativePath(logo.Filename))) << logo.Filename;
  const auto& clip = dynamic_cast<const CKivraVideoObject&>(*main.Objects[2]);
  EXPECT_NE(clip.MovieFile.find("intro.avi"), std::string::npos);
  EXPECT_FALSE(IsAbsolutePath(StoredToNativePath(clip.MovieFile))) << clip.MovieFile;
  EXPECT_EQ(clip.ShowControls, 0);
  EXPECT_EQ(clip.SizeMode, 0);

  // The saved project holds what the conversion produced; the old file is untouched.
  std::string opened;
  // The document is emptied first, so that the checks below see only what was read back from the
  // file. The references to pages and objects taken above must not be used from here on.
  doc->DeleteContents();
  ASSERT_TRUE(doc->LoadProjectXml(newPath, opened));
  EXPECT_EQ(doc->GetPageCount(), 2);
  EXPECT_EQ(doc->GetPage(0)->Objects.size(), 4u);
  EXPECT_EQ(ReadFile(source), kShow);
}

// A mouse-over picture or a caption is more than a plain image object can hold, so such an object
// is turned into a button. Two objects with the same pictures and caption must share one generated
// button file. The third object names a picture that does not exist.
TEST_F(V4Import, ImageObjectsWithButtonFeaturesShareOneGeneratedButtonFile) {
  WritePng(projects / "Old/Resources/up.png", 0x0000FF);
  WritePng(projects / "Old/Resources/over.png", 0x00FF00);
  const std::string button =
      "<Object><Type>0</Type><Name>B%d</Name>"
      "<NormalImage><Filename>up.png</Filename></NormalImage>"
      "<MouseOverImage><Filename>over.png</Filename></MouseOverImage>"
      "<Caption><Body>Go</Body><NormalColor>255</NormalColor><XOffset>3</XOffset></Caption>"
      "</Object>";
  std::string page = "<Page><Name>P</Name>";
  for (int i = 1; i <= 2; ++i) {
    std::string b = button;
    // Only the object name differs between the two, so nothing else can lead to a second file.
    b.replace(b.find("%d"), 2, std::to_string(i));
    page += b;
  }
  page +=
      "<Object><Type>0</Type><Name>Gone</Name><NormalImage><Filename>missing.png</Filename>"
      "</NormalImage><Caption><Body>X</Body></Caption></Object></Page>";
  ASSERT_TRUE(Run("<KivraWorkshopDocument>" + page + "</KivraWorkshopDocument>"));
  const CKivraMenuPage& p = *doc->GetPage(0);
  ASSERT_EQ(p.Objects.size(), 3u);
  const auto& first = dynamic_cast<const CKivraButtonObject&>(*p.Objects[0]);
  const auto& second = dynamic_cast<const CKivraButtonObject&>(*p.Objects[1]);
  EXPECT_EQ(first.Type, 0);
  EXPECT_EQ(first.Caption, "Go");
  EXPECT_EQ(first.UpColor, 255u);
  // The caption gives only a normal colour, and the disabled state takes the same value.
  EXPECT_EQ(first.DisabledColor, 255u);
  EXPECT_EQ(first.CapXOff, 3);
  ASSERT_FALSE(first.Filename.empty());
  EXPECT_EQ(first.Filename, second.Filename);
  EXPECT_NE(first.Filename.find("button1.btn"), std::string::npos);

  CButtonFile file;
  // The object stores a path relative to the project resources, which has to be made absolute
  // before loading.
  ASSERT_TRUE(file.Load(doc->m_projectResources.GetAbsolutePath(first.Filename))) << file.ErrorText;
  EXPECT_EQ(file.States[0].Image, "up.png");
  EXPECT_EQ(file.States[1].Image, "over.png");
  // The old object has no picture of its own for this state, so the normal one is used.
  EXPECT_EQ(file.States[3].Image, "up.png");

  // A button whose pictures are all missing gets no button file.
  const auto& gone = dynamic_cast<const CKivraButtonObject&>(*p.Objects[2]);
  // The object itself is kept, with its caption but without a file, and the log gets one entry for
  // the missing picture and another for the button.
  EXPECT_TRUE(gone.Filename.empty());
  const std::string text = log.GetText();
  EXPECT_TRUE(HasLine(text, Warning("P", "Gone", "Normal Image",
                                    "The image file could not be found:", "missing.png")));
  EXPECT_TRUE(HasLine(text, Warning("P", "Gone", "Button File",
                                    "The image object could not be converted into a button.")));
  EXPECT_TRUE(
      HasLine(text, "INFO: 4.0 Image Object imported as Kivra Workshop 5.0 Button Object."));
}

// The new project is created before the old XML is parsed. A file that cannot be read therefore
// still leaves a project on disk, and the source must come through unchanged.
TEST_F(V4Import, DamagedFilesEndWithErrorsAfterTheProjectWasCreated) {
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"<KivraWorkshopDocument><Page><Name>P</Name>", "ERROR: Failed to load XML"},
      {std::string("\0\1\2garbage", 10), "ERROR: Failed to load XML"},
      {"<DocumentData/>", "ERROR: Invalid XML file (could not find tag KivraWorkshopDocument)"},
      {std::string(2000, '<'), "ERROR: Failed to load XML"},
  };
  int n = 0;
  for (const Case& c : cases) {
    log.Clear();
    // A fresh name per case, Damaged1 to Damaged4, gives each run its own project folder.
    names.name = "Damaged" + std::to_string(++n);
    EXPECT_FALSE(Run(c.text));
    const std::string text = log.GetText();
    EXPECT_TRUE(HasLine(text, c.error)) << text;
    EXPECT_TRUE(HasLine(text, "FINISHED: The conversion has completed with errors."));
    EXPECT_TRUE(fs::exists(newPath)) << newPath;
    EXPECT_EQ(ReadFile(source), c.text);
  }
}

TEST_F(V4Import, CancelledNameDialogAndUnusableNamesCreateNothing) {
  names.confirm = false;
  EXPECT_FALSE(Run(kShow));
  EXPECT_TRUE(HasLine(log.GetText(), "FINISHED: The conversion has completed with errors."));
  // Without a confirmed name not even the parent folder may appear.
  EXPECT_FALSE(fs::exists(projects / "New"));

  names.confirm = true;
  // The name becomes a folder below New, so one with a slash or ".." could point somewhere else.
  // From New, "../Escape" would lead to projects/Escape, which is checked after the loop.
  for (const char* bad : {"../Escape", "a/b", ".."}) {
    log.Clear();
    names.name = bad;
    EXPECT_FALSE(Run(kShow)) << bad;
    EXPECT_TRUE(HasLine(log.GetText(), "ERROR: Failed to create new project folder: ")) << bad;
  }
  EXPECT_FALSE(fs::exists(projects / "Escape"));
  EXPECT_EQ(doc->GetPageCount(), 0);
}

// The single steps on elements of their own; the project is not open, so no file is copied.
CV4Node Parse(CXmlDocument& xml, const std::string& text, const char* root) {
  // The caller provides the document, so it lives on while the returned node is being read.
  EXPECT_TRUE(xml.SetDocText(text));
  return FindV4Root(xml, root);
}

// A tag that is left out counts as switched on for title bar and border. Full screen alone
// therefore gives 0, no title bar gives 1, no border gives 2, and neither of them together with
// full screen gives 3.
TEST_F(V4Import, WindowStylesFollowTitleBarBorderAndFullScreen) {
  struct Case {
    const char* styles;
    int32_t style;
  } cases[] = {
      {"<FullScreen>1</FullScreen>", 0},
      {"<ShowTitleBar>0</ShowTitleBar>", 1},
      {"<ShowWindowBorder>0</ShowWindowBorder>", 2},
      {"<ShowTitleBar>0</ShowTitleBar><ShowWindowBorder>0</ShowWindowBorder><FullScreen>1</"
       "FullScreen>",
       3},
  };
  for (const Case& c : cases) {
    CXmlDocument xml;
    const CV4Node root =
        Parse(xml,
              std::string("<KivraWorkshopDocument><ProjectInfo><WindowStyles>") + c.styles +
                  "</WindowStyles></ProjectInfo></KivraWorkshopDocument>",
              "KivraWorkshopDocument");
    // All cases write into the same document, so every one has to set the style anew, the 0
    // included.
    Steps().ImportProjectSettings(root);
    EXPECT_EQ(doc->m_projectInfo.WindowStyle, c.style) << c.styles;
  }
  EXPECT_FALSE(HasLine(log.GetText(), "WARNING"));
}

TEST_F(V4Import, ObjectValuesFollowTheOldRules) {
  // Entries are separated by ";;", and text and data within an entry by "::". Here b gets the data
  // 1, A and a have none, and "c::2::x" is dropped because it has one part too many. Sort then
  // gives A, a, b.
  const std::string list =
      "<Object><Type>9</Type><Name>L</Name><Text><ListData>b::1;;A;;c::2::x;;a</ListData></Text>"
      "<Window><Sort>1</Sort><HasBorder>1</HasBorder><SunkenBorder>0</SunkenBorder></Window>"
      "<Coordinates><Left>5</Left><Top>7</Top><Right>9</Right><Bottom>11</Bottom></Coordinates>"
      "</Object>";
  const std::string edit =
      "<Object><Type>8</Type><Name>E</Name><Box><Masked>0</Masked><Password>0</Password>"
      "<MaskSymbol>42</MaskSymbol><MultiLine>1</MultiLine><HasBorder>1</HasBorder></Box>"
      "<Text><Body>hi</Body></Text></Object>";
  // ImportObject adds to the page it is given, so this page needs no document, and the objects
  // stand in the order of the calls.
  CKivraMenuPage page;
  page.Name = "P";
  CImportV4Conversion steps = Steps();
  for (const std::string& object : {list, edit}) {
    CXmlDocument xml;
    steps.ImportObject(Parse(xml, object, "Object"), page);
  }
  ASSERT_EQ(page.Objects.size(), 2u);
  const auto& box = dynamic_cast<const CKivraListBoxObject&>(*page.Objects[0]);
  std::vector<std::pair<std::string, std::string>> items;
  for (const auto& item : box.Items) items.emplace_back(item->Text, item->Data);
  EXPECT_EQ(items,
            (std::vector<std::pair<std::string, std::string>>{{"A", ""}, {"a", ""}, {"b", "1"}}));
  // A border that is explicitly not sunken gives 2; the edit field below leaves SunkenBorder out
  // and gets 1.
  EXPECT_EQ(box.BorderStyle, 2);
  // This is the height used when the element names none.
  EXPECT_EQ(box.Font.Height, -14);
  // Edges are searched one after the other: Left before Top is not found.
  EXPECT_EQ((std::array{box.Left, box.Top, box.Right, box.Bottom}), (std::array{0, 7, 0, 11}));
  const auto& field = dynamic_cast<const CKivraEditFieldObject&>(*page.Objects[1]);
  // The old file keeps the symbol as a character code, and 42 is the asterisk.
  EXPECT_EQ(field.MaskSymbol, "*");
  EXPECT_EQ(field.Mode, 1);
  EXPECT_EQ(field.Style, 1);
  EXPECT_EQ(field.BorderStyle, 1);
  EXPECT_EQ(field.Text, "hi");
}

TEST_F(V4Import, TextBoxReadsItsFileUpToTheSizeLimit) {
  const std::string folder = std::string(projects / "Old") + "/Distribution/";
  // The two sizes sit on either side of the limit: 350000 characters are still read, 350001 are
  // not.
  WriteFile(folder + "small.txt", std::string(350000, 'a'));
  WriteFile(folder + "large.txt", std::string(350001, 'b'));
  ASSERT_TRUE(
      Run("<KivraWorkshopDocument><Page><Name>P</Name>"
          "<Object><Type>4</Type><Name>S</Name><Text><Source>0</"
          "Source><Filename>%SrcDir%\\small.txt</Filename></Text></Object>"
          "<Object><Type>4</Type><Name>L</Name><Text><Source>0</"
          "Source><Filename>%SrcDir%\\large.txt</Filename></Text></Object>"
          "<Object><Type>4</Type><Name>M</Name><Text><Source>0</"
          "Source><Filename>%SrcDir%\\none.txt</Filename></Text></Object>"
          "</Page></KivraWorkshopDocument>"));
  const CKivraMenuPage& page = *doc->GetPage(0);
  ASSERT_EQ(page.Objects.size(), 3u);
  const auto& small = dynamic_cast<const CKivraEditFieldObject&>(*page.Objects[0]);
  const auto& large = dynamic_cast<const CKivraEditFieldObject&>(*page.Objects[1]);
  const auto& missing = dynamic_cast<const CKivraEditFieldObject&>(*page.Objects[2]);
  EXPECT_EQ(small.Text.size(), 350000u);
  EXPECT_EQ(small.ReadOnly, 1);
  // A file over the limit is left out as a whole, not cut to the allowed length.
  EXPECT_TRUE(large.Text.empty());
  // For a missing file the field shows the message itself. The path appears as the old project
  // wrote it, with %SrcDir% not replaced, both here and in the log.
  EXPECT_EQ(missing.Text, "The file could not be found: %SrcDir%\\none.txt");
  const std::string text = log.GetText();
  EXPECT_TRUE(HasLine(
      text, Warning("P", "L", "Reading file contents",
                    "The specified file is too large to be imported:", "%SrcDir%\\large.txt")));
  EXPECT_TRUE(HasLine(text, Warning("P", "M", "Load from file at runtime",
                                    "The file could not be found:", "%SrcDir%\\none.txt")));
}

}  // namespace
