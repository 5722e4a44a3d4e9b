/*
 * Checks the shell helpers against hand-built byte lists, temporary folders and recorded calls.
 * Item ID lists are built byte by byte, so expected sizes can be worked out on paper. The document
 * tests put a recording launcher and message sink into process-wide hooks, so Open and
 * OpenNetworkSettings hand their commands to the test instead of starting programs. Those hooks,
 * like the environment variables some tests change, outlive a single test and are therefore put
 * back before the next one runs. The clipboard tests pass a small list type through its Store and
 * Load methods.
 */
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <cmath>

#include <gtest/gtest.h>

#include "foundation/ShellHelpers.h"
#include "platform/shell/Shell.h"
#include "tests/common/GuiTest.h"

namespace fs = std::filesystem;

namespace {

// A list of items, each with n bytes of payload after its count.
std::vector<uint8_t> MakeList(std::initializer_list<int> payloads) {
  std::vector<uint8_t> bytes;
  char c = 'a';
  for (int n : payloads) {
    // The count includes its own two bytes, so a payload of 18 is stored as 20. Only the low byte
    // is filled in, which limits a payload to 253 bytes.
    bytes.push_back(static_cast<uint8_t>(n + 2));
    bytes.push_back(0);
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(c));
    // Each item gets its own letter, so a test can tell from a payload byte which item it was
    // given.
    ++c;
  }
  // A count of zero ends the list; an empty list is just these two bytes.
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

// Owns a fresh folder for one test and removes it with everything in it. mkdtemp writes the final
// name into the local array, so the name is copied into path before that array goes away. A copy
// of this object would remove the same folder when destroyed.
struct TempDir {
  TempDir() {
    char tmpl[] = "/tmp/kw-shell-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string path;
};

}  // namespace

TEST(ItemIDLists, SizesCountsAndCopies) {
  const auto two = MakeList({18, 18});  // two 20-byte items
  // Two items of 20 bytes and the two-byte end mark make 42.
  EXPECT_EQ(GetItemIDListSize(two.data()), 42u);
  EXPECT_EQ(GetItemIDCount(two.data()), 2);
  // A prefix that stops short of the end is measured without an end mark, 20 bytes here, while
  // asking for both items gives the full 42.
  EXPECT_EQ(GetItemIDListPrefixSize(two.data(), 1), 20u);
  EXPECT_EQ(GetItemIDListPrefixSize(two.data(), 2), 42u);
  EXPECT_EQ(GetItemIDListSize(nullptr), 0u);
  EXPECT_EQ(GetItemIDCount(nullptr), 0);
  EXPECT_EQ(GetLastItemID(two.data()), two.data() + 20);
  EXPECT_EQ(GetLastItemID(MakeList({}).data()), nullptr);

  ItemIDList* copy = CopyItemIDList(two.data());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::memcmp(copy, two.data(), 42), 0);
  FreeItemIDList(&copy);
  EXPECT_EQ(copy, nullptr);
  // The first call set the pointer to null, so a repeated free must do nothing.
  FreeItemIDList(&copy);

  EXPECT_EQ(CopyItemIDAt(two.data(), -1), nullptr);
  EXPECT_EQ(CopyItemIDAt(two.data(), 2), nullptr);
  // A single copied item is a list of its own: 20 bytes plus an end mark is 22. Byte 2 is the
  // first one after the count, so 'b' proves it is the second item.
  ItemIDList* second = CopyItemIDAt(two.data(), 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetItemIDListSize(second), 22u);
  EXPECT_EQ(second[2], 'b');
  ItemIDList* joined = ConcatItemIDLists(nullptr, second);
  EXPECT_EQ(GetItemIDListSize(joined), 22u);
  FreeItemIDList(&joined);
  // Joining keeps only one end mark: 40 + 20 + 2 = 62.
  joined = ConcatItemIDLists(two.data(), second);
  EXPECT_EQ(GetItemIDCount(joined), 3);
  EXPECT_EQ(GetItemIDListSize(joined), 62u);
  FreeItemIDList(&joined);
  FreeItemIDList(&second);
}

