/*
 * Tests the writer of the built data stream and the encrypted zip archive that carries it. The
 * stream tests write a small project into memory with WriteDataStream, compare the header with
 * hand-made bytes, then read the rest back in stream order: settings, page count, pages, closing
 * zero. Other stream tests cover one-page builds, refused input and text that the runtime code
 * page cannot hold. The archive tests store members under a temporary folder, then check names,
 * order, encryption and passwords through the zip reader and the unzip command.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "builder/DataArchive.h"
#include "document/KivraMenuPage.h"
#include "document/KivraProjectInfo.h"
#include "foundation/BuildLog.h"
#include "objects/DesignObjectFactory.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraTreeObject.h"
#include "platform/framework/Archive.h"
#include "platform/profile/Profile.h"
#include "platform/zip/Zip.h"
#include "tests/common/TempConfigHome.h"

namespace fs = std::filesystem;
using namespace kwbuild;

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> list) {
  std::vector<uint8_t> v;
  for (int b : list) v.push_back(uint8_t(b));
  return v;
}
// Adds only the characters; the caller pushes the length byte first.
void Append(std::vector<uint8_t>& v, std::string_view s) { v.insert(v.end(), s.begin(), s.end()); }
// Lowest byte first: 0x01020304 is appended as 04 03 02 01.
void AppendInt(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

// Holds the three inputs of WriteDataStream. Each test changes them as it needs before writing,
// starting from a project that gives no warnings.
class DataStream : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    RegisterDesignObjectClasses();
    // ExpectedHeader repeats these values as literals, so both places must change together. The
    // four bytes of BuildTime differ so that a wrong byte order shows.
    header.GlobalConstantsScript = "A = 1;\r\n";
    header.IsPreview = 1;
    header.DesignerVersion = "6.0.0.1";
    header.BuildTime = 0x01020304;
    header.DataFolderName = "Kivra";
    header.DebugFlag = 1;
    // Two pages; the first holds one object of every kind.
    for (int i = 0; i < 2; ++i) {
      auto page = std::make_unique<CKivraMenuPage>();
      page->Name = i == 0 ? "Main" : "Second";
      pages.push_back(std::move(page));
    }
    // Objects follow the order of DesignObjectKinds, so Objects[i] is of kind i. Later tests rely
    // on this when they cast objects[0] and objects[12].
    for (const auto& kind : DesignObjectKinds()) {
      auto object = CreateObjectOfType(kind.Code);
      // A fatal failure in SetUp also keeps the test body from running, so no test works on a
      // half-filled page.
      ASSERT_TRUE(object);
      object->Name = "Obj" + std::to_string(kind.Code);
      pages[0]->Objects.push_back(std::move(object));
    }
  }
  // The pointers do not own the pages; they hold while the entries of pages stay in place. The
  // position in the vector is the page index.
  std::vector<const CKivraMenuPage*> Slots() const {
    std::vector<const CKivraMenuPage*> v;
    for (const auto& p : pages) v.push_back(p.get());
    return v;
  }

  SDataStreamHeader header;
  CKivraProjectInfo settings;
  std::vector<std::unique_ptr<CKivraMenuPage>> pages;
};

// Fields 1 to 10, from the stream's table.
std::vector<uint8_t> ExpectedHeader(uint32_t singlePage = 0) {
  // Written out by hand, without the writer's own code, so a change of layout shows. A string is
  // one length byte and then its characters. The total is 86 bytes whatever singlePage is, which
  // lets other tests use the size alone to skip the header.
  std::vector<uint8_t> v;
  AppendInt(v, 1);                        // stream version
  v.push_back(8), Append(v, "A = 1;\r\n");  // global constants script
  AppendInt(v, 1);                        // preview
  AppendInt(v, singlePage);               // single page
  v.push_back(7), Append(v, "6.0.0.1");   // designer version
  AppendInt(v, 0x01020304);               // build time
  AppendInt(v, 0);                        // reserved
  // 38 characters: 32 hex digits, 4 hyphens and 2 braces.
  v.push_back(38), Append(v, "{5136EB8C-D071-4839-B0A0-B3923FC2C19F}");
  v.push_back(5), Append(v, "Kivra");     // data folder
  AppendInt(v, 1);                        // debug flag
  return v;
}

TEST_F(DataStream, HeaderRecordsAndTrailerFollowTheLayout) {
  std::vector<uint8_t> out;
  CStringBuildLog log;
  int warnings = 0;
  ASSERT_TRUE(WriteDataStream(header, settings, Slots(), 2, out, &log, &warnings));
  EXPECT_EQ(warnings, 0);
  EXPECT_EQ(log.GetText(), "");

  const std::vector<uint8_t> head = ExpectedHeader();
  // The 8 bytes are the page count and the closing zero, 4 each; the settings must add more.
  // Stopping here keeps the slices below within the buffer.
  ASSERT_GT(out.size(), head.size() + 8);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + long(head.size())), head);
  EXPECT_EQ(std::vector<uint8_t>(out.end() - 4, out.end()), Bytes({0, 0, 0, 0}));

  // The rest reads back as exactly the settings, a count of 2 and the two pages.
  platform::Archive ar(std::span<const uint8_t>(out).subspan(head.size()));
  // The archive only moves forward, so these reads must keep the order in which the parts were
  // written.
  CKivraProjectInfo settingsBack;
  settingsBack.Serialize(ar);
  EXPECT_EQ(ar.ReadInt32(), 2);
  CKivraMenuPage first, second;
  first.Serialize(ar);
  second.Serialize(ar);
  EXPECT_EQ(ar.ReadInt32(), 0);
  ASSERT_TRUE(ar.IsOk()) << ar.GetErrorText();
  // No byte may be left over; otherwise the writer put out more than the readers take.
  EXPECT_TRUE(ar.IsAtEnd());
  EXPECT_EQ(settingsBack.Width, settings.Width);
  EXPECT_EQ(first.Name, "Main");
  EXPECT_EQ(second.Name, "Second");
  // Must stop the test on a mismatch, because the loop uses one index for both lists.
  ASSERT_EQ(first.Objects.size(), DesignObjectKinds().size());
  for (size_t i = 0; i < first.Objects.size(); ++i) {
    EXPECT_EQ(first.Objects[i]->Type, DesignObjectKinds()[i].Code);
    EXPECT_EQ(first.Objects[i]->Name, "Obj" + std::to_string(DesignObjectKinds()[i].Code));
  }
}

TEST_F(DataStream, OnePageBuildWritesOnlyThatPage) {
  header.SinglePage = 1;
  // The index counts from zero, so 1 picks "Second". Both slots are still passed in; the count
  // read back below must be 1, not 2.
  header.PageIndex = 1;
  std::vector<uint8_t> out;
  ASSERT_TRUE(WriteDataStream(header, settings, Slots(), 2, out, nullptr, nullptr));
  const std::vector<uint8_t> head = ExpectedHeader(1);
  const size_t headSize = head.size();
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + long(headSize)), head);
  platform::Archive ar(std::span<const uint8_t>(out).subspan(headSize));
  CKivraProjectInfo s;
  s.Serialize(ar);
  EXPECT_EQ(ar.ReadInt32(), 1);
  CKivraMenuPage page;
  page.Serialize(ar);
  EXPECT_EQ(page.Name, "Second");
  EXPECT_EQ(ar.ReadInt32(), 0);
  EXPECT_TRUE(ar.IsOk() && ar.IsAtEnd());
}

TEST_F(DataStream, OnePageBuildOfAnEmptySlotIsRefused) {
  header.SinglePage = 1;
  // Past the two slots. The message counts pages from one, so index 5 is reported as page 6.
  header.PageIndex = 5;
  // Filled beforehand so that the check for an empty buffer proves the refused call cleared it.
  std::vector<uint8_t> out{1, 2, 3};
  CStringBuildLog log;
  EXPECT_FALSE(WriteDataStream(header, settings, Slots(), 2, out, &log, nullptr));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(log.GetText(), "Error: Page 6 to preview does not exist.");
}

TEST_F(DataStream, PagesWithoutProjectPagesWriteCountZero) {
  std::vector<uint8_t> out;
  ASSERT_TRUE(WriteDataStream(header, settings, {}, 0, out, nullptr, nullptr));
  platform::Archive ar(std::span<const uint8_t>(out).subspan(ExpectedHeader().size()));
  CKivraProjectInfo s;
  s.Serialize(ar);
  // The first zero is the page count, the second the closing value; with no pages they stand side
  // by side.
  EXPECT_EQ(ar.ReadInt32(), 0);
  EXPECT_EQ(ar.ReadInt32(), 0);
  EXPECT_TRUE(ar.IsOk() && ar.IsAtEnd());
}

TEST_F(DataStream, TextGoesIntoTheRuntimeCodePageWithAWarningForWhatIsLost) {
  pages[0]->Name = "Caf\xC3\xA9";       // é is 0xE9 in Windows-1252
  pages[1]->Name = "\xE6\x97\xA5-\xE2\x82\xAC";  // a CJK character and the euro sign (0x80)
  std::vector<uint8_t> out;
  CStringBuildLog log;
  int warnings = 0;
  ASSERT_TRUE(WriteDataStream(header, settings, Slots(), 2, out, &log, &warnings));
  // Both characters of the first name exist in the code page, so only the second page warns.
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(log.GetText(),
            "WARNING: Page \"\xE6\x97\xA5-\xE2\x82\xAC\": field \"Name\" holds characters that "
            "code page 1252 cannot hold; they become \"?\".");
  platform::Archive ar(std::span<const uint8_t>(out).subspan(ExpectedHeader().size()));
  CKivraProjectInfo s;
  s.Serialize(ar);
  // The page count is read only to move on to the pages.
  ar.ReadInt32();
  CKivraMenuPage first, second;
  first.Serialize(ar);
  second.Serialize(ar);
  // Reading back leaves the text in the runtime code page: the two UTF-8 bytes of é are now the
  // single byte 0xE9.
  EXPECT_EQ(first.Name, "Caf\xE9");
  // The three UTF-8 bytes of the CJK character become one "?", not three.
  EXPECT_EQ(second.Name, "?-\x80");

  // Another code page by setting: Windows-1251 holds Cyrillic.
  EXPECT_TRUE(platform::profile::WriteInt("Settings", "RuntimeCodePage", 1251));
  pages[1]->Name = "\xD0\x96";  // Ж = 0xC6 in 1251
  // Without this the search below could match text from the first run.
  log.Clear();
  ASSERT_TRUE(WriteDataStream(header, settings, Slots(), 2, out, &log, nullptr));
  EXPECT_NE(log.GetText().find("Page \"Caf\xC3\xA9\": field \"Name\""),  // é is not in 1251
            std::string::npos);
  const std::string raw(out.begin(), out.end());
  // A length byte of 1 and then the converted letter, so the length counts converted bytes, not
  // the two of UTF-8.
  EXPECT_NE(raw.find("\x01\xC6"), std::string::npos);
}

// A warning names the object and the field (one per field, however often the text occurs in
// it); the settings and the header strings are named too.
TEST_F(DataStream, LostTextIsReportedByObjectAndField) {
  const std::string cjk = "\xE6\x97\xA5";
  auto& objects = pages[0]->Objects;
  // The cast is not checked at run time; it holds only while the button is the first kind.
  auto* button = static_cast<CKivraButtonObject*>(objects[0].get());
  button->Caption = "Go " + cjk;
  button->ToolTip = cjk;
  button->FindEvent("On Click")->Script = "x = \"" + cjk + "\"";
  auto* tree = static_cast<CKivraTreeObject*>(objects[12].get());
  // A newly created tree must already have a root with two children; the lines below follow these
  // pointers.
  ASSERT_TRUE(tree->Root && tree->Root->Child && tree->Root->Child->Sibling);
  tree->Root->Child->Data->Text = cjk;  // one field of the tree's nodes, twice
  tree->Root->Child->Sibling->Data->Text = cjk;
  pages[1]->TransitionEffect = cjk;
  settings.WindowTitle = "Caf\xC3\xA9 " + cjk;
  settings.Events.front()->Script = cjk;
  header.DataFolderName = cjk;

  std::vector<uint8_t> out;
  CStringBuildLog log;
  int warnings = 0;
  ASSERT_TRUE(WriteDataStream(header, settings, Slots(), 2, out, &log, &warnings));
  const std::string tail = " holds characters that code page 1252 cannot hold; they become \"?\".";
  const std::string startup = settings.Events.front()->Name;
  // The log is compared as one string, so the order counts: header, settings, then page by page.
  // ToolTip and the script come before Caption, although the test sets Caption first. Nine texts
  // are spoiled above, but the two tree nodes share one warning, which leaves 8.
  const std::string lines[] = {
      "The data folder name",
      "Project settings: field \"WindowTitle\"",
      "Project settings: the \"" + startup + "\" script",
      "Object \"Obj0\" on page \"Main\": field \"ToolTip\"",
      "Object \"Obj0\" on page \"Main\": the \"On Click\" script",
      "Object \"Obj0\" on page \"Main\": field \"Caption\"",
      "Object \"Obj12\" on page \"Main\": field \"Text\"",
      "Page \"Second\": field \"TransitionEffect\"",
  };
  // Messages are parted by CR LF with none after the last, so the first line gets no separator.
  std::string expected;
  for (const std::string& line : lines)
    expected += (expected.empty() ? "WARNING: " : "\r\nWARNING: ") + line + tail;
  EXPECT_EQ(log.GetText(), expected);
  EXPECT_EQ(warnings, 8);
  const std::string raw(out.begin(), out.end());
  // The length 4 is that of "Go ?" after conversion; the UTF-8 caption has 6 bytes.
  EXPECT_NE(raw.find("\x04Go ?"), std::string::npos);  // the caption, '?' in place of the lost
}

TEST(DataArchivePath, ExtensionBecomesCddInTheKivraFolder) {
  // The cases cover a root with backslashes, one with a closing slash that must not be doubled, a
  // name without extension, and a name with two dots, where only the last part is replaced.
  struct Case {
    const char* root;
    const char* exe;
    const char* expected;
  } cases[] = {
      {"C:\\Proj\\CD_Root", "autorun.exe", "C:\\Proj\\CD_Root\\Kivra\\autorun.cdd"},
      {"/p/CD_Root/", "menu.exe", "/p/CD_Root/Kivra/menu.cdd"},
      {"/p/CD_Root", "menu", "/p/CD_Root/Kivra/menu.cdd"},
      {"/p/CD_Root", "my.app.EXE", "/p/CD_Root/Kivra/my.app.cdd"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetDataArchivePath(c.root, c.exe), c.expected) << c.exe;
}

// SetUp only works out the archive path and creates no folder for it, so the first store has to do
// that.
class DataArchive : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    dir = fs::path(Dir()) / "root";
    archive = GetDataArchivePath(dir.string(), "autorun.exe");
  }
  // Lists the names in archive order and checks on the way that each entry is encrypted. An
  // archive that cannot be opened gives an empty list, which then fails the caller's comparison.
  std::vector<std::string> Members() {
    platform::zip::Reader reader;
    std::vector<std::string> names;
    if (reader.Open(archive) != platform::zip::kOk) return names;
    for (const auto& e : reader.Entries()) {
      EXPECT_TRUE(e.encrypted) << e.name;
      names.push_back(e.name);
    }
    return names;
  }
  fs::path dir;
  std::string archive;
};

TEST_F(DataArchive, MembersAreAddedInOrderAndUnzipReadsThemWithThePassword) {
  const std::vector<uint8_t> proj(5000, 'p'), detect{'d', 'e', 't'};
  ASSERT_EQ(StoreDataArchiveMember(archive, "directx.png", {1, 2, 3}), 0);
  ASSERT_EQ(StoreDataArchiveMember(archive, "_detect.dat", detect), 0);
  ASSERT_EQ(StoreDataArchiveMember(archive, "_proj.dat", proj), 0);
  // Sorting by name would put "_detect.dat" first, so this order shows that members stay as they
  // were added.
  EXPECT_EQ(Members(), (std::vector<std::string>{"directx.png", "_detect.dat", "_proj.dat"}));

  // Only the check with the external tool is skipped; the ones above have already run.
  if (std::system("command -v unzip >/dev/null 2>&1") != 0) GTEST_SKIP() << "unzip missing";
  const fs::path out = dir / "out";
  const std::string cmd = "unzip -qq -P k8Wm2Qx7Tz4Hn9Rb6Jc1Y '" + archive + "' -d '" +
                          out.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(out / "_proj.dat", std::ios::binary);
  const std::string back((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(back, std::string(5000, 'p'));
  // The files exist from the first extraction; -o keeps unzip from stopping to ask whether to
  // overwrite them.
  EXPECT_NE(std::system(("unzip -qq -o -P wrong '" + archive + "' -d '" + out.string() +
                         "' >/dev/null 2>&1").c_str()),
            0);
}

TEST_F(DataArchive, FontsAreStoredOnlyWhenTheProjectUsesSome) {
  CStringBuildLog log;
  ASSERT_EQ(StoreDataArchiveMember(archive, "_detect.dat", {0}), 0);
  ASSERT_TRUE(StoreProjectData(archive, {1, 2}, &log));
  // An empty font list counts as success but adds no member and logs nothing.
  ASSERT_TRUE(StoreFontData(archive, {}, &log));
  EXPECT_EQ(Members(), (std::vector<std::string>{"_detect.dat", "_proj.dat"}));
  ASSERT_TRUE(StoreFontData(archive, {3}, &log));
  EXPECT_EQ(Members(), (std::vector<std::string>{"_detect.dat", "_proj.dat", "_fonts.dat"}));
  EXPECT_EQ(log.GetText(), "");

  // A file where the Kivra folder should be: nothing can be stored.
  const std::string blocked = GetDataArchivePath((dir / "blocked").string(), "autorun.exe");
  fs::create_directories(dir / "blocked");
  std::ofstream(dir / "blocked" / "Kivra") << "x";
  EXPECT_FALSE(StoreProjectData(blocked, {1}, &log));
  EXPECT_FALSE(StoreFontData(blocked, {1}, &log));
  // What follows the colon is left out of the comparison, so the checks below match only up to
  // this point.
  const std::string reason = "The folder \"" + (dir / "blocked" / "Kivra").string() +
                             "\" could not be created: ";
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(
      log.GetText().rfind(
          "Error: Failed to add project data to the archive \"" + blocked + "\": " + reason, 0),
      0u)
      << log.GetText();
  EXPECT_NE(log.GetText().find("\r\nError: Failed to add font data to the archive \"" + blocked +
                               "\": " + reason),
            std::string::npos)
      << log.GetText();
  // A build names the archive it makes, not the staging file it writes first.
  EXPECT_EQ(ArchiveOfStagingPath(GetStagingArchivePath(blocked)), blocked);
  // A name that merely resembles a staging file must come back unchanged.
  EXPECT_EQ(ArchiveOfStagingPath("/p/Kivra/autorun.kwbuild-x.cdd"),
            "/p/Kivra/autorun.kwbuild-x.cdd");
}

TEST_F(DataArchive, EachMemberTakesThePasswordOfItsReadersSetting) {
  // The engine reads the data stream with one setting, the font list's reader uses another;
  // they share a default but may be changed apart.
  EXPECT_TRUE(platform::profile::WriteString("Settings", "DataArchivePassword", "stream"));
  EXPECT_TRUE(platform::profile::WriteString("Settings", "FontArchivePassword", "fonts"));
  CStringBuildLog log;
  ASSERT_TRUE(StoreProjectData(archive, {1}, &log));
  ASSERT_TRUE(StoreFontData(archive, {2}, &log));
  platform::zip::Reader reader;
  ASSERT_EQ(reader.Open(archive), platform::zip::kOk);
  // The index follows the order of storing: 0 is the project data, 1 the fonts. Each wrong
  // password is the other member's right one, so swapped settings would fail.
  const struct {
    int index;
    const char* right;
    const char* wrong;
    uint8_t content;
  } cases[] = {{0, "stream", "fonts", 1}, {1, "fonts", "stream", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.right);
    uint8_t b = 0;
    size_t got = 0;
    EXPECT_NE(reader.ReadToBuffer(c.index, &b, 1, got, c.wrong), platform::zip::kOk);
    // The default must fail too: a changed setting replaces it instead of being tried beside it.
    EXPECT_NE(reader.ReadToBuffer(c.index, &b, 1, got, "k8Wm2Qx7Tz4Hn9Rb6Jc1Y"),
              platform::zip::kOk);
    EXPECT_EQ(reader.ReadToBuffer(c.index, &b, 1, got, c.right), platform::zip::kOk);
    EXPECT_EQ(b, c.content);
  }
}

}  // namespace
