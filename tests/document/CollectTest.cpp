// The build's collecting steps: which plug-ins, dependencies, transitions, skins and fonts land
// in the output, once each, and the exact lines of every failure.
#include <algorithm>
#include <filesystem>
#include <functional>

#include "document/SkinSetList.h"
#include "foundation/BuildLog.h"
#include "foundation/Paths.h"
#include "objects/EmbeddedFont.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraComboBoxObject.h"
#include "objects/KivraEditFieldObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraPluginObject.h"
#include "objects/KivraTextObject.h"
#include "objects/KivraVideoObject.h"
#include "platform/plugin/Library.h"
#include "tests/document/DesignDocTestSupport.h"
#include "tests/objects/FontFixtures.h"

namespace fs = std::filesystem;

namespace kwtest {
namespace {

// Every file below the folder, relative, '/'-separated, sorted.
std::vector<std::string> FilesBelow(const std::string& folder) {
  // A missing folder gives an empty list, because the error code form of the iterator reports the
  // failure instead of throwing. Directory order is unspecified, so the sort is what makes
  // comparison with a fixed list possible. It goes by byte value, which puts capitals before small
  // letters: "SLIDER/SLIDER.KWO" comes before "SLIDER/data/track.dat".
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) files.push_back(fs::relative(it->path(), folder).string());
  std::sort(files.begin(), files.end());
  return files;
}

// A fixture library loaded a second time, to set its state through the kwtest_ exports.
class CFixtureControl {
 public:
  // The path must be the installed copy that the document itself loads, not the library it was
  // copied from, or the state would be set in a different image.
  explicit CFixtureControl(const std::string& path) { EXPECT_TRUE(m_library.Load(path)) << path; }
  // Takes the list as the plug-in will report it, with items separated by '|'. The export's
  // pointer is called unchecked, so only fixtures that have the kwtest_ functions can be
  // controlled this way.
  void SetDependencies(const std::string& text) {
    m_library.GetFunction<void (*)(const char*)>("kwtest_SetDependencies")(text.c_str());
  }
  // Takes the XML the plug-in answers with when its instance is asked for fonts.
  void SetFonts(const std::string& text) {
    m_library.GetFunction<void (*)(const char*)>("kwtest_SetFonts")(text.c_str());
  }