TEST(ItemIDLists, LeftAndItemAtOfThreeItems) {
  // The items take 5, 6 and 7 bytes. Their sizes differ so that a wrong offset cannot land on an
  // item boundary by luck.
  const auto three = MakeList({3, 4, 5});
  const CItemIDList list(three.data());
  // Both a negative count and one past the end mean the whole list, whereas GetItemAt gives an
  // empty list for an index past the end.
  EXPECT_EQ(list.Left(-1).GetCount(), 3);
  EXPECT_EQ(GetItemIDListSize(list.Left(-1).Get()), GetItemIDListSize(three.data()));
  EXPECT_EQ(list.Left(9).GetCount(), 3);
  EXPECT_EQ(list.Left(0).GetCount(), 0);
  EXPECT_EQ(list.Left(2).GetCount(), 2);
  EXPECT_TRUE(list.GetItemAt(3).IsEmpty());
  EXPECT_EQ(list.GetItemAt(2).GetCount(), 1);
  EXPECT_TRUE((list.Left(1) + list.GetItemAt(1) + list.GetItemAt(2)).IsEqual(list));
  CItemIDList grown = list.Left(1);
  grown += list.GetItemAt(1);
  EXPECT_TRUE(grown.IsEqual(list.Left(2)));
  EXPECT_FALSE(grown.IsEqual(list));
}

TEST(ItemIDLists, PathsBecomeListsOfTheirParts) {
  TempDir dir;
  fs::create_directories(dir.path + "/Media Files");
  const std::string file = dir.path + "/Media Files/intro.png";
  std::ofstream(file) << "x";
  const CItemIDList id(file);
  std::string text;
  id.GetPath(&text);
  EXPECT_EQ(text, file);
  EXPECT_TRUE(id.GetDisplayName(&text, SHGDN_INFOLDER));
  EXPECT_EQ(text, "intro.png");
  EXPECT_TRUE(id.Left(id.GetCount() - 1).GetDisplayName(&text, SHGDN_NORMAL));
  EXPECT_EQ(text, "Media Files");
  EXPECT_TRUE(id.GetDisplayName(&text, SHGDN_FORPARSING));
  EXPECT_EQ(text, file);
  // The expected icon index is 1 for a file and 0 for a folder.
  EXPECT_EQ(id.GetSmallIconIndex(), 1);
  EXPECT_EQ(id.Left(id.GetCount() - 1).GetSmallIconIndex(), 0);
  // A path with ".." in it must give the same items as the direct path, or IsEqual would treat one
  // file as two.
  EXPECT_TRUE(CItemIDList(dir.path + "/Media Files/../Media Files/intro.png").IsEqual(id));

  CShellListItemData row;
  row.m_absoluteId = id;
  EXPECT_EQ(row.GetDisplayName(), "intro.png");
  // With the file gone, a correct name can only come from what the first call stored in the row.
  fs::remove(file);
  EXPECT_EQ(row.GetDisplayName(), "intro.png");  // cached

  // A relative path, a missing file and an empty string are all refused by the constructor. It
  // throws a plain C string, so the handler must catch const char*; a handler for std::exception
  // would not see it.
  for (const std::string& bad : {std::string("relative/x"), dir.path + "/missing", std::string()}) {
    SCOPED_TRACE(bad);
    try {
      CItemIDList x(bad);
      ADD_FAILURE() << "no exception";
    } catch (const char* what) {
      EXPECT_STREQ(what, "ParseDisplayName failed!");
    }
  }
}

