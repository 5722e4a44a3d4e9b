// One rule for links in the operations that copy a whole project: a link that leads out of the
// project is never followed. Export refuses it by name, as a publish does; Save As keeps every
// link a link, and one into the project leads to the copy's own file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "document/DesignDoc.h"
#include "document/NewProjectServices.h"
#include "foundation/Paths.h"
#include "platform/framework/Prompt.h"
#include "platform/zip/Zip.h"
#include "shell/DocumentBridge.h"
#include "shell/ProjectCommands.h"
#include "tests/common/TempConfigHome.h"
#include "tests/shell/ProjectFixture.h"

namespace fs = std::filesystem;

namespace {

// Written only to files outside the project. Finding it in an archive or a copy means that a link
// was followed.
constexpr const char* kSecret = "SECRET-OUTSIDE";

// Stands in for the dialog that asks where a new project goes. It registers itself for as long as
// it lives and answers with the name and folder the test has set, as if OK had been pressed.
class CCopyLocation : public CNewProjectServices {
 public:
  CCopyLocation() { SetNewProjectServices(this); }
  ~CCopyLocation() override { SetNewProjectServices(nullptr); }
  bool RunImportProjectDlg(const std::string&, bool, std::string& n, std::string& folder) override {
    n = name;
    folder = parent;
    return true;
  }
  std::string name, parent;
};

// Whether any regular file below the folder (links not followed) holds the outside bytes.
bool HoldsTheSecret(const std::string& folder) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // symlink_status judges the entry itself. A check that followed links would read the outside
    // file through a link that was rightly kept, and report it as copied.
    if (!fs::is_regular_file(it->symlink_status())) continue;
    if (kwtest::ReadText(it->path().string()).find(kSecret) != std::string::npos) return true;
  }
  return false;
}

// The archive's members with their data.
std::map<std::string, std::string> Members(const std::string& archive) {
  std::map<std::string, std::string> members;
  platform::zip::Reader reader;
  // An archive that does not open gives an empty map, so the lookup of an expected member then
  // fails.
  if (reader.Open(archive) != 0) return members;
  for (const auto& e : reader.Entries()) {
    if (e.isFolder) continue;
    // Each member is read into a buffer of 65536 bytes and cut to the length really read. A failed
    // read keeps the name with empty data.
    std::string data(1 << 16, '\0');
    size_t got = 0;
    if (reader.ReadToBuffer(e.index, data.data(), data.size(), got, "") != 0) got = 0;
    data.resize(got);
    members[e.name] = data;
  }
  return members;
}

class ProjectLinks : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    doc = std::make_unique<CDesignDoc>(KW_APP_DIR);
    bridge = std::make_unique<CDocumentBridge>(*doc, [] { return nullptr; }, CShellAppHooks{});
    project = kwtest::WriteDemoProject(Dir());
    folder = fs::path(project).parent_path().string();
    // Lies beside the Demo folder and not below it, so links to it leave the project.
    outside = Dir() + "/outside";
    fs::create_directories(outside + "/folder");
    std::ofstream(outside + "/secret.txt") << kSecret;
    std::ofstream(outside + "/folder/inner.txt") << kSecret;
    fs::create_directories(folder + "/CD_Root/Kivra/Docs");
    std::ofstream(folder + "/CD_Root/Kivra/Docs/real.txt") << "inside";
    ASSERT_TRUE(bridge->ShellDocument().OpenDocument(project));
  }
  void TearDown() override {
    // The bridge holds a reference to the document, so it has to go first.
    bridge.reset();
    doc.reset();
    TempConfigHome::TearDown();
  }

  struct Link {
    const char* name;
    std::string at;      // below the project folder
    std::string target;  // as the link holds it
    // Stays false for the link to nowhere, although its path is outside too: that case is told
    // apart by the next flag and has a sentence of its own.
    bool out;            // leads out of the project
    bool dangling;
  };
  // Built on each call because the targets depend on the test's temporary folder. With both flags
  // false the link is one that export packs.
  std::vector<Link> Links() const {
    return {{"a file link out", "CD_Root/Kivra/Docs/secret.txt", outside + "/secret.txt", true,
             false},
            {"a folder link out", "CD_Root/Kivra/Ext", outside + "/folder", true, false},
            {"a link that leads nowhere", "CD_Root/Kivra/gone.png", Dir() + "/nowhere.png", false,
             true},
            {"a link inside, by its absolute name", "CD_Root/Kivra/alias.txt",
             folder + "/CD_Root/Kivra/Docs/real.txt", false, false}};
  }

  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
  std::unique_ptr<CDesignDoc> doc;
  std::unique_ptr<CDocumentBridge> bridge;
  std::string project, folder, outside;
};

