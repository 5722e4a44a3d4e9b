/*
 * Checks the host's side of the plug-in interface from the bottom up: how a text is passed through
 * a sized buffer, how event texts are packed into a record, how a library is loaded, and how a
 * scanned folder decides which libraries may load. The protocol tests run against an in-process
 * fake. The fixture tests open the test plug-in twice, as the object under test and as a control
 * handle, and rely on both reaching the same library state: a mode set through the handle changes
 * what the host then reads. The list tests work on copies in a temporary folder, scanned before
 * the list is asked for a library.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "foundation/Paths.h"
#include "objects/PluginHost.h"
#include "platform/plugin/Library.h"
#include "plugins/sdk/QXPluginObject.h"
#include "tests/plugins/host/PluginTestFolder.h"

namespace fs = std::filesystem;

namespace {

// A plug-in side made of a text, recording the buffer size of every call.
struct FakeExport {
  std::string text;
  std::vector<int32_t> sizes;
  int32_t operator()(char* buf, int32_t* size) {
    // Recorded before the call below, because a refused call overwrites *size with the text's
    // length.
    sizes.push_back(*size);
    return PluginSizeProtocol::Return(text, buf, size);
  }
};

TEST(PluginSizeProtocolTest, HostRetriesOnceWithLengthPlusOne) {
  // One text length, the first buffer size offered, and the sizes the plug-in side should see in
  // turn. With length 150 and a first size of 100, the first call is refused and reports 150, and
  // the second offers 151 to make room for the zero.
  struct Case {
    std::size_t length;
    int32_t firstSize;
    std::vector<int32_t> expectedSizes;
  };
  const Case cases[] = {
      {0, 1, {1}},             // the empty text fits any buffer
      {99, 100, {100}},        // text and zero fill the buffer exactly
      {100, 100, {100, 101}},  // a buffer as long as the text cannot hold its zero
      {150, 100, {100, 151}},
      {20000, 10000, {10000, 20001}},
  };
  for (const Case& c : cases) {
    FakeExport fake{std::string(c.length, 'a'), {}};
    // std::ref passes this very object, so the sizes are recorded in the fake that the next line
    // inspects, not in a copy.
    EXPECT_EQ(PluginSizeProtocol::Query(c.firstSize, std::ref(fake)), fake.text) << c.length;
    EXPECT_EQ(fake.sizes, c.expectedSizes) << c.length;
  }
}

TEST(PluginSizeProtocolTest, PluginLeavesBufferAloneWhenTooSmallAndZeroFillsWhenItFits) {
  char buf[8];
  // A known filler makes any byte written by a refused call visible.
  std::memset(buf, 'q', sizeof buf);
  // Five bytes hold "hello" but not its zero, so the call is refused. The size reported back is
  // the bare length, 5, and adding one is left to the caller.
  int32_t size = 5;
  EXPECT_EQ(PluginSizeProtocol::Return("hello", buf, &size), -1);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(std::string(buf, sizeof buf), std::string(8, 'q'));

  size = 8;
  EXPECT_EQ(PluginSizeProtocol::Return("hello", buf, &size), 5);
  EXPECT_EQ(size, 8);
  // The length 8 is given explicitly, since a string built from the literal alone would end at the
  // first zero and leave the filled tail unchecked.
  EXPECT_EQ(std::string(buf, sizeof buf), std::string("hello\0\0\0", 8));

  // A null buffer is refused whatever size is offered: size goes in as 8 and comes back as 1, the
  // length of "x".
  EXPECT_EQ(PluginSizeProtocol::Return("x", nullptr, &size), -1);
  EXPECT_EQ(size, 1);
}

TEST(PluginEventInfoTest, TextsAreCutToTheirFieldsAndReadBack) {
  char record[PluginEventInfo::kSize];
  EXPECT_TRUE(PluginEventInfo::Fill(record, "On PosChange", "number e_Pos"));
  std::string name, args;
  PluginEventInfo::Read(record, name, args);
  EXPECT_EQ(name, "On PosChange");
  EXPECT_EQ(args, "number e_Pos");

  // The fields take 200 and 1000 bytes, zero included, so 300 and 1500 characters are cut to 199
  // and 999. The false result reports the cut; the record is still filled and readable.
  EXPECT_FALSE(
      PluginEventInfo::Fill(record, std::string(300, 'n').c_str(), std::string(1500, 'a').c_str()));
  PluginEventInfo::Read(record, name, args);
  EXPECT_EQ(name, std::string(199, 'n'));
  EXPECT_EQ(args, std::string(999, 'a'));

  // A plug-in that wrote no zero at all is read up to the end of each field only.
  std::memset(record, 'z', sizeof record);
  PluginEventInfo::Read(record, name, args);
  EXPECT_EQ(name.size(), 200u);
  EXPECT_EQ(args.size(), 1000u);
}

TEST(LibraryTest, FilesThatAreNoLibraryFailWithAReason) {
  const fs::path dir = fs::temp_directory_path() / "kw_library_test";
  fs::create_directories(dir);
  const fs::path text = dir / "NotALibrary.kwo";
  // The stream is a temporary that closes at the end of this statement, so the bytes are in the
  // file before Load opens it.
  std::ofstream(text) << "MZ this is no shared object";

  // Covers a file that exists but cannot be loaded and a file that does not exist. Both must leave
  // a reason behind, and a symbol lookup afterwards must give null.
  for (const fs::path& path : {text, dir / "Missing.kwo"}) {
    platform::Library lib;
    EXPECT_FALSE(lib.Load(path.string())) << path;
    EXPECT_FALSE(lib.IsLoaded());
    EXPECT_FALSE(lib.GetErrorText().empty());
    EXPECT_EQ(lib.GetSymbol("qxPlg_GetPluginName"), nullptr);
  }
  fs::remove_all(dir);
}

// Drives the test plug-in's behaviour through its control exports.
class ObjectPluginDllTest : public testing::Test {
 protected:
  // Mode and name are kept inside the library, not in this fixture, so they are put back before
  // and after each test to keep one test from changing the next.
  void SetUp() override {
    ASSERT_TRUE(m_control.Load(KW_TEST_PLUGIN)) << m_control.GetErrorText();
    SetMode(0);
    SetName("Test Plugin");
  }
  void TearDown() override {
    SetMode(0);
    SetName("Test Plugin");
  }
  // A symbol found by name carries no type, so the function pointer type written here must match
  // the export's real signature.
  void SetMode(int32_t mode) { m_control.GetFunction<void (*)(int32_t)>("kwtest_SetMode")(mode); }
  void SetName(const std::string& name) {
    m_control.GetFunction<void (*)(const char*)>("kwtest_SetName")(name.c_str());
  }
  // A running total that is not reset here, so tests take the count before an action and compare
  // the difference.
  int32_t Calls() { return m_control.GetFunction<int32_t (*)()>("kwtest_CallCount")(); }
  int32_t LiveObjects() { return m_control.GetFunction<int32_t (*)()>("kwtest_LiveObjects")(); }

  // Held open for the whole test, so the plug-in's state and counters stay reachable after a
  // test's own CObjectPluginDll is gone.
  platform::Library m_control;
};

TEST_F(ObjectPluginDllTest, TextQueriesReadThePluginsTexts) {
  CObjectPluginDll dll;
  ASSERT_TRUE(dll.Load(KW_TEST_PLUGIN));
  EXPECT_EQ(dll.GetPluginName(), "Test Plugin");
  EXPECT_EQ(dll.GetPluginVersion(), "1.0");
  EXPECT_EQ(dll.GetAuthorInfo(), "Kivra tests\r\nsecond line");
  EXPECT_EQ(dll.GetPluginActionXml(), "<ActionTemplates/>");
  EXPECT_EQ(dll.GetPluginFolder(), fs::path(KW_TEST_PLUGIN).parent_path().string());
}

TEST_F(ObjectPluginDllTest, LongNameIsReadThroughExactlyOneRetry) {
  const std::string longName(150, 'N');
  SetName(longName);
  CObjectPluginDll dll;
  ASSERT_TRUE(dll.Load(KW_TEST_PLUGIN));
  // Taken after Load, so calls made while loading do not count. The 150 characters do not fit the
  // first buffer, which leaves one refused call and one that succeeds.
  const int32_t before = Calls();
  EXPECT_EQ(dll.GetPluginName(), longName);
  EXPECT_EQ(Calls() - before, 2);
}

TEST_F(ObjectPluginDllTest, MisbehavingPluginGivesBoundedEmptyOrTerminatedText) {
  struct Case {
    int32_t mode;
    std::string expected;
    int32_t expectedCalls;
  };
  const Case cases[] = {
      {1, "", 2},                    // asks for more a second time: no third call
      {2, "", 1},                    // a negative length is not retried
      {3, "", 1},                    // nor is a length the host will not allocate
      {4, std::string(99, 'x'), 1},  // no zero written: cut at the buffer's last byte
  };
  // One loaded library serves all the modes. The expected call counts also show that GetPluginName
  // asks the plug-in again each time instead of keeping an earlier answer.
  CObjectPluginDll dll;
  ASSERT_TRUE(dll.Load(KW_TEST_PLUGIN));
  for (const Case& c : cases) {
    SetMode(c.mode);
    const int32_t before = Calls();
    EXPECT_EQ(dll.GetPluginName(), c.expected) << "mode " << c.mode;
    EXPECT_EQ(Calls() - before, c.expectedCalls) << "mode " << c.mode;
  }
}

TEST_F(ObjectPluginDllTest, InstanceLivesInThePluginAndAnswersItsOperations) {
  CObjectPluginDll dll;
  ASSERT_TRUE(dll.Load(KW_TEST_PLUGIN));
  const int32_t liveBefore = LiveObjects();
  CQXPluginObject* object = dll.CreatePluginObject();
  ASSERT_NE(object, nullptr);
  // The plug-in's own counter goes up, which shows that the object was made inside the library and
  // not by the host.
  EXPECT_EQ(LiveObjects(), liveBefore + 1);

  EXPECT_EQ(object->GetDefaultSize().cx, 120);
  ASSERT_EQ(object->GetEventCount(), 2);
  char record[PluginEventInfo::kSize];
  std::string name, args;
  ASSERT_TRUE(object->GetEventInfo(0, record));
  PluginEventInfo::Read(record, name, args);
  EXPECT_EQ(name, "On PosChange");
  EXPECT_EQ(args, "number e_Pos");
  // With two events the valid indexes are 0 and 1, so 2 is the first one out of range.
  EXPECT_FALSE(object->GetEventInfo(2, record));

  const std::string props(400, 'p');  // longer than the first buffer of 300
  object->SetProperties(props.c_str());
  // The first call offers 300 bytes and is told 400, so the second offers 401.
  EXPECT_EQ(PluginSizeProtocol::Query(
                300, [object](char* b, int32_t* s) { return object->GetProperties(b, s); }),
            props);
  EXPECT_EQ(PluginSizeProtocol::Query(
                1000, [object](char* b, int32_t* s) { return object->GetObjectTypeName(b, s); }),
            "KW_TEST_OBJECT");

  // The object goes back through the library that made it, and the live count returns to its
  // starting value.
  dll.DeletePluginObject(object);
  EXPECT_EQ(LiveObjects(), liveBefore);
  dll.DeletePluginObject(nullptr);  // must not reach the plug-in
}

// One library loads but lacks the exports, the other never loads. Callers get the same empty text,
// null or false from both, so they need no separate check before each query.
TEST(ObjectPluginDllMissingTest, MissingExportsOrLibraryGiveEmptyResults) {
  CObjectPluginDll bare;
  ASSERT_TRUE(bare.Load(KW_BARE_PLUGIN));
  CObjectPluginDll absent;
  EXPECT_FALSE(absent.Load("/nonexistent/Absent.kwo"));
  for (CObjectPluginDll* dll : {&bare, &absent}) {
    EXPECT_EQ(dll->GetPluginName(), "");
    EXPECT_EQ(dll->GetAuthorInfo(), "");
    EXPECT_EQ(dll->GetFonts(nullptr), "");
    EXPECT_EQ(dll->CreatePluginObject(), nullptr);
    EXPECT_FALSE(dll->ShowHelpForPlugin(nullptr));
    EXPECT_FALSE(dll->ShowHelpForAction("Slider.SetPos", nullptr));
    EXPECT_FALSE(dll->TranslateMessage(nullptr));
  }
  // These calls take a path instead of a loaded object, and a failed load or a missing export
  // again gives an empty name.
  EXPECT_EQ(GetObjectPluginName("/nonexistent/Absent.kwo"), "");
  EXPECT_EQ(GetObjectPluginName(KW_BARE_PLUGIN), "");
  EXPECT_EQ(GetObjectPluginName(KW_TEST_PLUGIN), "Test Plugin");
}

TEST(ObjectPluginDllListTest, SamePathInOtherCaseSharesOneLoadedLibrary) {
  kwtest::PluginFolder folder("case");
  const std::string path = folder.Add("Slide.kwo", KW_TEST_PLUGIN);
  CObjectPluginFileList files;
  files.Scan(folder.Path());
  // The list is given the address of files, so files is declared first and therefore destroyed
  // after it.
  CObjectPluginDllList list(&files);
  CObjectPluginDll* first = list.GetPluginDll(path);
  ASSERT_NE(first, nullptr);
  std::string upper = path;
  // std::toupper is undefined for negative values, which a plain char can have, hence the cast to
  // unsigned char first.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Comparing pointers proves that the loaded entry itself is reused; a second load of the same
  // file would give another object.
  EXPECT_EQ(list.GetPluginDll(upper), first);
  // As callers build it: the folder, a backslash and the object's DLLFile.
  EXPECT_EQ(list.GetPluginDll(folder.Path() + "\\slide.KWO"), first);
  EXPECT_EQ(list.GetPluginDllForFile("SLIDE.kwo"), first);
  EXPECT_EQ(list.GetCount(), 1u);
}

TEST(ObjectPluginDllListTest, FailedLoadIsRetriedOnTheNextRequest) {
  kwtest::PluginFolder folder("retry");
  const std::string path = folder.Write("Later.kwo", "not a library yet");
  CObjectPluginFileList files;
  files.Scan(folder.Path());
  // The scan lists the file although it cannot be loaded, so the failures below come from loading
  // and not from a missing list entry.
  ASSERT_EQ(files.GetCount(), 1u);

  CObjectPluginDllList list(&files);
  EXPECT_EQ(list.GetPluginDll(path), nullptr);
  EXPECT_EQ(list.GetPluginDll(path), nullptr);
  // Failed loads leave no entry behind, which is what lets a later request try again.
  EXPECT_EQ(list.GetCount(), 0u);

  // Replaces the file under the same path. The folder is not scanned again, so the entry from the
  // first scan must still be enough.
  folder.Add("Later.kwo", KW_TEST_PLUGIN);
  CObjectPluginDll* dll = list.GetPluginDll(path);
  ASSERT_NE(dll, nullptr);
  EXPECT_EQ(dll->GetPluginName(), "Test Plugin");
  EXPECT_EQ(list.GetCount(), 1u);
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0u);
}

TEST(ObjectPluginDllListTest, OnlyScannedFilesAreLoaded) {
  kwtest::PluginFolder folder("confine");
  folder.Add("Slide.kwo", KW_TEST_PLUGIN);
  folder.Add("Sub/Deep/Knob.kwo", KW_TEST_PLUGIN);
  // A library beside the plug-in folder, as a crafted project would name it.
  kwtest::PluginFolder outside("confine_out");
  const std::string stranger = outside.Add("Evil.kwo", KW_TEST_PLUGIN);

  CObjectPluginFileList files;
  files.Scan(folder.Path());
  CObjectPluginDllList list(&files);
  struct Case {
    std::string dllFile;
    bool loads;
  };
  // Both temporary folders lie side by side, so this relative name leads to a file that really
  // exists. Its refusal is then due to the way it is named, not to absence.
  const std::string up = "..\\" + fs::path(outside.Path()).filename().string() + "\\Evil.kwo";
  const Case cases[] = {
      {"Slide.kwo", true},
      {"sLIDE.KWO", true},
      {"Sub\\Deep\\Knob.kwo", true},
      {"sub/deep/KNOB.kwo", true},
      {"Sub\\\\Deep\\Knob.kwo", true},  // a doubled separator names the same file
      {"Knob.kwo", false},              // a file of a sub-folder is named with its folder
      {"Sub\\..\\Slide.kwo", false},
      {"..\\Slide.kwo", false},
      {up, false},
      {".\\Slide.kwo", false},
      {stranger, false},
      {folder.Path("Slide.kwo"), false},  // absolute, even inside the folder
      {"C:\\Plugins\\Slide.kwo", false},
      {"\\Slide.kwo", false},
      {"Missing.kwo", false},
      {"", false},
  };
  for (const Case& c : cases) {
    // The lookup and the load are checked with the same names, so the two cannot drift apart in
    // what they accept.
    EXPECT_EQ(files.FindByDllFile(c.dllFile) != nullptr, c.loads) << c.dllFile;
    EXPECT_EQ(list.GetPluginDllForFile(c.dllFile) != nullptr, c.loads) << c.dllFile;
  }
  // Full paths are held to the same rule: a library outside the folder, or one reached through
  // "..", is refused even though the file exists.
  EXPECT_EQ(list.GetPluginDll(stranger), nullptr);
  EXPECT_EQ(list.GetPluginDll(folder.Path("Sub/Deep/../../Slide.kwo")), nullptr);
  EXPECT_EQ(list.GetPluginDll(folder.Path() + "\\..\\" +
                              fs::path(outside.Path()).filename().string() + "\\Evil.kwo"),
            nullptr);
  // A list built without scanned files has nothing to allow, so it refuses even a file that loads
  // elsewhere in this test.
  EXPECT_EQ(CObjectPluginDllList().GetPluginDll(folder.Path("Slide.kwo")), nullptr);
  // Five accepted spellings name just two files, Slide.kwo and Sub/Deep/Knob.kwo, so two libraries
  // are held.
  EXPECT_EQ(list.GetCount(), 2u);
}

}  // namespace