TEST(SpecialFolders, FollowTheXdgVariables) {
  TempDir dir;
  const char* oldData = std::getenv("XDG_DATA_HOME");
  // The value is copied because a later setenv may invalidate the pointer from getenv. The pointer
  // itself is kept only to tell an unset variable from an empty one when restoring.
  const std::string saved = oldData ? oldData : "";
  // The trailing slash is deliberate: the expected paths have none, and no doubled slash before
  // "fonts".
  setenv("XDG_DATA_HOME", (dir.path + "/data/").c_str(), 1);
  CShellPathUtil util;
  EXPECT_EQ(util.GetSpecialFolderPath(CSIDL_APPDATA), dir.path + "/data");
  EXPECT_EQ(util.GetSpecialFolderPath(CSIDL_FONTS), dir.path + "/data/fonts");
  EXPECT_EQ(util.GetSpecialFolderPath(0x7777), "");
  EXPECT_FALSE(util.GetSpecialFolderPath(CSIDL_PERSONAL).empty());
  if (oldData) setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  const char* oldTmp = std::getenv("TMPDIR");
  const std::string savedTmp = oldTmp ? oldTmp : "";
  setenv("TMPDIR", (dir.path + "/").c_str(), 1);
  EXPECT_EQ(platform::shell::SpecialFolder(platform::shell::Folder::Temp), dir.path);
  if (oldTmp) setenv("TMPDIR", savedTmp.c_str(), 1);
  else unsetenv("TMPDIR");
}

namespace {
// Messages the opener would have shown, as text and title. The sink is a free function without
// access to the fixture, so they are kept here and cleared in SetUp.
std::vector<std::pair<std::string, std::string>> g_shown;
void Capture(const std::string& text, const std::string& title, void*) { g_shown.emplace_back(text, title); }

// Records launches and messages for the document tests. A test sets exitCode to choose how the
// pretended program ends; it is read at each launch, so it can change between two Open calls.
class DocumentOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    g_shown.clear();
    CShellDocumentOpener::SetMessageSink(Capture);
    platform::shell::SetLauncher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return exitCode;
    });
  }
  // The launcher holds a pointer to this fixture, so it must be removed before the fixture is
  // destroyed.
  void TearDown() override {
    CShellDocumentOpener::SetMessageSink(nullptr);
    platform::shell::SetLauncher(nullptr);
  }
  std::vector<std::vector<std::string>> launched;
  int exitCode = 0;
  TempDir dir;
};
}  // namespace

TEST_F(DocumentOpener, MissingFileShowsTheFileNotFoundMessage) {
  CShellDocumentOpener opener;
  const std::string path = dir.path + "/Help/manual.pdf";
  EXPECT_FALSE(opener.Open(path, "", nullptr, true));
  EXPECT_EQ(opener.GetLastError(), "File not found: " + path);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0].first, "Failed to open PDF document:\r\n\r\nFile not found: " + path);
  EXPECT_EQ(g_shown[0].second, "Error");
  EXPECT_TRUE(launched.empty());
  // With the last argument false the failure is still returned, but no second message appears.
  EXPECT_FALSE(opener.Open(path, "help file", nullptr, false));
  EXPECT_EQ(g_shown.size(), 1u);
}

TEST_F(DocumentOpener, DocumentGoesToTheDesktopAsOneArgument) {
  // The name is full of characters a shell would act on. It must arrive as one unchanged argument,
  // which shows that no shell command line is built from it.
  const std::string path = dir.path + "/a; rm -rf ~ $(x).pdf";
  std::ofstream(path) << "%PDF";
  CShellDocumentOpener opener;
  EXPECT_TRUE(opener.Open(path, "", nullptr, true));
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", path}));
  EXPECT_TRUE(g_shown.empty());

  exitCode = 3;  // xdg-open: no program for the file's type
  EXPECT_FALSE(opener.Open(path, "Quick Start guide", nullptr, true));
  EXPECT_EQ(opener.GetLastError(), CShellDocumentOpener::ErrorText(31));
  ASSERT_EQ(g_shown.size(), 1u);
  // rfind with position 0 matches only at the start, so this tests the beginning of the message
  // and leaves the rest open.
  EXPECT_EQ(g_shown[0].first.rfind("Failed to open Quick Start guide:\r\n\r\nWindows cannot find", 0), 0u);
}

