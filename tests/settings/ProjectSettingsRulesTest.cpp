// The settings sheets' rules without windows: presets, window styles and the mask reload, the
// version fields, the startup movie's checks, the music list's rows and the dependency entries.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "builder/MissingTech.h"
#include "document/KivraProjectInfo.h"
#include "platform/zip/Zip.h"
#include "settings/project/ProjectSettingsRules.h"
#include "tests/common/TempConfigHome.h"

namespace fs = std::filesystem;

namespace {

// A preset matches on the exact width and height in that order: 630 x 405 is a preset, while 405 x
// 630 is custom. The match is an index into the preset table, and the custom entry serves as the
// result for sizes that fit none.
TEST(WindowPresets, SizesSelectTheirPresetAndOthersAreCustom) {
  const struct {
    int width, height;
    const char* expected;
  } cases[] = {
      {630, 405, "Medium (with Menu Bar)"}, {630, 425, "Medium"},  {640, 480, "Custom"},
      {320, 180, "Tiny (with Menu Bar)"},   {1270, 949, "Huge (with Menu Bar)"},
      {405, 630, "Custom"},                 {0, 0, "Custom"},      {1014, 713, "Extra Large"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(kWindowPresets[size_t(MatchWindowPreset(c.width, c.height))].text, c.expected)
        << c.width << " x " << c.height;
  // Each "(with Menu Bar)" entry is the one before it, 20 pixels lower.
  for (size_t i = 1; i < kCustomWindowPreset; i += 2) {
    // The menu bar variants sit at the odd indexes, each after its plain size, as with 630 x 425
    // and 630 x 405. The loop stops before the custom entry. A preset inserted without its partner
    // would break this pairing.
    EXPECT_EQ(kWindowPresets[i].width, kWindowPresets[i - 1].width);
    EXPECT_EQ(kWindowPresets[i].height, kWindowPresets[i - 1].height - 20);
  }
}

// Styles 0 and 1 can be resizable, the others force the option to 0. The author's choice waits in
// the separate variable and returns with a style that allows it. In the steps, 3 and 2 give 0,
// style 0 brings back 1, style 4 gives 0 again and style 1 restores it.
TEST(WindowStyles, ResizableIsKeptAsideWhileTheStyleCannotHaveIt) {
  SProjectWindowValues v;
  v.windowStyle = 0;
  v.resizable = 1;
  int kept = 1;
  const struct {
    int style;
    int resizable;
  } steps[] = {{3, 0}, {2, 0}, {0, 1}, {4, 0}, {1, 1}};
  for (const auto& s : steps) {
    // The old style is saved before it is overwritten, because the rule depends on both. Going
    // from 3 to 2 must not store the forced 0 as the author's choice, or the next step to style 0
    // could not bring back 1.
    const int previous = v.windowStyle;
    v.windowStyle = s.style;
    ApplyWindowStyle(previous, v, kept);
    EXPECT_EQ(v.resizable, s.resizable) << "style " << s.style;
  }
  // Unticked at a resizable style, the option stays off after a round trip.
  v.resizable = 0;
  // The walk starts at style 1 with the option off while the kept value is still 1 from before.
  // Leaving style 1 must therefore replace the kept value with 0, or the return to style 0 would
  // tick the option again.
  for (int style : {3, 0}) {
    const int previous = v.windowStyle;
    v.windowStyle = style;
    ApplyWindowStyle(previous, v, kept);
  }
  EXPECT_EQ(v.resizable, 0);

  const struct {
    int style;
    bool mask, fill, resizable;
  } enabling[] = {{0, false, false, true}, {1, false, false, true}, {2, false, false, false},
                  {3, false, true, false}, {4, true, false, false}};
  for (const auto& e : enabling) {
    const SWindowStyleEnabling got = WindowStyleEnabling(e.style);
    EXPECT_EQ(got.mask, e.mask) << e.style;
    EXPECT_EQ(got.fillColour, e.fill) << e.style;
    EXPECT_EQ(got.resizable, e.resizable) << e.style;
  }
}

// Style 4 is the masked one. Entering it, or changing size, mask path or fitting while in it, asks
// for a reload. Leaving it does not, nor does a change at another style. Paths are compared with
// case, so "kivra" instead of "Kivra" counts as a new mask.
TEST(WindowStyles, MaskIsReloadedOnlyWhenTheMaskedWindowChanges) {
  struct SCase {
    const char* what;
    int oldStyle, newStyle;
    void (*change)(SProjectWindowValues&);
    bool reload;
  } cases[] = {
      {"title only", 4, 4, [](SProjectWindowValues& v) { v.title = "New"; }, false},
      {"style 2 to 4", 2, 4, [](SProjectWindowValues&) {}, true},
      {"style 4 to 2", 4, 2, [](SProjectWindowValues&) {}, false},
      {"masked window wider", 4, 4, [](SProjectWindowValues& v) { v.width += 1; }, true},
      {"masked window lower", 4, 4, [](SProjectWindowValues& v) { v.height -= 1; }, true},
      {"other style resized", 0, 0, [](SProjectWindowValues& v) { v.width = 800; }, false},
      {"mask path case", 4, 4, [](SProjectWindowValues& v) { v.maskImage = "kivra\\m.png"; }, true},
      {"fit switched", 4, 4, [](SProjectWindowValues& v) { v.fitMask = !v.fitMask; }, true},
      {"mask path at style 0", 0, 0, [](SProjectWindowValues& v) { v.maskImage = "x.png"; }, false},
  };
  for (const SCase& c : cases) {
    CKivraProjectInfo info;
    info.WindowStyle = c.oldStyle;
    info.TransparentImage = "Kivra\\m.png";
    // The values start as a copy of the stored ones, so the style and the single change of the
    // case are the sole differences the store can react to.
    SProjectWindowValues v = WindowValuesOf(info);
    v.windowStyle = c.newStyle;
    c.change(v);
    EXPECT_EQ(StoreWindowValues(v, info), c.reload) << c.what;
    // The values must be stored in full whether or not a reload is asked for.
    EXPECT_EQ(WindowValuesOf(info), v) << c.what;
  }
}

// Spaces around a number are accepted, but trailing letters, empty text and numbers too long for
// an integer are refused. Both limits belong to the range: 0 and 65535 pass, -1 and 65536 do not.
TEST(FieldNumbers, RangeAndFormAreChecked) {
  const struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {{"65535", true, 65535}, {"65536", false, 0}, {"0", true, 0},  {"-1", false, 0},
               {" 12 ", true, 12},     {"12x", false, 0},   {"", false, 0},  {"abc", false, 0},
               {"99999999999999999999", false, 0}};
  for (const auto& c : cases) {
    // The starting value of -7 lies outside the range, so a parse that reports success without
    // storing its result would be noticed. After a refusal the value is left unchecked.
    int value = -7;
    EXPECT_EQ(ParseFieldInt(c.text, 0, kMaxVersionPart, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  EXPECT_EQ(FieldRangeMessage(10, 3000), "Please enter an integer between 10 and 3000.");
}

// The version values cover part of the resource record. Storing them must write just that part,
// since the comments and the icon share the record and would be lost if it were rebuilt from the
// values.
TEST(VersionValues, StoringLeavesTheCommentsAndTheIcon) {
  CEXEResourceInfo info;
  info.Comments = "kept";
  info.ReplaceIcon = 1;
  info.IconFilename = "a.ico";
  SVersionValues v = VersionValuesOf(info);
  v.replace = 1;
  // The last part is the highest one allowed, and all four must arrive in the same order.
  v.productVer = {6, 0, 1, 65535};
  v.fileVer = {1, 2, 3, 4};
  v.company = "Corvana";
  v.specialBuild = "special";
  StoreVersionValues(v, info);
  EXPECT_EQ(info.Comments, "kept");
  EXPECT_EQ(info.ReplaceIcon, 1u);
  EXPECT_EQ(info.IconFilename, "a.ico");
  EXPECT_EQ(info.ReplaceVersionInfo, 1u);
  EXPECT_EQ(info.ProductVer, (std::array<int32_t, 4>{6, 0, 1, 65535}));
  EXPECT_EQ(info.FileVer, (std::array<int32_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(VersionValuesOf(info), v);
}

// ApplyIntroRules both corrects the values and returns which controls are enabled, so each step
// checks the two sides. A title bar needs a border: the border goes from 0 to 1 and its control is
// locked while the title bar is on.
TEST(IntroVideoRules, TitleBarForcesTheBorderAndModesEnableTheirSizes) {
  SIntroVideoValues v;
  v.play = 1;
  v.titleBar = 1;
  v.border = 0;
  v.movieSizeMode = 4;
  v.windowMode = 2;
  SIntroEnabling e = ApplyIntroRules(v);
  EXPECT_EQ(v.border, 1);
  EXPECT_FALSE(e.border);
  EXPECT_TRUE(e.titleText && e.movieSize && e.windowSize && e.all);

  v.titleBar = 0;
  // Without the title bar the border is a free choice again, so the 0 must survive. The changed
  // modes switch off both groups of size fields.
  v.border = 0;
  v.movieSizeMode = 0;
  v.windowMode = 1;
  e = ApplyIntroRules(v);
  EXPECT_EQ(v.border, 0);
  EXPECT_TRUE(e.border);
  EXPECT_FALSE(e.titleText || e.movieSize || e.windowSize);

  v.play = 0;
  // The title bar is on again to show that a movie that is not played disables everything,
  // whatever the other values say.
  v.titleBar = 1;
  e = ApplyIntroRules(v);
  EXPECT_FALSE(e.all || e.border || e.titleText || e.movieSize || e.windowSize);
}

class IntroMovieFiles : public kwtest::TempConfigHome {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (fs::path(Dir()) / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

// The header text is built with its explicit length of 21 because it contains zero bytes, the
// first of which would otherwise end it.
TEST_F(IntroMovieFiles, TheMovieTypeMustAgreeWithTheFile) {
  // An uncompressed movie header: signature, version 6, length, a frame rectangle.
  std::string swf("FWS\x06\x20\0\0\0\x78\0\x05\x5F\0\0\x0F\xA0\0\0\x18\x01\0", 21);
  const std::string flash = Write("intro.swf", swf);
  const std::string video = Write("intro.avi", "RIFF\x10\0\0\0AVI LIST");
  const std::string missing = (fs::path(Dir()) / "gone.swf").string();
  // The first string is the path stored in the project, the second the real file on disk. A
  // missing file named .swf is refused as type 1, so the name alone does not make it Flash, yet it
  // passes as type 0. With play at 0 neither an empty name nor a wrong type matters.
  const struct {
    int play, type;
    std::string file, path;
    const char* message;
  } cases[] = {
      {1, 1, "Kivra\\Videos\\intro.avi", video, "The selected intro video file is not a Flash file"},
      {1, 0, "Kivra\\Videos\\intro.avi", video, ""},
      {1, 0, "Kivra\\Flash\\intro.swf", flash, "The selected intro video file is a Flash file"},
      {1, 1, "Kivra\\Flash\\intro.swf", flash, ""},
      {1, 1, "Kivra\\Flash\\gone.swf", missing, "The selected intro video file is not a Flash file"},
      {1, 0, "Kivra\\Flash\\gone.swf", missing, ""},
      {1, 0, "", "", "Please specify an intro video"},
      {0, 1, "", "", ""},
      {0, 1, "Kivra\\Videos\\intro.avi", video, ""},
  };
  for (const auto& c : cases) {
    SIntroVideoValues v;
    v.play = c.play;
    v.movieType = c.type;
    v.movieFile = c.file;
    EXPECT_EQ(CheckIntroMovie(v, c.path), c.message) << c.file << " as type " << c.type;
  }
}

// Removing needs at least one selected row, while playing and moving need exactly one. A single
// row moves up unless it is the first and down unless it is the last, so the sole row of a list
// can do neither. Stop follows play, and adding is possible in all these cases.
TEST(MusicList, ButtonsFollowTheSelection) {
  const struct {
    int rows;
    std::vector<int> selected;
    bool remove, play, up, down;
  } cases[] = {
      {0, {}, false, false, false, false}, {1, {0}, true, true, false, false},
      {3, {0}, true, true, false, true},   {3, {2}, true, true, true, false},
      {3, {1}, true, true, true, true},    {3, {0, 1}, true, false, false, false},
      {3, {}, false, false, false, false},
  };
  for (const auto& c : cases) {
    const SMusicButtons b = MusicButtonsFor(c.rows, c.selected);
    const std::string what = std::to_string(c.rows) + " rows, " +
                             std::to_string(c.selected.size()) + " selected";
    EXPECT_TRUE(b.add) << what;
    EXPECT_EQ(b.remove, c.remove) << what;
    EXPECT_EQ(b.play, c.play) << what;
    EXPECT_EQ(b.stop, c.play) << what;
    EXPECT_EQ(b.up, c.up) << what;
    EXPECT_EQ(b.down, c.down) << what;
  }
  // A length of 0 stands for one that is not known. Other lengths are divided by 1000 and shown
  // with two decimals, so 61234 becomes 61.23.
  EXPECT_EQ(MusicLengthText(0), "Unknown");
  EXPECT_EQ(MusicLengthText(61234), "61.23 sec");
}

// Rows dragged down land after the drop row and rows dragged up land before it: row 0 dropped on 2
// gives 1203, row 3 dropped on 1 gives 0312. Several rows stay together in their old order, so 0
// and 2 dropped on 4 give 13402. A drop at -1 moves them to the end.
TEST(MusicList, DraggedRowsLandAroundTheDropRow) {
  const struct {
    int count;
    std::vector<int> selected;
    int drop;
    std::string order;
    std::vector<int> movedTo;
  } cases[] = {
      {4, {0}, 2, "1203", {2}},      {4, {3}, 1, "0312", {1}},
      {5, {0, 2}, 4, "13402", {3, 4}}, {4, {1}, -1, "0231", {3}},
      {4, {0, 1}, -1, "2301", {2, 3}}, {4, {2, 3}, 0, "2301", {0, 1}},
      {4, {}, 2, "0123", {}},
  };
  for (const auto& c : cases) {
    std::vector<SMusicRow> rows;
    // Each row is named after its starting index, so the joined names show the new order as a
    // permutation.
    for (int i = 0; i < c.count; ++i) rows.push_back({std::to_string(i), "Unknown"});
    // Receives the new indexes of the dragged rows, such as 3 and 4 for the order 13402.
    std::vector<int> moved;
    const std::vector<SMusicRow> out = DragMoveRows(rows, c.selected, c.drop, &moved);
    std::string order;
    for (const SMusicRow& r : out) order += r.track;
    EXPECT_EQ(order, c.order) << "drop on " << c.drop;
    EXPECT_EQ(moved, c.movedTo) << "drop on " << c.drop;
  }
}

// Detector modules made by the test: a zip with "_config.xml", a script and a picture.
class DependencyEntries : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    folder = fs::path(Dir()) / "Detect";
    fs::create_directories(folder);
  }
  // Builds the texts from the name, so "Alpha" gives "Needs Alpha" and "bHasAlpha", and a test can
  // tell which module a value came from. The name goes into the XML unescaped and must hold no
  // markup characters.
  void MakeModule(const std::string& file, const std::string& name, const std::string& minVer) {
    const std::string config = "<MissingTechConfig><Name>" + name +
                               "</Name><ScriptFile>d.lua</ScriptFile><ScriptFcn>Detect</ScriptFcn>"
                               "<Image>d.png</Image><DefMinVer>" + minVer +
                               "</DefMinVer><DefMessage>Needs " + name +
                               "</DefMessage><DefLink>http://example.com/" + name +
                               "</DefLink><DefVar>bHas" + name +
                               "</DefVar><Info><Author>A " + name + "</Author></Info>"
                               "</MissingTechConfig>";
    platform::zip::Writer w;
    ASSERT_EQ(w.Open((folder / file).string()), platform::zip::kOk);
    // The first pair spells out its type, from which the list's type is deduced. The others can
    // then be plain braces.
    for (const auto& [member, data] : {std::pair<std::string, std::string>{"_config.xml", config},
                                       {"d.lua", "function Detect() return true end"},
                                       {"d.png", "png"}})
      ASSERT_EQ(w.AddBuffer(member, data.data(), data.size(), 5, ""), platform::zip::kOk);
    ASSERT_EQ(w.Commit(), platform::zip::kOk);
  }
  // The message and the required flag differ from what a module supplies, which shows whether the
  // project's values or the defaults won.
  static std::unique_ptr<CMissingTechnologyItem> Item(const std::string& file,
                                                      const std::string& tech,
                                                      const std::string& minVer) {
    auto item = std::make_unique<CMissingTechnologyItem>();
    item->FileName = file;
    item->TechName = tech;
    item->MinVer = minVer;
    item->Message = "own message";
    item->Required = 1;
    return item;
  }
  std::vector<std::string> Texts(const CDependencyEntries& entries) const {
    std::vector<std::string> texts;
    for (const SDependencyEntry& e : entries.Entries())
      texts.push_back(CDependencyEntries::EntryText(e.item) + (e.ticked ? " [x]" : ""));
    return texts;
  }

  fs::path folder;
};

// Modules and project items are matched by file name without regard to case, so "GAMMA.DET" finds
// gamma.det. A match is ticked and keeps the project's name, version and message. The entries are
// listed by name, not in the order of the project or of creation.
TEST_F(DependencyEntries, ProjectValuesWinAndMissingModulesAreKept) {
  MakeModule("beta.det", "Beta", "1.0");
  MakeModule("alpha.det", "Alpha", "2.0");
  MakeModule("gamma.det", "Gamma", "3.0");
  CDetectorModuleList modules;
  ASSERT_TRUE(modules.ScanDetectorModules(folder.string()));
  ASSERT_EQ(modules.GetModules().size(), 3u);
  CMissingTechnologyList required;
  required.push_back(Item("GAMMA.DET", "Gamma Player", "3.5"));
  required.push_back(Item("Flash.det", "Flash", "8"));  // not installed here
  required.push_back(Item("beta.det", "Beta", "1.0"));

  CDependencyEntries entries;
  entries.Fill(modules, required);
  EXPECT_EQ(Texts(entries), (std::vector<std::string>{"Alpha (2.0+)", "Beta (1.0+) [x]",
                                                      "Gamma Player (3.5+) [x]"}));
  // The project does not require Alpha, so its entry is filled from the module's defaults and
  // starts unticked.
  const CMissingTechnologyItem& alpha = entries.Entry(0).item;
  EXPECT_EQ(alpha.FileName, "alpha.det");
  EXPECT_EQ(alpha.Message, "Needs Alpha");
  EXPECT_EQ(alpha.Link, "http://example.com/Alpha");
  EXPECT_EQ(alpha.Variable, "bHasAlpha");
  EXPECT_EQ(alpha.Required, 0);
  EXPECT_EQ(entries.Entry(2).item.Message, "own message");
  // The module's own data stays reachable beside the project's values, here for the author.
  EXPECT_EQ(entries.Entry(2).module->Author, "A Gamma");

  // Ticked entries go back in the list's order, the uninstalled technology after them.
  entries.Entry(0).ticked = true;
  entries.Entry(1).ticked = false;
  CMissingTechnologyList out;
  entries.WriteBack(out);
  std::vector<std::string> names;
  for (const auto& item : out) names.push_back(item->FileName + "=" + item->TechName);
  // Unticked Beta is gone, and Gamma keeps the project's spelling of the file name. Flash had no
  // entry to tick or untick, so it must survive the write with its own values.
  EXPECT_EQ(names, (std::vector<std::string>{"alpha.det=Alpha", "GAMMA.DET=Gamma Player",
                                             "Flash.det=Flash"}));
  EXPECT_EQ(out[2]->MinVer, "8");
  EXPECT_EQ(out[2]->Required, 1);
}

// Refresh returns the entry's index after the rename. "Zulu" stays at 0 although it now sorts
// behind the others. "Able", renamed at the last index, is sorted in again and lands at 0, which
// pushes "Zulu" to 1 and "Beta" to 2.
TEST_F(DependencyEntries, ARenamedEntryMovesOnlyWhenItIsTheLast) {
  MakeModule("a.det", "Alpha", "1");
  MakeModule("b.det", "Beta", "1");
  MakeModule("c.det", "Gamma", "1");
  CDetectorModuleList modules;
  ASSERT_TRUE(modules.ScanDetectorModules(folder.string()));
  CDependencyEntries entries;
  entries.Fill(modules, {});
  entries.Entry(0).item.TechName = "Zulu";
  EXPECT_EQ(entries.Refresh(0), 0);
  entries.Entry(2).item.TechName = "Able";
  EXPECT_EQ(entries.Refresh(2), 0);
  EXPECT_EQ(Texts(entries), (std::vector<std::string>{"Able (1+)", "Zulu (1+)", "Beta (1+)"}));
}

TEST_F(DependencyEntries, NoModulesGiveNoEntries) {
  CDetectorModuleList modules;
  // The scanned folder does not exist. The result is not checked, because the test needs just the
  // empty module list.
  modules.ScanDetectorModules((folder / "none").string());
  CMissingTechnologyList required;
  required.push_back(Item("x.det", "X", "1"));
  CDependencyEntries entries;
  entries.Fill(modules, required);
  EXPECT_EQ(entries.Count(), 0);
  CMissingTechnologyList out;
  // With no entries at all, the write must still hand back the project's requirement, or opening
  // the sheet on a machine without modules would erase it.
  entries.WriteBack(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]->FileName, "x.det");
}

}  // namespace
