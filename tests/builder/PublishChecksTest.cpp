// The wizard's rules without a window (navigation, names, folders, sizes, speeds) and the
// burn progress sink driven by writer events as a disc write sends them.
#include <filesystem>

#include <gtest/gtest.h>

#include "builder/BurnProgressSink.h"
#include "builder/PublishChecks.h"
#include "builder/PublishEngine.h"
#include "builder/PublishWizard.h"
#include "document/DocEditorHooks.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace kwtest {
namespace {

// NextPageForChoice takes the choice, a ready flag and a number of drives, and gives the next
// page, or -1 when there is none. Choice 0 needs the flag and a drive, so {0, true, 0} and {0,
// false, 1} both give -1; choices 1 and 2 go on with neither; choice 3 needs the flag alone. A
// choice outside the list, such as -1 or 7, gives -1 even when the flag is set.
TEST(PublishChecks, NextPageOfTheChoicePage) {
  const struct {
    int choice;
    bool ready;
    int drives;
    int next;
  } cases[] = {
      {0, true, 1, kPageCd},        {0, true, 0, -1},      {0, false, 1, -1},
      {1, false, 0, kPageFolder},   {2, false, 0, kPageCompressedExe},
      {3, true, 0, kPageIso},       {3, false, 0, -1},     {4, true, 0, kPageDuplication},
      {-1, true, 1, -1},            {7, true, 1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    EXPECT_EQ(NextPageForChoice({c.choice, c.ready, c.drives}), c.next);
  }
  // A value that is no page of the wizard, such as 999, must map to -1, so that it cannot pass for
  // a valid index.
  EXPECT_EQ(PublishPageIndex(kPageFinished), 7);
  EXPECT_EQ(PublishPageIndex(kPageDuplication), 5);
  EXPECT_EQ(PublishPageIndex(999), -1);
}

// The autorun flag adds the rule against spaces, and the backslash flag decides whether a
// backslash counts as a forbidden character. "a\b.exe" is therefore refused with the flag set and
// accepted without it, while "|" is refused either way. An empty error string means the name is
// accepted.
TEST(PublishChecks, ExecutableNames) {
  const std::string bad = "The executable filename cannot contain the following characters:\r\n \\ : * / ? \" < > |";
  const std::string spaces = "The executable filename cannot contain spaces when 'Enable Kivra Feature' is selected.";
  const struct {
    const char* name;
    bool autorun, backslash;
    std::string error;
  } cases[] = {
      {"", true, true, "The executable filename cannot be empty."},
      {"menu.exe", true, true, ""},
      {"my menu.exe", true, true, spaces},
      {"my menu.exe", false, true, ""},
      {"a:b.exe", false, true, bad},
      {"a\\b.exe", false, true, bad},
      {"a\\b.exe", false, false, ""},
      {"a|b.exe", false, false, bad},
      {"a?.exe", true, true, bad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckExecutableName(c.name, c.autorun, c.backslash), c.error);
  }
}

// The folderPage flag changes two things: the wording for a path that is a file, and whether a
// folder with content leads to a question. "full" is accepted in both modes, but sets askNotEmpty
// and the question text only with the flag set.
TEST(PublishChecks, OutputFolders) {
  TempFolder temp;
  WriteFile(temp / "file", "x");
  WriteFile(temp / "full/a.txt", "x");
  // An existing but empty folder must pass without a question, which sets it apart from "full"
  // with its one file.
  fs::create_directories(temp / "empty");
  const struct {
    std::string folder;
    bool folderPage;
    bool ok, ask;
    std::string message;
  } cases[] = {
      {"/", true, false, false, "The root of the C: drive cannot be used as the Output Folder."},
      {"//", true, false, false, "The root of the C: drive cannot be used as the Output Folder."},
      {"", true, false, false, "The output folder cannot be empty."},
      {temp / "file", true, false, false, "The output folder is a file, not a folder."},
      {temp / "file", false, false, false, "The output folder specified is a file, not a folder."},
      {temp / "empty\\\\", true, true, false, ""},
      {temp / "full", true, true, true, "The output folder is not empty.\r\nWould you like to continue?"},
      {temp / "full", false, true, false, ""},
      {temp / "new/deeper", true, true, false, ""},
      {temp / "file/below", true, false, false, "The output folder could not be created."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const SFolderCheck r = CheckOutputFolder(c.folder, c.folderPage);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.askNotEmpty, c.ask);
    EXPECT_EQ(r.message, c.message);
  }
  // The check creates the folder itself, with its missing parents, so after the loop "new/deeper"
  // is on the disk. "file/below" fails for that reason: its parent is a file.
  EXPECT_TRUE(fs::is_directory(temp / "new/deeper"));
}

// The flag for a DVD silences the CD warnings, so 700 MB gives a text for a CD and none for a DVD.
// Between 703.05 and 710 the CD text turns from "may not fit" to "will not fit". At 4700 the size
// is shown rounded in GB, as 5, and the DVD wording is used whatever the flag says.
TEST(PublishChecks, ProjectSizeWarnings) {
  const struct {
    double mb;
    bool dvd;
    const char* start;
  } cases[] = {
      {649.9, false, ""},
      {700, false, "Please note that your project is 700 MB in size. It may not fit on a standard 650 MB CD."},
      {703.05, false, "Please note that your project is 703 MB in size. It may not fit"},
      {710, false, "Please note that your project is 710 MB in size. It will not fit on a standard CD."},
      {700, true, ""},
      {4700, true, "Please note that your project is 5 GB in size. It may not fit on standard"},
      {4700, false, "Please note that your project is 5 GB in size. It may not fit on standard"},
      {5000, true, "Please note that your project is 5 GB in size. It will not fit on standard"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mb);
    const std::string text = ProjectSizeWarning(c.mb, c.dvd);
    if (!*c.start) {
      EXPECT_EQ(text, "");
    } else {
      // rfind with position 0 matches only at the start of the text, so a case may give just the
      // opening words of a longer warning.
      EXPECT_EQ(text.rfind(c.start, 0), 0u) << text;
    }
  }
}

TEST(PublishChecks, WriteSpeeds) {
  using List = std::vector<std::pair<std::string, int>>;
  // The top speed is the whole number of times the base rate fits in the highest rate: 7056 / 176
  // gives 40. From there the list goes down in steps of four to 4x, then 2x and 1x.
  EXPECT_EQ(WriteSpeedList(7056, 176),
            (List{{"40x", 40}, {"36x", 36}, {"32x", 32}, {"28x", 28}, {"24x", 24}, {"20x", 20},
                  {"16x", 16}, {"12x", 12}, {"8x", 8}, {"4x", 4}, {"2x", 2}, {"1x", 1}}));
  // 880 / 176 is 5, and one step of four leads straight to 1x, so 4x and 2x do not appear.
  EXPECT_EQ(WriteSpeedList(880, 176), (List{{"5x", 5}, {"1x", 1}}));
  EXPECT_EQ(WriteSpeedList(1380, 1380), (List{{"1x", 1}}));
  // A highest rate of 0, or one below the base rate as in 100 / 176, leaves no whole multiple; the
  // list then holds the single entry "Default" with value 0 instead of being empty.
  EXPECT_EQ(WriteSpeedList(0, 176), (List{{"Default", 0}}));
  EXPECT_EQ(WriteSpeedList(100, 176), (List{{"Default", 0}}));
  const struct {
    int preference;
    long highest, expected;
  } speeds[] = {{4, 7056, 704}, {4, 528, 528}, {-2, 7056, 7056}, {-1, 7056, -1}, {0, 7056, 176}};
  // A positive preference is multiplied by the base rate and capped at the highest: 4 * 176 is
  // 704, but with 528 as the highest the result is 528. Preference 0 gives the base rate of 176,
  // -2 the highest rate, and -1 passes through as -1.
  for (const auto& s : speeds) {
    SCOPED_TRACE(s.preference);
    EXPECT_EQ(ChooseWriteSpeed(s.preference, s.highest, 176), s.expected);
  }
}

// The names come from the project file without its extension, and fall back to fixed ones when the
// project has no path yet. The documents folder may end in a slash or not; the result has one
// separator there, and the output folder itself ends in a slash.
TEST(PublishChecks, DefaultLocations) {
  EXPECT_EQ(DefaultOutputFolder("/home/a/Documents/", "/p/Show/Show.kw6"), "/home/a/Documents/Show/");
  EXPECT_EQ(DefaultOutputFolder("/home/a/Documents", ""), "/home/a/Documents/MyFolder/");
  EXPECT_EQ(DefaultIsoImage("/d", "/p/Show.kw6"), "/d/Show.iso");
  EXPECT_EQ(DefaultIsoImage("/d", ""), "/d/ISOImage.iso");
  EXPECT_EQ(DefaultCompressedExe("/d", ""), "/d/CompressedExecutable.exe");
}

// The sink on an engine over a recording view; no document work is done.
class BurnSinkTest : public DesignDocTest {
 protected:
  class CView : public IPublishView {
   public:
    void SetProgressRange(int max) override { range = max; }
    void SetProgressPos(int p) override { pos = p; }
    void SetStatusText(const std::string& t) override { status = t; }
    void SetBlocksText(const std::string& t) override { blocks = t; }
    void SetTrackText(const std::string& t) override { track = t; }
    void ShowFinishPage() override { ++finishes; }
    std::string status, blocks, track;
    // The position starts at -1, a value no progress event gives, so a test can tell an untouched
    // bar from one set to 0.
    int range = 0, pos = -1, finishes = 0;
  };
  void SetUp() override {
    DesignDocTest::SetUp();
    engine = std::make_unique<CPublishEngine>(*doc, view);
    // These tests send events without a real run, so the flag is raised by hand; the end of a burn
    // puts it back to 0.
    engine->m_bRunning = 1;
  }
  CView view;
  std::unique_ptr<CPublishEngine> engine;
};

TEST_F(BurnSinkTest, TrackProgressAndTheEndOfAWrite) {
  CBurnProgressSink& sink = engine->Sink();
  engine->m_nSpeedMultiple = 8;
  // A progress event before any track start leaves the bar alone.
  sink.OnTrackProgress(1, 100, 5000);
  EXPECT_EQ(view.pos, -1);
  // Zero blocks written marks the start of a track: it sets the status, with the multiple from
  // m_nSpeedMultiple, and puts the bar at 0. Later events then count, and 2500 of 5000 blocks give
  // 50.
  sink.OnTrackProgress(1, 0, 5000);
  EXPECT_EQ(view.status, "Writing Data Track (8x)");
  EXPECT_EQ(view.pos, 0);
  sink.OnTrackProgress(1, 2500, 5000);
  EXPECT_EQ(view.blocks, "Blocks Written: 2500/5000");
  EXPECT_EQ(view.track, "Track Number: 01");
  EXPECT_EQ(view.pos, 50);
  sink.OnWriteCompleted();
  EXPECT_EQ(engine->m_strResultTitle, "Build Complete");
  EXPECT_EQ(engine->m_strResultMessage, "The burn process completed successfully.");
  EXPECT_EQ(engine->m_bSucceeded, 0);
  EXPECT_EQ(engine->m_bRunning, 0);
  // A late error after the end changes nothing and finishes nothing twice.
  sink.OnWriteError(3, 1033, "", "");
  EXPECT_EQ(engine->m_strResultTitle, "Build Complete");
  EXPECT_EQ(view.finishes, 1);
}

TEST_F(BurnSinkTest, ErrorsCancelAndIsoCounting) {
  CBurnProgressSink& sink = engine->Sink();
  // The text comes from the device code 1033, not from the message passed along, which must not
  // show up in the detail.
  sink.OnWriteError(3, 1033, "ignored", "");
  EXPECT_EQ(engine->m_strResultDetail, "Device Error: (1033) A disc is not present(1033)");
  EXPECT_EQ(engine->m_strResultMessage, "The burn process failed.");
  EXPECT_EQ(prompt.messages.size(), 1u);

  // The error above has ended the burn, and events after an end are dropped. A new run and the
  // raised flag are needed before the cancel can be taken as an end of its own.
  engine->Run();  // no writer: the run ends at once
  engine->m_bRunning = 1;
  sink.OnWriteCancelled();
  EXPECT_EQ(engine->m_strResultDetail, "The burn process has been cancelled.");

  engine->m_bIsoMode = 1;
  // Files are counted as they are listed and the folder entry is not, so 251 events give 250. That
  // count becomes the range of the bar once files are written.
  for (int i = 0; i < 250; ++i) sink.OnItemEnumerated("f", "", "", "", false, 0, 1);
  sink.OnItemEnumerated("folder", "", "", "", true, 0, 0);
  EXPECT_EQ(engine->m_nIsoFileCount, 250);
  sink.OnIsoFileWritten("f", 1, 0);
  EXPECT_EQ(view.range, 250);
  EXPECT_EQ(view.blocks, "File written: 1");

  // Events before the sink knows its sheet are dropped.
  CBurnProgressSink lone;
  // Nothing is asserted here: the calls pass if they return without reaching for an engine or a
  // view.
  lone.OnTrackProgress(1, 0, 10);
  lone.OnWriteCompleted();
  lone.OnEraseFinished();
}

// The wizard takes the document's publish window and leaves the other editor windows to the
// hooks installed before it.
class PublishHooksTest : public DesignDocTest {};

TEST_F(PublishHooksTest, InstallKeepsTheOtherEditorHooks) {
  struct CHelp : CDocEditorHooks {
    void ShowHelpTopic(const std::string& topic) override { topics.push_back(topic); }
    std::vector<std::string> topics;
  } help;
  // The help hooks must be in place before the wizard is installed, since the wizard forwards to
  // the hooks it finds at that moment.
  doc->SetEditorHooks(&help);
  InstallPublishWizard(nullptr);
  InstallPublishWizard(nullptr);  // once is enough
  EXPECT_NE(&doc->EditorHooks(), &help);
  doc->EditorHooks().ShowHelpTopic("PUBLISH_FOLDER");
  // Exactly one entry shows that the topic was forwarded, and that the second install did not make
  // it arrive twice.
  EXPECT_EQ(help.topics, (std::vector<std::string>{"PUBLISH_FOLDER"}));
  // The help hooks are a local object, so the document has to let go of them before this function
  // returns.
  doc->SetEditorHooks(nullptr);
}

}  // namespace
}  // namespace kwtest