TEST_F(DocumentOpener, NoProgramNamesTheFileAndItsTypeAndThePdfViewerOnlyForAPdf) {
  exitCode = 3;
  const struct {
    const char* name;
    std::string expected;
  } cases[] = {
      {"Guide.PDF", CShellDocumentOpener::ErrorText(31)},
      {"notes.xyz", "No program on this system opens \"notes.xyz\" (XYZ file)."},
      {"archive.tar.kwq", "No program on this system opens \"archive.tar.kwq\" (KWQ file)."},
      {"README", "No program on this system opens \"README\" (file without a type)."},
      {".hidden", "No program on this system opens \".hidden\" (file without a type)."},
  };
  // The type is what follows the last dot, in capitals, so "archive.tar.kwq" is a KWQ file. A
  // leading dot does not start a type, and "Guide.PDF" counts as a PDF despite its capitals.
  for (const auto& c : cases) {
    const std::string path = dir.path + "/" + c.name;
    std::ofstream(path) << "x";
    CShellDocumentOpener opener;
    EXPECT_FALSE(opener.Open(path, "file", nullptr, false));
    EXPECT_EQ(opener.GetLastError(), c.expected) << c.name;
  }
}

TEST_F(DocumentOpener, ExecutablesAreNeverRun) {
  const std::string script = dir.path + "/guide.pdf";
  std::ofstream(script) << "#!/bin/sh\n";
  // The execute bit alone is enough for a refusal, whatever the extension says. The desktop entry
  // below has no such bit and is refused for its kind.
  fs::permissions(script, fs::perms::owner_exec, fs::perm_options::add);
  const std::string entry = dir.path + "/guide.desktop";
  std::ofstream(entry) << "[Desktop Entry]\n";
  CShellDocumentOpener opener;
  EXPECT_FALSE(opener.Open(script, "", nullptr, false));
  EXPECT_FALSE(opener.Open(entry, "", nullptr, false));
  EXPECT_EQ(opener.GetLastError(), CShellDocumentOpener::ErrorText(5));
  EXPECT_TRUE(launched.empty());
}

// The desktop's network settings: the programs found on PATH, in the running desktop's order.
TEST_F(DocumentOpener, NetworkSettingsOpenTheFirstSettingsProgramOnThePath) {
  const char* oldPath = std::getenv("PATH");
  const char* oldDesktop = std::getenv("XDG_CURRENT_DESKTOP");
  const std::string savedPath = oldPath ? oldPath : "", savedDesktop = oldDesktop ? oldDesktop : "";
  const std::string bin = dir.path + "/bin";
  fs::create_directories(bin);
  auto program = [&](const std::string& name, bool executable) {
    std::ofstream(bin + "/" + name) << "#!/bin/sh\n";
    if (executable) fs::permissions(bin + "/" + name, fs::perms::owner_exec, fs::perm_options::add);
    return bin + "/" + name;
  };
  struct Case {
    const char* desktop;
    std::vector<std::string> installed;  // executable programs; "-name": present, not executable
    std::vector<std::vector<std::string>> launched;
    std::vector<int> exitCodes;
    bool opened;
  };
  const std::string g = bin + "/gnome-control-center", k = bin + "/systemsettings",
                    n = bin + "/nm-connection-editor";
  const Case cases[] = {
      {"GNOME", {"gnome-control-center", "systemsettings"}, {{g, "network"}}, {0}, true},
      {"KDE",
       {"gnome-control-center", "systemsettings"},
       {{k, "kcm_networkmanagement"}},
       {0},
       true},
      {"ubuntu:GNOME", {"nm-connection-editor"}, {{n}}, {0}, true},
      // A program that fails at once gives way to the next.
      {"GNOME",
       {"gnome-control-center", "nm-connection-editor"},
       {{g, "network"}, {n}},
       {1, 0},
       true},
      {"", {"-nm-connection-editor"}, {}, {}, false},
      {"", {}, {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.desktop) + " " + std::to_string(c.installed.size()));
    // Programs from the previous case must not be found in this one.
    fs::remove_all(bin);
    fs::create_directories(bin);
    for (const std::string& name : c.installed)
      program(name[0] == '-' ? name.substr(1) : name, name[0] != '-');
    // The relative entry comes first, yet the programs launched must be the absolute paths under
    // bin.
    setenv("PATH", ("relative/bin:" + bin).c_str(), 1);
    setenv("XDG_CURRENT_DESKTOP", c.desktop, 1);
    launched.clear();
    size_t next = 0;
    // Replaces the fixture's launcher so each launch can end differently. An unexpected extra
    // launch gets -1 and also shows up in the comparison below. It refers to this pass's locals,
    // so every pass installs its own.
    platform::shell::SetLauncher([&](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return next < c.exitCodes.size() ? c.exitCodes[next++] : -1;
    });
    EXPECT_EQ(platform::shell::OpenNetworkSettings(), c.opened);
    EXPECT_EQ(launched, c.launched);
  }
  setenv("PATH", savedPath.c_str(), 1);
  if (oldDesktop) setenv("XDG_CURRENT_DESKTOP", savedDesktop.c_str(), 1);
  else unsetenv("XDG_CURRENT_DESKTOP");
}