 private:
  platform::Library m_library;
};

// Sets up an installation with object plug-ins, an action plug-in, a transition and skins, then
// opens a saved project with pages A and B. Tests put objects on the pages, set what the fixture
// libraries report, run one collecting step, and compare the log, the error count and the files
// below the output folder.
class CollectTest : public DesignDocTest {
 protected:
  void SetUp() override {
    // The document lists the installed plug-ins and skins when it is constructed.
    InstallCopy("Plugins/Objects/Slider/Slider.kwo", KW_TEST_PLUGIN);
    // Slider, Meter and Crypto are copies of one library under different paths. Only Slider and
    // Crypto get a control, so Meter reports no dependencies.
    InstallCopy("Plugins/Objects/Meter.kwo", KW_TEST_PLUGIN);
    InstallCopy("Plugins/Objects/Bare.kwo", KW_BARE_PLUGIN);
    InstallCopy("Plugins/Actions/Crypto.lmd", KW_TEST_PLUGIN);
    InstallCopy("Plugins/Transitions/Wipe.tns", KW_TEST_TRANSITION);
    WriteFile(install / "Plugins/Objects/Slider/data/track.dat", "track");
    WriteFile(install / "Plugins/Objects/Slider/readme.txt", "readme");
    WriteFile(install / "Plugins/Actions/crypto.key", "key");
    WriteFile(install / "Plugins/Transitions/wipe.dat", "wipe");
    WriteFile(install / "Plugins/Scrollbars/sb_Blue.png", "blue");
    WriteFile(install / "Plugins/Scrollbars/more/sb_Green.png", "green");
    WriteFile(install / "Plugins/Transports/vt_Round.png", "round");
    DesignDocTest::SetUp();
    // An ASSERT in the base SetUp leaves only that function, so without this check the code below
    // could run with no document.
    if (HasFatalFailure()) return;
    MakePages("AB");
    SaveAndOpenProject();
    // SaveAndOpenProject reports its failures with EXPECT, which isn't fatal, so this asks for any
    // failure.
    if (HasFailure()) return;
    // Follows from the default project path "Show/Show.kw6": the build output lies beside the
    // project file.
    output = projects / "Show/CD_Root/Kivra/Plugins";
    slider = std::make_unique<CFixtureControl>(install / "Plugins/Objects/Slider/Slider.kwo");
    crypto = std::make_unique<CFixtureControl>(install / "Plugins/Actions/Crypto.lmd");
    wipe = std::make_unique<CFixtureControl>(install / "Plugins/Transitions/Wipe.tns");
  }
  // The controls can be null here, as SetUp returns early on failure and TearDown runs all the
  // same.
  void TearDown() override {
    // The fixtures' state outlives their handles: leave them as they were.
    for (CFixtureControl* c : {slider.get(), crypto.get(), wipe.get()})
      if (c) c->SetDependencies("");
    if (slider) slider->SetFonts("");
    DesignDocTest::TearDown();
  }
  // Overwrites an earlier copy. A plug-in or skin has to be installed before the document is
  // constructed to be in its lists; one copied later stays unknown to it.
  void InstallCopy(const std::string& relative, const std::string& library) {
    fs::create_directories(fs::path(install / relative).parent_path());
    fs::copy_file(library, install / relative, fs::copy_options::overwrite_existing);
  }
  // The page owns the object. The reference survives later additions, since the vector holds
  // pointers, but not a Clear of Objects. No plug-in instance is created here.
  CKivraPluginObject& AddPlugin(int page, const std::string& dllFile) {
    auto plugin = std::make_unique<CKivraPluginObject>();
    plugin->DLLFile = dllFile;
    CKivraPluginObject& added = *plugin;
    doc->GetPage(page)->Objects.push_back(std::move(plugin));
    return added;
  }
  // The same for any object type with a default constructor; the returned reference lets a test
  // set the one field it needs.
  template <class Kind>
  Kind& Add(int page) {
    auto object = std::make_unique<Kind>();
    Kind& added = *object;
    doc->GetPage(page)->Objects.push_back(std::move(object));
    return added;
  }
  std::vector<std::string> Output() const { return FilesBelow(output); }