TEST_F(ProjectLinks, ExportRefusesALinkOutOrNowhereByNameAndPacksALinkInside) {
  const std::string archive = Dir() + "/Demo.kwz";
  // One link exists at a time and is removed at the end of its round, so each result belongs to
  // that link alone.
  for (const Link& link : Links()) {
    SCOPED_TRACE(link.name);
    fs::create_symlink(link.target, folder + "/" + link.at);
    prompt.messages.clear();
    // Clears away an archive from an earlier round, so that its existence below tells about this
    // export. Removing a file that is not there is no error.
    fs::remove(archive);
    const bool refused = link.out || link.dangling;
    EXPECT_EQ(doc->ExportProject(archive, "", ""), !refused);
    EXPECT_EQ(fs::exists(archive), !refused);
    if (refused) {
      ASSERT_EQ(prompt.messages.size(), 1u);
      const std::string sentence =
          link.out ? LinkOutOfFolderSentence(link.at, link.target)
                   : DanglingLinkSentence(link.at, link.target);
      EXPECT_NE(prompt.messages[0].text.find(sentence), std::string::npos)
          << prompt.messages[0].text;
      // The document keeps the bare sentence, while the message on screen may have more text
      // around it.
      EXPECT_EQ(doc->GetLastFileError(), sentence);
    } else {
      EXPECT_TRUE(prompt.messages.empty());
      const auto members = Members(archive);
      for (const auto& [name, data] : members)
        EXPECT_EQ(data.find(kSecret), std::string::npos) << name;
      // The inner link is packed under its own name, with the contents of the file it leads to.
      ASSERT_TRUE(members.count(link.at));
      EXPECT_EQ(members.at(link.at), "inside");
    }
    fs::remove(folder + "/" + link.at);
  }
}

TEST_F(ProjectLinks, SaveAsKeepsEachLinkALinkAndCopiesNothingFromOutside) {
  CCopyLocation location;
  location.name = "Copy";
  location.parent = Dir() + "/Copies";
  fs::create_directories(location.parent);
  const std::string copy = location.parent + "/Copy";
  for (const Link& link : Links()) {
    SCOPED_TRACE(link.name);
    fs::create_symlink(link.target, folder + "/" + link.at);
    // Opened again in each round, because the last Save As left the document on the copy.
    ASSERT_TRUE(bridge->ShellDocument().OpenDocument(project));
    prompt.messages.clear();
    CProjectCommands(*doc, nullptr).SaveAs();
    // The message is read only when the check fails, and then there is at least one.
    EXPECT_TRUE(prompt.messages.empty()) << prompt.messages[0].text;
    ASSERT_EQ(doc->GetPathName(), copy + "/Copy.kw6");
    EXPECT_FALSE(HoldsTheSecret(copy));
    const std::string kept = copy + "/" + link.at;
    // Looks at the link itself and so holds for one that leads nowhere as well.
    ASSERT_TRUE(fs::is_symlink(kept));
    if (link.out || link.dangling) {
      // The target must be the same text as before, neither resolved nor rewritten.
      EXPECT_EQ(fs::read_symlink(kept).string(), link.target);
    } else {
      // It leads to the copy's own file, not back into the project it was copied from.
      EXPECT_EQ(fs::weakly_canonical(kept).string(),
                fs::weakly_canonical(copy + "/CD_Root/Kivra/Docs/real.txt").string());
      // Reads through the link, which shows that the file it now leads to was copied as well.
      EXPECT_EQ(kwtest::ReadText(kept), "inside");
    }
    fs::remove(folder + "/" + link.at);
  }
}

}  // namespace