TEST(ShellErrorTexts, Table) {
  // Some codes share a text, 0 with 8 and 27 with 31, and a code outside the table gets the
  // general one.
  EXPECT_EQ(CShellDocumentOpener::ErrorText(0), CShellDocumentOpener::ErrorText(8));
  EXPECT_EQ(CShellDocumentOpener::ErrorText(2), "The specified file was not found.");
  EXPECT_EQ(CShellDocumentOpener::ErrorText(29), "DDE Error.");
  EXPECT_EQ(CShellDocumentOpener::ErrorText(27), CShellDocumentOpener::ErrorText(31));
  EXPECT_EQ(CShellDocumentOpener::ErrorText(99), "Unknown Error");
}

TEST(OSVersionInfo, WindowsVersionRecords) {
  struct Case {
    int platform, major, minor;
    const char* name;
    // Points to the one flag the record should set, or is null when the version is unknown.
    int COSVersionInfo::*flag;
  } cases[] = {
      {1, 4, 0, "Windows 95", &COSVersionInfo::m_bWin95},
      {1, 3, 95, "Windows 95", &COSVersionInfo::m_bWin95},
      {1, 4, 10, "Windows 98", &COSVersionInfo::m_bWin98},
      {1, 4, 90, "Windows ME", &COSVersionInfo::m_bWinME},
      {2, 3, 51, "Windows NT 3", &COSVersionInfo::m_bWinNT3},
      {2, 4, 0, "Windows NT 4", &COSVersionInfo::m_bWinNT4},
      {2, 5, 0, "Windows 2000", &COSVersionInfo::m_bWin2000},
      {2, 5, 1, "Windows XP", &COSVersionInfo::m_bWinXP},
      {2, 6, 0, "Unknown OS", nullptr},
      {3, 5, 1, "Unknown OS", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const COSVersionInfo v(c.platform, c.major, c.minor, 0x0A0B0C0D);
    EXPECT_EQ(v.m_strName, c.name);
    // Adding the flags up catches a second flag set by mistake, which checking the expected one
    // alone would miss.
    const int flags = v.m_bWin95 + v.m_bWin98 + v.m_bWinME + v.m_bWinNT3 + v.m_bWinNT4 +
                      v.m_bWin2000 + v.m_bWinXP;
    EXPECT_EQ(flags, c.flag ? 1 : 0);
    if (c.flag) {
      EXPECT_EQ(v.*c.flag, 1);
    }
    EXPECT_EQ(v.m_nMajor, c.major);
    // Platform 1 keeps only the low 16 bits of the build, so 0x0A0B0C0D becomes 0x0C0D. Platform 2
    // keeps it whole, and others report 0.
    EXPECT_EQ(v.m_nBuild, c.platform == 1 ? 0x0C0D : c.platform == 2 ? 0x0A0B0C0D : 0);
  }
  const COSVersionInfo running;
  EXPECT_FALSE(running.m_strName.empty());
  EXPECT_NE(running.m_strName, "Unknown OS");
}

TEST(RoundToNearest, HalvesAwayFromZeroAndNoOverflow) {
  const std::pair<double, int64_t> cases[] = {
      {2.5, 3}, {-2.5, -3}, {-0.5, -1}, {0.49, 0}, {0.5, 1}, {-0.49, 0}, {1e10, 10000000000LL},
      {3e9 + 0.5, 3000000001LL}, {1e300, INT64_MAX}, {-1e300, INT64_MIN}, {std::nan(""), 0}};
  // Halves move away from zero, so -2.5 gives -3. Values beyond the 64-bit range stop at its
  // limits, and NaN gives 0.
  for (const auto& [in, out] : cases) EXPECT_EQ(RoundToNearest(in), out) << in;
}

TEST(ListHelpers, DeleteEveryOwnedObjectOnce) {
  struct Counted {
    explicit Counted(int* n) : n(n) {}
    virtual ~Counted() { ++*n; }
    int* n;
  };
  int deleted = 0;
  std::list<Counted*> list{new Counted(&deleted), nullptr, new Counted(&deleted)};
  Counted* twice = new Counted(&deleted);
  list.push_back(twice);
  list.push_back(twice);
  // Both entries for the object must go, leaving three of five, but the object is deleted once. A
  // leftover entry would be deleted again by the next call.
  DeleteListObject(list, twice);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(list.size(), 3u);
  DeleteAllListObjects(list);
  // The two remaining objects bring the count to 3; the null entry is passed over.
  EXPECT_EQ(deleted, 3);
  EXPECT_TRUE(list.empty());
}

namespace {
// A list of strings stored one after another, each closed by a zero byte: "File" takes five bytes.
// A string containing a zero byte would come back as two items.
struct Names : IClipboardList {
  std::vector<std::string> items;
  std::size_t Count() const override { return items.size(); }
  bool Store(std::vector<uint8_t>& bytes) const override {
    for (const auto& s : items) bytes.insert(bytes.end(), s.begin(), s.end()), bytes.push_back(0);
    return true;
  }
  bool Load(const std::vector<uint8_t>& bytes) override {
    items.clear();
    std::string cur;
    for (uint8_t b : bytes) {
      if (b == 0) items.push_back(cur), cur.clear();
      else cur += static_cast<char>(b);
    }
    // Text left over here had no closing zero, so the data was cut short and the load fails.
    return cur.empty();
  }
};
}  // namespace

TEST(NamedClipboard, EmptyListAndBadArgumentsLeaveTheClipboardAlone) {
  Names empty;
  // The first argument selects the direction, 0 to store and 1 to load; 2 is refused below. These
  // calls need no display, unlike the round trip in the next test.
  EXPECT_FALSE(ClipboardSerializeList(0, &empty, "QX_CB_MENU_BAR_ITEMS"));
  Names one;
  one.items = {"File"};
  EXPECT_FALSE(ClipboardSerializeList(2, &one, "QX_CB_MENU_BAR_ITEMS"));
  EXPECT_FALSE(ClipboardSerializeList(0, &one, ""));
  EXPECT_FALSE(ClipboardSerializeList(0, nullptr, "QX_CB_MENU_BAR_ITEMS"));
}

TEST(NamedClipboard, ListTravelsUnderItsFormatName) {
  KW_REQUIRE_DISPLAY();
  Names menu;
  menu.items = {"File", "Edit", "Help"};
  ASSERT_TRUE(ClipboardSerializeList(0, &menu, "QX_CB_MENU_BAR_ITEMS"));
  EXPECT_TRUE(IsNamedClipboardFormatAvailable("QX_CB_MENU_BAR_ITEMS"));
  EXPECT_FALSE(IsNamedClipboardFormatAvailable("QX_CB_SOMETHING_ELSE"));
  Names pasted;
  ASSERT_TRUE(ClipboardSerializeList(1, &pasted, "QX_CB_MENU_BAR_ITEMS"));
  EXPECT_EQ(pasted.items, menu.items);
  EXPECT_FALSE(ClipboardSerializeList(1, &pasted, "QX_CB_SOMETHING_ELSE"));
}