  std::string output;
  std::unique_ptr<CFixtureControl> slider, crypto, wipe;
  CStringBuildLog log;
  // Tests reset this themselves between runs when they want a count per run; otherwise it adds up.
  int errors = 0;
};

// An object plug-in lands under its upper-cased relative path, and its dependencies go beside it
// in their own spelling. Action plug-ins go straight into the output folder under the first
// spelling listed, so "crypto.LMD" wins over "CRYPTO.lmd".
TEST_F(CollectTest, EachPluginIsCopiedOnceInUpperCaseWithItsDependencies) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> plugins;  // page, DLLFile
    // Given to both Slider and Crypto. The third case lists five items, two of them empty and two
    // naming the same file with different slashes, which leaves two files.
    std::string dependencies;
    std::vector<std::string> actionPlugins;
    std::vector<std::string> expected;
  } cases[] = {
      {"no plug-in objects: an empty folder", {}, "", {}, {}},
      {"the same plug-in in any case on two pages",
       {{0, "slider\\slider.kwo"}, {1, "Slider\\Slider.kwo"}, {1, "SLIDER\\SLIDER.KWO"}},
       "",
       {},
       {"SLIDER/SLIDER.KWO"}},
      {"dependencies beside the plug-in, empty items skipped, each once",
       {{0, "Slider\\Slider.kwo"}, {1, "Meter.kwo"}},
       "data\\track.dat||readme.txt|data/track.dat|",
       {},
       {"METER.KWO", "SLIDER/SLIDER.KWO", "SLIDER/data/track.dat", "SLIDER/readme.txt"}},
      {"action plug-ins with theirs, found and copied over in any case",
       {},
       "crypto.key",
       {"crypto.LMD", "CRYPTO.lmd"},
       {"crypto.LMD", "crypto.key"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Files left by the previous case would otherwise count as output. It also makes each case
    // prove that the step creates the folder, even with nothing to copy.
    fs::remove_all(output);
    for (int p = 0; p < 2; ++p) doc->GetPage(p)->Objects.clear();
    for (const auto& [page, file] : c.plugins) AddPlugin(page, file);
    slider->SetDependencies(c.dependencies);
    crypto->SetDependencies(c.dependencies);
    doc->m_projectInfo.ActionPlugins = c.actionPlugins;
    log.Clear();
    errors = 0;
    EXPECT_TRUE(doc->CollectObjectPlugins(log, &errors));
    EXPECT_EQ(log.GetText(), "Collecting Plugins...");
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(fs::is_directory(output));
    EXPECT_EQ(Output(), c.expected);
  }
  // Relies on the last case being the one with the action plug-in, whose output is still there.
  EXPECT_EQ(ReadFile(output + "/crypto.key"), "key");
}

// Each case breaks one thing and expects the step to return false after a single line. Two cases
// name files that do exist, Crypto.lmd and crypto.key, but by a path that leaves the folder they
// must be in, and they fail like missing ones.
TEST_F(CollectTest, PluginFailuresLogTheirLinesAndStopTheStep) {
  const std::string objects = install / "Plugins/Objects";
  struct Case {
    const char* name;
    std::string dllFile, dependencies;
    std::vector<std::string> actionPlugins;
    // Puts an obstacle in the output: a folder with a file in it where the plug-in should go,
    // which a plain delete can't remove, or a file where the SLIDER folder should be.
    std::function<void()> prepare;
    std::string line;
    // Missing dependencies make the step fail without adding to the error count, so a caller has
    // to look at the return value and not just at the count.
    int counted;
  } cases[] = {
      {"a plug-in that was not installed",
       "Missing.kwo",
       "",
       {},
       nullptr,
       "ERROR: Could not load plugin file: \"" + objects + "/Missing.kwo\"",
       1},
      {"a name leading out of the plug-in folder",
       "..\\Actions\\Crypto.lmd",
       "",
       {},
       nullptr,
       "ERROR: Could not load plugin file: \"" + objects + "/../Actions/Crypto.lmd\"",
       1},
      {"a missing dependency",
       "Slider\\Slider.kwo",
       "readme.txt|gone.dat",
       {},
       nullptr,
       "Error: Plugin \"" + objects + "/Slider/Slider.kwo\" dependency file(s) not found.",
       0},
      {"a dependency outside the plug-in's folder",
       "Slider\\Slider.kwo",
       "..\\..\\Actions\\crypto.key",
       {},
       nullptr,
       "Error: Plugin \"" + objects + "/Slider/Slider.kwo\" dependency file(s) not found.",
       0},
      {"a target that cannot be deleted",
       "Slider\\Slider.kwo",
       "",
       {},
       [&] { WriteFile(output + "/SLIDER/SLIDER.KWO/keep", "x"); },
       "ERROR: Could not delete existing plugin file: \"" + output + "/SLIDER/SLIDER.KWO\"",
       1},
      {"a target folder that cannot be made",
       "Slider\\Slider.kwo",
       "",
       {},
       [&] { WriteFile(output + "/SLIDER", "a file"); },
       "ERROR: Could not copy plugin file: \"" + output + "/SLIDER/SLIDER.KWO\" Not a directory.",
       1},
      {"an action plug-in that is not installed",
       "",
       "",
       {"Xml.lmd"},
       nullptr,
       "ERROR: Action plugin is not installed: \"Xml.lmd\"",
       1},
      {"an action plug-in's missing dependency",
       "",
       "gone.key",
       {"Crypto.lmd"},
       nullptr,
       "Error: Plugin \"Crypto.lmd\" dependency file(s) not found.",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(output);
    doc->GetPage(0)->Objects.clear();
    if (!c.dllFile.empty()) AddPlugin(0, c.dllFile);
    slider->SetDependencies(c.dependencies);
    crypto->SetDependencies(c.dependencies);
    doc->m_projectInfo.ActionPlugins = c.actionPlugins;
    // Has to come after the output was removed, or the obstacle would go with it. An empty
    // function tests as false, so cases without one skip this.
    if (c.prepare) c.prepare();
    log.Clear();
    errors = 0;
    EXPECT_FALSE(doc->CollectObjectPlugins(log, &errors));
    // Lines are joined by "\r\n" with none after the last, and the heading is written before
    // anything can fail.
    EXPECT_EQ(log.GetText(), "Collecting Plugins...\r\n" + c.line);
    EXPECT_EQ(errors, c.counted);
  }
}

TEST_F(CollectTest, TransitionsAreCopiedOnceUnderTheirBareNames) {
  // Pages name a transition by its title, "Test Wipe", and not by its file, Wipe.tns.
  doc->GetPage(0)->TransitionEffect = "Test Wipe";
  doc->GetPage(1)->TransitionEffect = "Test Wipe";
  MakePages("C");
  doc->GetPage(2)->TransitionEffect = "test wipe";  // names compare with case: not installed
  wipe->SetDependencies("wipe.dat");
  // The unknown name on the third page is passed over and doesn't fail the step. Two pages with
  // the same effect give one copy, in upper case, while the dependency keeps its spelling.
  EXPECT_TRUE(doc->CollectTransitions(log, &errors));
  EXPECT_EQ(log.GetText(), "Collecting Page Transitions...");
  EXPECT_EQ(Output(), (std::vector<std::string>{"WIPE.TNS", "wipe.dat"}));

  log.Clear();
  wipe->SetDependencies("wipe.dat|gone.dat");
  EXPECT_FALSE(doc->CollectTransitions(log, &errors));
  EXPECT_EQ(log.GetText(), "Collecting Page Transitions...\r\nError: Plugin \"" +
                               (install / "Plugins/Transitions/Wipe.tns") +
                               "\" dependency file(s) not found.");
  // Unlike the object plug-ins, a transition's missing dependency is counted. The count isn't
  // reset in this test, so the 1 is the total of both runs.
  EXPECT_EQ(errors, 1);

  log.Clear();
  wipe->SetDependencies("");
  fs::remove(output + "/WIPE.TNS");
  // A folder that isn't empty takes the place of the file, so that deleting the old target fails.
  WriteFile(output + "/WIPE.TNS/keep", "x");
  EXPECT_FALSE(doc->CollectTransitions(log, &errors));
  EXPECT_EQ(log.GetText(),
            "Collecting Page Transitions...\r\nERROR: Could not delete existing transition "
            "file: \"" +
                output + "/WIPE.TNS\"");
  EXPECT_EQ(errors, 1);  // not counted
}

// Skin names are matched in any case and the copy keeps the file's own name, so "ROUND" gives
// vt_Round.png. Paragraphs look only among scroll-bar skins and videos among transport skins; a
// name not found there is skipped without an error.
TEST_F(CollectTest, SkinsOfParagraphsAndVideosAreCopiedOnce) {
  Add<CKivraParagraphObject>(0).SBSkin = "Blue";
  Add<CKivraParagraphObject>(1).SBSkin = "blue";
  Add<CKivraParagraphObject>(1).SBSkin = "Unregistered";
  Add<CKivraParagraphObject>(1).SBSkin = "Round";  // a transport skin, not a scroll-bar one
  Add<CKivraVideoObject>(1).SkinFile = "ROUND";
  Add<CKivraButtonObject>(0);
  EXPECT_TRUE(doc->CollectSkins(log));
  EXPECT_EQ(log.GetText(), "Collecting Skins...");
  EXPECT_EQ(Output(), (std::vector<std::string>{"sb_Blue.png", "vt_Round.png"}));
  EXPECT_EQ(ReadFile(output + "/sb_Blue.png"), "blue");

  log.Clear();
  // The second run finds sb_Blue.png already in place and replaces it without complaint, so the
  // one line logged is about the blocked transport skin.
  fs::remove(output + "/vt_Round.png");
  WriteFile(output + "/vt_Round.png/keep", "x");
  EXPECT_FALSE(doc->CollectSkins(log));
  EXPECT_EQ(log.GetText(), "Collecting Skins...\r\nERROR: Could not delete existing skin file: \"" +
                               output + "/vt_Round.png\"");
}

TEST_F(CollectTest, DependenciesLoadOnlyScannedLibraries) {
  const std::string sliderPath = install / "Plugins/Objects/Slider/Slider.kwo";
  slider->SetDependencies("readme.txt|data\\track.dat|readme.txt");
  // The list is added to, not replaced. The entry already there stays, and as it's a bare name it
  // doesn't count as a duplicate of the full path to the same file.
  std::vector<std::string> list{"readme.txt"};
  EXPECT_TRUE(doc->GetPluginDependencies("", sliderPath, &list));
  EXPECT_EQ(list,
            (std::vector<std::string>{"readme.txt", install / "Plugins/Objects/Slider/readme.txt",
                                      install / "Plugins/Objects/Slider/data/track.dat"}));
  list.clear();
  // With a base folder the results are relative to it, use backslashes and take the folder's
  // spelling from the scan, "Slider", though the path passed in has another case. With an empty
  // base they are full paths.
  EXPECT_TRUE(doc->GetPluginDependencies(install / "Plugins/Objects",
                                         install / "Plugins/objects/slider/SLIDER.KWO", &list));
  EXPECT_EQ(list, (std::vector<std::string>{"Slider\\readme.txt", "Slider\\data\\track.dat"}));
  // Without a list to fill the call fails, even for a plug-in that is installed.
  EXPECT_FALSE(doc->GetPluginDependencies("", sliderPath, nullptr));
  // A library without the export has none.
  list.clear();
  // True with an empty list means the plug-in needs nothing; false means it couldn't be asked.
  EXPECT_TRUE(doc->GetPluginDependencies("", install / "Plugins/Objects/Bare.kwo", &list));
  EXPECT_TRUE(list.empty());
  // An existing library that no scan listed is never loaded.
  InstallCopy("Elsewhere/Other.kwo", KW_TEST_PLUGIN);
  EXPECT_FALSE(doc->GetPluginDependencies("", install / "Elsewhere/Other.kwo", &list));
  // This one lies in the scanned folder but doesn't exist, so it fails as well.
  EXPECT_FALSE(doc->GetPluginDependencies("", install / "Plugins/Objects/Gone.kwo", &list));
}

// A dependency reached through a link is copied only when the link leads inside the plug-in
// folder; one that leads out is refused by its name and none of its bytes are copied.
TEST_F(CollectTest, DependencyLinksOutOfThePluginFolderAreNeverFollowed) {
  const std::string folder = install / "Plugins/Objects/Slider";
  const std::string outside = projects / "outside";
  WriteFile(outside + "/secret.txt", "SECRET");
  WriteFile(outside + "/folder/inner.txt", "SECRET");
  fs::create_symlink(outside + "/secret.txt", folder + "/secret.dat");
  fs::create_symlink(outside + "/folder", folder + "/ext");
  // The link exists but its target doesn't, which gives a different log line from a dependency
  // with no entry at all.
  fs::create_symlink("nothing.dat", folder + "/gone.dat");
  fs::create_symlink("data/track.dat", folder + "/alias.dat");
  struct Case {
    const char* name;
    // The second case reaches through a linked folder with another case and a backslash; the
    // message names the link itself, "Slider/ext", and not the file behind it.
    std::string dependency;
    bool copied;
    std::string line;
    // A link leading out counts as an error. A dangling one fails the step without being counted.
    int counted;
  } cases[] = {
      {"a file link out", "secret.dat", false,
       "ERROR: " + LinkOutOfFolderSentence("Slider/secret.dat", outside + "/secret.txt"), 1},
      {"a folder link out, named in another case", "EXT\\inner.txt", false,
       "ERROR: " + LinkOutOfFolderSentence("Slider/ext", outside + "/folder"), 1},
      {"a link that leads nowhere", "gone.dat", false,
       "ERROR: Could not locate plugin file: \"" + install / "Plugins/Objects/Slider/gone.dat\"",
       0},
      {"a link inside", "alias.dat", true, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(output);
    doc->GetPage(0)->Objects.clear();
    AddPlugin(0, "Slider\\Slider.kwo");
    slider->SetDependencies(c.dependency);
    log.Clear();
    errors = 0;
    // The step succeeds exactly when the dependency is copied, so one flag serves for both.
    EXPECT_EQ(doc->CollectObjectPlugins(log, &errors), c.copied);
    EXPECT_EQ(log.GetText(), "Collecting Plugins..." + (c.line.empty() ? "" : "\r\n" + c.line));
    EXPECT_EQ(errors, c.counted);
    // The plug-in itself may already be in the output when its dependency is refused, so the check
    // reads whatever is there instead of expecting an empty folder.
    for (const std::string& file : Output())
      EXPECT_NE(ReadFile(output + "/" + file), "SECRET") << file;
    if (c.copied) {
      // The copy has the link's name and the bytes of the file it leads to.
      EXPECT_EQ(ReadFile(output + "/SLIDER/alias.dat"), "track");
    }
  }
}

TEST_F(CollectTest, FontsComeFromTextObjectsAndPluginInstances) {
  KW_REQUIRE_DEJAVU();
  // Gives all objects the same face, so the entries differ only by weight, italic and character
  // set, and a font missed or added by mistake shows up in the list.
  const auto font = [](CQXFont& f, int weight, int italic, int charset) {
    f.FontName = "DejaVu Sans";
    f.Weight = weight;
    f.Italic = static_cast<uint8_t>(italic);
    f.CharacterSet = static_cast<uint8_t>(charset);
  };
  font(Add<CKivraButtonObject>(0).Font, 400, 0, 0);
  font(Add<CKivraTextObject>(0).Font, 700, 0, 0);
  font(Add<CKivraParagraphObject>(1).Font, 400, 1, 0);
  font(Add<CKivraEditFieldObject>(1).Font, 400, 0, 204);
  font(Add<CKivraComboBoxObject>(1).Font, 700, 1, 0);  // carries no font into the build
  // The first font is complete and is expected as "DejaVu Sans 700 1 204". The second has no face
  // name and must not appear.
  slider->SetFonts(
      "<PluginFonts><Font><FaceName>DejaVu Sans</FaceName><Weight>700</Weight>"
      "<Italic>true</Italic><CharSet>204</CharSet></Font>"
      "<Font><Weight>800</Weight></Font></PluginFonts>");
  // A plug-in's fonts come from its running instance, so one has to be created. Missing.kwo has
  // none, and must add nothing and bring up no message.
  ASSERT_TRUE(AddPlugin(1, "Slider\\Slider.kwo").CreatePluginInstance());
  AddPlugin(1, "Missing.kwo");

  CEmbeddedFontList fonts;
  doc->CollectPluginFonts(&fonts);
  // A null list is accepted and does nothing.
  doc->CollectPluginFonts(nullptr);
  std::vector<std::string> found;
  // Joins face, weight, italic and character set into one string per font, so a mismatch can be
  // read in the failure output. The expected order is by page, then by object on the page.
  for (const auto& f : fonts.GetFonts())
    found.push_back(f->FaceName + " " + std::to_string(f->Weight) + " " +
                    std::to_string(f->Italic) + " " + std::to_string(f->CharacterSet));
  EXPECT_EQ(found, (std::vector<std::string>{"DejaVu Sans 400 0 0", "DejaVu Sans 700 0 0",
                                             "DejaVu Sans 400 1 0", "DejaVu Sans 400 0 204",
                                             "DejaVu Sans 700 1 204"}));
  EXPECT_TRUE(prompt.messages.empty());
}

using CollectWithoutProjectTest = DesignDocTest;

// The document here was never saved, so there is no output folder. Collecting object plug-ins
// counts that as an error even with no plug-in on the page, while the other two steps succeed
// because they have nothing to copy.
TEST_F(CollectWithoutProjectTest, NothingIsWrittenOutsideAProject) {
  MakePages("A");
  CStringBuildLog log;
  int errors = 0;
  EXPECT_EQ(doc->GetOutputPluginFolder(), "");
  EXPECT_FALSE(doc->CollectObjectPlugins(log, &errors));
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(doc->CollectTransitions(log, &errors));
  EXPECT_TRUE(doc->CollectSkins(log));
  // This is the path that would result from adding the output folder's tail to an empty project
  // folder.
  EXPECT_FALSE(fs::exists("/Kivra/Plugins"));
}

TEST(SkinSetList, ScansPrefixedPicturesBelowTheFolder) {
  TempFolder folder;
  // Covers prefix and extension in capitals, another prefix, another extension, a name that is
  // only the prefix, and files at two depths.
  for (const char* name : {"sb_Blue.png", "SB_Red.PNG", "vt_Round.png", "sb_Blue.jpg", "sb_.png",
                           "nested/deeper/sb_Green.png", "nested/sb_Aqua.png"})
    WriteFile(folder / name, "x");
  CSkinSetList list;
  // The trailing slash is dropped from the folder that the list reports.
  list.Scan(folder.Path() + "/", "sb_");
  EXPECT_EQ(list.GetFolder(), folder.Path());
  EXPECT_EQ(list.GetPrefix(), "sb_");
  // The old content has to go, as GetSkinNames replaces the vector and doesn't append.
  std::vector<std::string> names{"stale"};
  list.GetSkinNames(&names);
  // Files of a folder come before those of its subfolders, sorted by byte value, so "SB_Red.PNG"
  // leads and "sb_.png" precedes "sb_Blue.png". With nothing left after the prefix, "sb_.png"
  // keeps its whole stem as its name.
  EXPECT_EQ(names, (std::vector<std::string>{"Red", "sb_", "Blue", "Aqua", "Green"}));
  list.GetSkinNames(nullptr);
  EXPECT_EQ(list.GetSkinFile("blue"), folder / "sb_Blue.png");
  EXPECT_EQ(list.GetSkinFile("GREEN"), folder / "nested/deeper/sb_Green.png");
  // vt_Round.png has another prefix and was never listed; an unknown name gives an empty path.
  EXPECT_EQ(list.GetSkinFile("Round"), "");

  // A failed scan empties the list, folder and prefix included, so no skins of the previous folder
  // remain.
  list.Scan(folder / "missing", "vt_");
  EXPECT_EQ(list.GetSkins().size(), 0u);
  EXPECT_EQ(list.GetFolder(), "");
  EXPECT_EQ(list.GetPrefix(), "");
}

TEST_F(CollectTest, TheDocumentListsBothSkinFoldersWhenBuilt) {
  std::vector<std::string> names;
  doc->m_scrollbarSkins.GetSkinNames(&names);
  EXPECT_EQ(names, (std::vector<std::string>{"Blue", "Green"}));
  // The vector still holds the scroll-bar names and is replaced by this call.
  doc->m_transportSkins.GetSkinNames(&names);
  EXPECT_EQ(names, (std::vector<std::string>{"Round"}));
  ASSERT_EQ(doc->m_actionPlugins.GetCount(), 1u);
  EXPECT_EQ(doc->m_actionPlugins.GetAt(0).RelativePath, "Crypto.lmd");
  // The path leads back to the very file that is listed, but entries are found by their path
  // relative to the scanned folder and not by the file they reach.
  EXPECT_EQ(doc->m_actionPlugins.FindByPath("..\\Actions\\Crypto.lmd"), nullptr);
}

}  // namespace
}  // namespace kwtest
