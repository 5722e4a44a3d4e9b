/*
 * Exercises a project's resource store against real files in temporary folders. The fixture
 * registers itself as the document services, so the manager under test gets its install folder and
 * conflict preference from it and reports worker-thread stops and restarts to it. A test opens a
 * manager on the project file, or on "GLOBAL" for the gallery, then adds files from a third folder
 * and checks the returned relative path and the bytes on disk. Resource paths use backslashes and
 * file system paths use slashes, so expectations switch between the two. The last test stands
 * apart and checks the types file that ships with the program.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "document/DocumentServices.h"
#include "document/ProjectResourceManager.h"
#include "platform/framework/Prompt.h"
#include "tests/common/PeFixture.h"
#include "tests/document/DocTestSupport.h"

namespace fs = std::filesystem;

namespace {

// The stream is a temporary that closes at the end of its statement, so the content is on disk
// when this returns. Binary mode keeps line ends as given.
void WriteFile(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The order and gaps matter to the tests: Misc and Docs are both marked default, Misc lists no
// extensions, and one entry has extensions but no name. That leaves four usable types, with Audio
// last.
const char* const kTypes =
    "<ResourceTypes>\r\n"
    "<Resource>\r\n<Name>Images</Name>\r\n<Extensions>\r\n<Ext>jpg</Ext>\r\n<Ext>png</Ext>\r\n"
    "</Extensions>\r\n</Resource>\r\n"
    "<Resource>\r\n<Default>1</Default>\r\n<Name>Misc</Name>\r\n</Resource>\r\n"
    "<Resource>\r\n<Extensions>\r\n<Ext>zzz</Ext>\r\n</Extensions>\r\n</Resource>\r\n"
    "<Resource>\r\n<Name>Docs</Name>\r\n<Default>1</Default>\r\n<Extensions>\r\n<Ext>txt</Ext>\r\n"
    "</Extensions>\r\n</Resource>\r\n"
    "<Resource>\r\n<Name>Audio</Name>\r\n<Extensions>\r\n<Ext>ogg</Ext>\r\n<Ext>wav</Ext>\r\n"
    "</Extensions>\r\n</Resource>\r\n"
    "</ResourceTypes>\r\n";

// An installation and a project in temporary folders, with a conflict preference and a
// record of the worker-thread stops.
class ResourceManagerTest : public ::testing::Test, public CDocumentServices {
 protected:
  void SetUp() override {
    SetDocumentServices(this);
    WriteFile(install / "Data/_res_types.xml", kTypes);
    WriteFile(project / "Show/Show.kw6", "<DocumentData/>");
    projectFile = project / "Show/Show.kw6";
    cdRoot = project / "Show/CD_Root";
    prompt.defaultAnswer = platform::MessageAnswer::Cancel;
  }
  // The registered services are the fixture itself, so the pointer has to go before the fixture is
  // destroyed.
  void TearDown() override { SetDocumentServices(nullptr); }

  std::string GetInstallFolder() override { return install.Path(); }
  // As the tests below show, 0 stores a differing file under a new name, 1 replaces the stored one
  // if the added one is newer, and 2 asks.
  int GetResConflictAction() override { return conflict; }
  void StopWorkerThreads() override { ++stops; }
  void RestartWorkerThreads() override { ++restarts; }

  kwtest::TempFolder install, project, outside;
  std::string projectFile, cdRoot;
  int conflict = 0, stops = 0, restarts = 0;
  platform::ScriptedPrompt prompt;
};

TEST_F(ResourceManagerTest, OpenReadsTypesAndCreatesTheFolders) {
  CProjectResourceManager m;
  ASSERT_TRUE(m.Open(projectFile)) << m.GetLastErrorText();
  EXPECT_EQ(m.GetResourceRootPrefix(), "Kivra\\");
  ASSERT_EQ(m.GetResourceTypes().size(), 4u);  // the type without a name is ignored
  for (const char* t : {"Images", "Misc", "Docs", "Audio"})
    EXPECT_TRUE(fs::is_directory(cdRoot + "/Kivra/" + t)) << t;
  // An empty resource path stays empty instead of turning into the root folder.
  EXPECT_EQ(m.GetAbsolutePath(""), "");
  EXPECT_EQ(m.GetAbsolutePath("Kivra\\Images\\a.png"), cdRoot + "/Kivra/Images/a.png");

  std::vector<std::string> patterns;
  // The type name matches without regard to case, and the patterns come out in reverse of the
  // listed order: jpg, png gives *.png, *.jpg.
  m.GetTypeFilePatterns("images", &patterns);
  EXPECT_EQ(patterns, (std::vector<std::string>{"*.png", "*.jpg"}));
  // The same vector is passed again, so the call must replace its content. A type without
  // extensions and an unknown type both give *.*.
  m.GetTypeFilePatterns("Misc", &patterns);
  EXPECT_EQ(patterns, std::vector<std::string>{"*.*"});
  m.GetTypeFilePatterns("Nothing", &patterns);
  EXPECT_EQ(patterns, std::vector<std::string>{"*.*"});

  std::vector<std::string> folders;
  m.GetResourceFolders(&folders);
  // The root, the Kivra folder and the four types make six, parents first and the types in file
  // order, which puts Audio at index 5.
  ASSERT_EQ(folders.size(), 6u);
  EXPECT_EQ(folders[0], cdRoot);
  EXPECT_EQ(folders[1], cdRoot + "/Kivra");
  EXPECT_EQ(folders[5], cdRoot + "/Kivra/Audio");
}

TEST_F(ResourceManagerTest, OpenFailuresLeaveTheirText) {
  CProjectResourceManager m;
  EXPECT_FALSE(m.Open(project / "none.kw6"));
  EXPECT_EQ(m.GetLastErrorText(), "Project file " + (project / "none.kw6") + " does not exist.");
  EXPECT_FALSE(m.IsOpen());
  // Well-formed XML with another root element is reported as a parse failure too.
  WriteFile(install / "Data/_res_types.xml", "<Other/>");
  EXPECT_FALSE(m.Open(projectFile));
  EXPECT_EQ(m.GetLastErrorText(), "Failed to parse XML file (1).");
  fs::remove(install / "Data/_res_types.xml");
  // "GLOBAL" needs no project file, so the missing types file is what stops this Open.
  EXPECT_FALSE(m.Open("GLOBAL"));
  EXPECT_EQ(m.GetLastErrorText(), "Resource types file " + (install / "Data/_res_types.xml") +
                                      " does not exist.");
}

TEST_F(ResourceManagerTest, GalleryHasNoPrefixAndNoDocsFolder) {
  CProjectResourceManager gallery;
  ASSERT_TRUE(gallery.Open("GLOBAL")) << gallery.GetLastErrorText();
  EXPECT_EQ(gallery.GetResourceRootPrefix(), "");
  EXPECT_TRUE(fs::is_directory(install / "Gallery/Images"));
  // The types file does name Docs; the gallery leaves that folder out.
  EXPECT_FALSE(fs::exists(install / "Gallery/Docs"));
  WriteFile(outside / "photo.jpg", "jpeg");
  std::string rel;
  ASSERT_TRUE(gallery.AddFileToResources(outside / "photo.jpg", rel));
  EXPECT_EQ(rel, "Images\\photo.jpg");
}

TEST_F(ResourceManagerTest, TypesFollowExtensionsAndTheLastDefault) {
  CProjectResourceManager m;
  ASSERT_TRUE(m.Open(projectFile));
  // Matching ignores case. Unknown or absent extensions go to Docs rather than Misc, because the
  // later default wins. A file that does not exist also gets the default, although png belongs to
  // Images.
  const std::pair<const char*, const char*> cases[] = {
      {"a.PNG", "Images"}, {"b.wav", "Audio"}, {"c.txt", "Docs"},
      {"d.xyz", "Docs"},   {"noext", "Docs"},  {"missing.png", "Docs"}};
  for (const auto& [name, type] : cases) {
    if (std::string(name) != "missing.png") WriteFile(outside / name, "x");
    EXPECT_EQ(m.GetResourceTypeForFile(outside / name), type) << name;
  }
}

TEST_F(ResourceManagerTest, AddingCopiesReusesAndNamesUniquely) {
  CProjectResourceManager m;
  ASSERT_TRUE(m.Open(projectFile));
  WriteFile(outside / "photo.jpg", "first");
  std::string rel;
  ASSERT_TRUE(m.AddFileToResources(outside / "photo.jpg", rel)) << m.GetLastErrorText();
  EXPECT_EQ(rel, "Kivra\\Images\\photo.jpg");
  EXPECT_EQ(ReadFile(cdRoot + "/Kivra/Images/photo.jpg"), "first");
  // A copy is bracketed by one stop and one restart of the worker threads.
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(restarts, 1);

  // A file already inside is not copied again.
  ASSERT_TRUE(m.AddFileToResources(cdRoot + "/Kivra/Images/photo.jpg", rel));
  EXPECT_EQ(rel, "Kivra\\Images\\photo.jpg");
  // An identical file from elsewhere is reused whatever the preference says.
  conflict = 2;
  WriteFile(outside / "same/photo.jpg", "first");
  ASSERT_TRUE(m.AddFileToResources(outside / "same/photo.jpg", rel));
  EXPECT_EQ(rel, "Kivra\\Images\\photo.jpg");
  EXPECT_TRUE(prompt.messages.empty());
  // Still 1 after two more adds: neither the file already inside nor the identical one led to a
  // copy.
  EXPECT_EQ(stops, 1);

  conflict = 0;
  // "second" differs from the stored "first" and becomes photo_1.jpg; "third" finds that name
  // taken too and becomes photo_2.jpg.
  for (const char* content : {"second", "third"}) {
    WriteFile(outside / "photo.jpg", content);
    ASSERT_TRUE(m.AddFileToResources(outside / "photo.jpg", rel));
  }
  EXPECT_EQ(rel, "Kivra\\Images\\photo_2.jpg");
  EXPECT_EQ(ReadFile(cdRoot + "/Kivra/Images/photo_1.jpg"), "second");
  EXPECT_EQ(ReadFile(cdRoot + "/Kivra/Images/photo.jpg"), "first");

  WriteFile(outside / "readme", "a");
  ASSERT_TRUE(m.AddFileToResources(outside / "readme", rel));
  WriteFile(outside / "readme", "b");
  ASSERT_TRUE(m.AddFileToResources(outside / "readme", rel));
  // The dot before the extension is written even when the extension is empty.
  EXPECT_EQ(rel, "Kivra\\Docs\\readme_1.");
}

TEST_F(ResourceManagerTest, IdentityLooksAtSizeAndTheFirstBlockOnly) {
  // The files a and b are both 524294 bytes long and differ only after the block, so they count as
  // identical; c is one byte longer and does not. A true result therefore does not prove that
  // large files are equal throughout.
  const std::string block(524288, 'k');
  WriteFile(outside / "a", block + "tail-a");
  WriteFile(outside / "b", block + "tail-b");
  WriteFile(outside / "c", block + "tail-cc");
  WriteFile(outside / "e1", "");
  WriteFile(outside / "e2", "");
  EXPECT_TRUE(FilesAreIdentical(outside / "a", outside / "b"));
  EXPECT_FALSE(FilesAreIdentical(outside / "a", outside / "c"));
  EXPECT_TRUE(FilesAreIdentical(outside / "e1", outside / "e2"));
  EXPECT_FALSE(FilesAreIdentical(outside / "a", outside / "missing"));
}

TEST_F(ResourceManagerTest, ReplaceIfNewerComparesWriteTimes) {
  conflict = 1;
  CProjectResourceManager m;
  ASSERT_TRUE(m.Open(projectFile));
  const std::string existing = cdRoot + "/Kivra/Audio/song.ogg";
  WriteFile(existing, "existing");
  WriteFile(outside / "song.ogg", "older");
  const auto now = fs::file_time_type::clock::now();
  // Both times are set from one clock reading, so the result does not depend on how quickly the
  // files were written.
  fs::last_write_time(existing, now);
  fs::last_write_time(outside / "song.ogg", now - std::chrono::hours(1));
  std::string rel;
  ASSERT_TRUE(m.AddFileToResources(outside / "song.ogg", rel));
  // Keeping the stored file is still a success, and the path returned is that of the stored file.
  EXPECT_EQ(rel, "Kivra\\Audio\\song.ogg");
  EXPECT_EQ(ReadFile(existing), "existing");

  WriteFile(outside / "song.ogg", "newer");
  // Writing the content refreshes the time, so the time has to be set afterwards.
  fs::last_write_time(outside / "song.ogg", now + std::chrono::hours(1));
  ASSERT_TRUE(m.AddFileToResources(outside / "song.ogg", rel));
  EXPECT_EQ(rel, "Kivra\\Audio\\song.ogg");
  EXPECT_EQ(ReadFile(existing), "newer");
}

TEST_F(ResourceManagerTest, ReplaceIfNewerComparesFixedProductVersionsBeforeWriteTimes) {
  if (!kwtest::HavePeTools()) GTEST_SKIP() << "needs binutils-mingw-w64-i686";
  // The version strings say the opposite of the fixed versions: only the fixed ones count.
  const std::string var = "    VALUE \"Translation\", 0x409, 1200\n";
  // Both files must be called tool.dll to collide in the project, hence two folders.
  fs::create_directories(outside / "low");
  fs::create_directories(outside / "high");
  ASSERT_TRUE(kwtest::BuildPeFromResourceScript(
      outside / "low", "tool.dll",
      kwtest::VersionScript("1,2,0,0", "1,2,0,0", "      VALUE \"ProductVersion\", \"9.9\"\n", var)));
  ASSERT_TRUE(kwtest::BuildPeFromResourceScript(
      outside / "high", "tool.dll",
      kwtest::VersionScript("1,10,0,0", "1,10,0,0", "      VALUE \"ProductVersion\", \"0.1\"\n",
                            var)));
  // Parts compare as numbers: 10 is above 2, whereas as text "1.10" would sort below "1.2".
  const std::string low = outside / "low/tool.dll", high = outside / "high/tool.dll";
  EXPECT_EQ(GetFileProductVersion(low), "1.2.0.0");
  EXPECT_EQ(GetFileProductVersion(high), "1.10.0.0");
  EXPECT_EQ(GetFileProductVersion(projectFile), "");

  conflict = 1;
  CProjectResourceManager m;
  ASSERT_TRUE(m.Open(projectFile));
  std::string rel;
  ASSERT_TRUE(m.AddFileToResources(low, rel));
  const std::string existing = m.GetAbsolutePath(rel);
  ASSERT_EQ(ReadFile(existing), ReadFile(low));
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(existing, now);

  // A higher version replaces the file although it is older.
  fs::last_write_time(high, now - std::chrono::hours(1));
  std::string again;
  ASSERT_TRUE(m.AddFileToResources(high, again));
  EXPECT_EQ(again, rel);
  EXPECT_EQ(ReadFile(existing), ReadFile(high));

  // A lower version leaves it although it is newer.
  fs::last_write_time(existing, now);
  fs::last_write_time(low, now + std::chrono::hours(1));
  ASSERT_TRUE(m.AddFileToResources(low, again));
  EXPECT_EQ(again, rel);
  EXPECT_EQ(ReadFile(existing), ReadFile(high));
}

TEST_F(ResourceManagerTest, AskModeFollowsTheAnswer) {
  conflict = 2;
  platform::ScopedPrompt scoped(prompt);
  CProjectResourceManager m;
  ASSERT_TRUE(m.Open(projectFile));
  const std::string existing = cdRoot + "/Kivra/Images/logo.png";
  WriteFile(existing, "old");
  // Yes must come last. It makes the stored file equal to the added one, and an identical file is
  // reused without a question, so a later case would leave its answer unused.
  const struct {
    platform::MessageAnswer answer;
    const char* rel;
    const char* existingAfter;
  } cases[] = {
      {platform::MessageAnswer::No, "Kivra\\Images\\logo.png", "old"},
      {platform::MessageAnswer::Cancel, "Kivra\\Images\\logo_1.png", "old"},
      {platform::MessageAnswer::Yes, "Kivra\\Images\\logo.png", "added"},
  };
  for (const auto& c : cases) {
    WriteFile(outside / "logo.png", "added");
    prompt.answers.push_back(c.answer);
    std::string rel;
    ASSERT_TRUE(m.AddFileToResources(outside / "logo.png", rel));
    EXPECT_EQ(rel, c.rel);
    EXPECT_EQ(ReadFile(existing), c.existingAfter);
  }
  ASSERT_EQ(prompt.messages.size(), 3u);
  EXPECT_EQ(prompt.messages[0].caption, "Confirm Overwrite");
  EXPECT_EQ(prompt.messages[0].buttons, platform::MessageButtons::YesNoCancel);
  // Only the start of the text is compared, because the modification time that follows varies.
  EXPECT_EQ(prompt.messages[0].text.rfind("Do you want to overwrite the existing file:\n\nFile: \"" +
                                              existing + "\"\nVersion: Not Available, Last Modified: ",
                                          0),
            0u)
      << prompt.messages[0].text;
  EXPECT_EQ(ReadFile(cdRoot + "/Kivra/Images/logo_1.png"), "added");
}

TEST_F(ResourceManagerTest, OnlyPathsBelowTheRootCountAsInside) {
  CProjectResourceManager m;
  ASSERT_TRUE(m.Open(projectFile));
  WriteFile(cdRoot + "_old/x.png", "x");  // a sibling whose name starts like the root
  WriteFile(cdRoot + "/top.png", "x");
  EXPECT_FALSE(m.IsInResourceFolders(cdRoot + "_old/x.png"));
  EXPECT_TRUE(m.IsInResourceFolders(cdRoot + "/top.png"));
  EXPECT_FALSE(m.IsInResourceFolders(cdRoot + "/none.png"));
  EXPECT_EQ(m.GetLastErrorText(), "The file \"" + cdRoot + "/none.png\" does not exist.");
  // A failed call must clear the old value, not leave it for the caller to use.
  std::string rel = "stale";
  EXPECT_FALSE(m.GetRelativePath(cdRoot + "_old/x.png", rel));
  EXPECT_EQ(rel, "");
  EXPECT_EQ(m.GetLastErrorText(), "File is not in proper location.");
  ASSERT_TRUE(m.AddFileToResources(cdRoot + "_old/x.png", rel));
  EXPECT_EQ(rel, "Kivra\\Images\\x.png");
  // This works on the path alone: later.ogg does not exist. A path outside the root also returns
  // true, but with an empty result.
  EXPECT_TRUE(m.MakeRelativePath(cdRoot + "/Kivra/Audio/later.ogg", rel));
  EXPECT_EQ(rel, "Kivra\\Audio\\later.ogg");
  EXPECT_TRUE(m.MakeRelativePath("/elsewhere/a.ogg", rel));
  EXPECT_EQ(rel, "");
}

TEST(ShippedResourceTypes, ListTheTypesTheProgramNames) {
  KW_REQUIRE_XML();
  CXmlDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(std::string(KW_TEST_DATA_DIR) + "/../../../data/Data/_res_types.xml"));
  ASSERT_TRUE(doc.FindElement("ResourceTypes"));
  std::vector<std::string> names;
  int defaults = 0;
  // Each EnterElement needs its LeaveElement, so that the next search goes on among the sibling
  // Resource elements.
  while (doc.FindChildElement("Resource")) {
    doc.EnterElement();
    std::string name;
    int isDefault = 0;
    EXPECT_TRUE(XmlReadString(doc, "Name", name));
    // The result is ignored because the element may be absent, in which case isDefault stays 0.
    XmlReadInt(doc, "Default", isDefault);
    defaults += isDefault;
    names.push_back(name);
    doc.LeaveElement();
  }
  for (const char* t : {"Images", "Buttons", "Audio", "Videos", "Flash", "Docs", "Scripts", "Icons",
                        "Plugins"})
    EXPECT_NE(std::find(names.begin(), names.end(), t), names.end()) << t;
  // With a single default, the rule that the last one wins never has to decide.
  EXPECT_EQ(defaults, 1);
}

}  // namespace
