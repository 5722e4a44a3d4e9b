/*
 * Covers how project files and archives of older kinds are recognised, unpacked and converted. The
 * kind is judged by extension and, for some, by content. An archive is unpacked into a new project
 * folder, where its project file is renamed and, if in the older format, stamped with the current
 * identifier. A version 5 project is copied to a new folder, with some plug-in entries dropped and
 * its combo box plug-ins turned into objects. Opening an archive or converting a project asks a
 * name dialog, reached through a registered service object that a fake replaces here.
 */
#include <filesystem>
#include <map>

#include "document/ImportServices.h"
#include "document/NewProjectServices.h"
#include "objects/KivraComboBoxObject.h"
#include "platform/zip/Zip.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace {

using kwtest::DesignDocTest;
using kwtest::ReadFile;
using kwtest::WriteFile;

std::string Project(const std::string& id, const std::string& pages = {}) {
  return "<DocumentData>\r\n<ProductID>" + id +
         "</ProductID>\r\n<QXProductName>Kivra Workshop 5.0</QXProductName>\r\n<ProjectInfo>\r\n"
         "<ActionPlugins>\r\n<Plugin>Crypto.lmd</Plugin>\r\n<Plugin>Keep.lmd</Plugin>\r\n"
         "<Plugin>xml.lmd</Plugin>\r\n</ActionPlugins>\r\n</ProjectInfo>\r\n" +
         pages + "</DocumentData>\r\n";
}

void MakeZip(const std::string& path, const std::map<std::string, std::string>& members) {
  platform::zip::Writer writer;
  ASSERT_EQ(writer.Open(path), 0);
  // A map hands its members over sorted by name, so that is their order in the archive, whatever
  // order a test lists them in.
  for (const auto& [name, data] : members)
    ASSERT_EQ(writer.AddBuffer(name, data.data(), data.size(), 6, ""), 0) << name;
  ASSERT_EQ(writer.Commit(), 0);
}

// Answers the project name dialog with a fixed name and folder.
class CFakeNewProject : public CNewProjectServices {
 public:
  // Registered for the lifetime of the object: it must exist before the document asks for a name,
  // and the destructor takes the pointer away again.
  CFakeNewProject() { SetNewProjectServices(this); }
  ~CFakeNewProject() override { SetNewProjectServices(nullptr); }
  bool RunImportProjectDlg(const std::string& location, bool, std::string& n,
                           std::string& folder) override {
    // On entry n holds the suggested name and on return the chosen one. The suggestion and the
    // location are recorded before the cancel check, so a refused dialog can still be examined.
    offered = n;
    this->location = location;
    if (!confirm) return false;
    n = name;
    folder = parent;
    return true;
  }
  bool confirm = true;
  std::string name, parent, offered, location;
};

// Version 5 needs both the extension and one of two known identifiers: c.kw5 fails by its
// identifier, e.kw6 by its extension. Version 4 looks for its root element, version 3 takes any
// content. Upper or lower case in the extension does not matter.
TEST_F(DesignDocTest, OlderKindsAreToldApartByExtensionAndContent) {
  struct Case {
    const char* file;
    std::string text;
    bool v5, v4, v3;
  } cases[] = {
      {"a.kw5", Project(kVersion5FormatId), true, false, false},
      {"b.KW5", Project(kVersion5FormatId2), true, false, false},
      {"c.kw5", Project("{a48043a2-4a00-4fe4-bf7f-7ca5a730cce3}"), false, false, false},
      {"d.kw5", Project(kProjectFormatId), false, false, false},
      {"e.kw6", Project(kVersion5FormatId), false, false, false},
      {"f.kw4", "<KivraWorkshopDocument/>", false, true, false},
      {"g.kw4", "<DocumentData/>", false, false, false},
      {"h.Kw3", "anything", false, false, true},
  };
  for (const Case& c : cases) {
    const std::string path = projects / c.file;
    WriteFile(path, c.text);
    EXPECT_EQ(IsVersion5Project(path), c.v5) << c.file;
    EXPECT_EQ(IsVersion4Project(path), c.v4) << c.file;
    EXPECT_EQ(IsVersion3Project(path), c.v3) << c.file;
  }
  // The extension alone is not enough: the file has to exist.
  EXPECT_FALSE(IsVersion3Project(projects / "missing.kw3"));

  // A ".kw5" file in the current format is read by the current reader.
  EXPECT_TRUE(doc->OnOpenDocument(projects / "d.kw5"));
  // Versions 4 and 3 go to the importer, which is not installed: nothing opens, and the project
  // open before stays.
  EXPECT_FALSE(doc->OnOpenDocument(projects / "f.kw4"));
  EXPECT_EQ(doc->GetPathName(), projects / "d.kw5");
}

TEST_F(DesignDocTest, ArchivesUnpackIntoANewProjectFolder) {
  const std::string archive = projects / "Show.kwz";
  MakeZip(archive, {{"Show.kw6", Project(kProjectFormatId)},
                    {"CD_Root/Kivra/Images/a.png", "png"},
                    {"stray.txt", "left by the archive"}});
  EXPECT_TRUE(FindProjectFileInArchive(archive));
  WriteFile(projects / "Target/New/mine.txt", "the user's own");

  std::string projectFile;
  // The project file takes the new name, so Show.kw6 becomes New.kw6. Of the rest, the CD_Root
  // tree is kept and the stray file beside it is dropped.
  ASSERT_TRUE(UnpackProjectArchive(archive, "New", projects / "Target/", projectFile));
  const std::string folder = projects / "Target/New";
  EXPECT_EQ(projectFile, folder + "/New.kw6");
  EXPECT_EQ(ReadFile(projectFile), Project(kProjectFormatId));  // a current file is not stamped
  EXPECT_TRUE(fs::exists(folder + "/CD_Root/Kivra/Images/a.png"));
  EXPECT_FALSE(fs::exists(folder + "/stray.txt"));
  EXPECT_FALSE(fs::exists(folder + "/Show.kw6"));
  // A folder of that name is replaced as a whole once the new one is complete (the location
  // dialog asked first), and nothing of the unpacking is left beside it.
  EXPECT_FALSE(fs::exists(folder + "/mine.txt"));
  EXPECT_EQ(std::distance(fs::directory_iterator(projects / "Target"), fs::directory_iterator()), 1);
  EXPECT_EQ(frame.stops, 1);
  EXPECT_EQ(frame.restarts, 1);
}

TEST_F(DesignDocTest, ArchiveProjectFilesArePickedAndStamped) {
  // Both kinds: the ".kw6" file wins and is not stamped.
  const std::string both = projects / "both.ZIP";
  MakeZip(both, {{"old.kw5", Project(kVersion5FormatId)}, {"new.kw6", Project(kProjectFormatId)}});
  std::string file;
  ASSERT_TRUE(UnpackProjectArchive(both, "Both", projects.Path(), file));
  // The text tells which member was taken, as the two differ in their identifier, and also that
  // nothing was rewritten.
  EXPECT_EQ(ReadFile(file), Project(kProjectFormatId));

  // Only a ".kw5" file: renamed and stamped with the current identifier, objects untouched.
  const std::string old = projects / "old.kwt";
  MakeZip(old, {{"old.kw5", Project(kVersion5FormatId)}});
  ASSERT_TRUE(UnpackProjectArchive(old, "Old", projects.Path(), file));
  EXPECT_EQ(file, projects / "Old/Old.kw6");
  const std::string text = ReadFile(file);
  EXPECT_NE(text.find(std::string("<ProductID>") + kProjectFormatId), std::string::npos) << text;
  EXPECT_NE(text.find("<QXProductName>Kivra Workshop 6.0</QXProductName>"), std::string::npos);
  // Unpacking changes identifier and product name but leaves the plug-in list; dropping entries is
  // the work of ConvertVersion5Project.
  EXPECT_NE(text.find("Crypto.lmd"), std::string::npos);

  // No project file: refused with the parsing message.
  const std::string none = projects / "none.kwz";
  MakeZip(none, {{"readme.txt", "x"}});
  EXPECT_FALSE(FindProjectFileInArchive(none));
  prompt.messages.clear();
  EXPECT_FALSE(UnpackProjectArchive(none, "None", projects.Path(), file));
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].caption, "Warning - Error Parsing Archive");
}

TEST_F(DesignDocTest, ArchiveMembersNeverLeaveTheProjectFolder) {
  const std::string archive = projects / "evil.kwz";
  // From in/Evil the two steps up would lead to projects/escaped.txt. One such member refuses the
  // whole archive, so the good Show.kw6 is not left behind either.
  MakeZip(archive, {{"Show.kw6", Project(kProjectFormatId)}, {"../../escaped.txt", "x"}});
  std::string file;
  EXPECT_FALSE(UnpackProjectArchive(archive, "Evil", projects / "in", file));
  EXPECT_FALSE(fs::exists(projects / "escaped.txt"));
  EXPECT_FALSE(fs::exists(projects / "in/Evil/Show.kw6"));
  // A project name is one folder name, never a path.
  MakeZip(projects / "ok.kwz", {{"Show.kw6", Project(kProjectFormatId)}});
  EXPECT_FALSE(UnpackProjectArchive(projects / "ok.kwz", "../up", projects / "in", file));
  EXPECT_FALSE(fs::exists(projects / "up"));
}

TEST_F(DesignDocTest, OpeningAnArchiveAsksForTheNewProject) {
  CFakeNewProject dialog;
  const std::string archive = projects / "Demo.kwz";
  MakeZip(archive, {{"Demo.kw6", Project(kProjectFormatId,
                                         "<Page>\r\n<Name>Home</Name>\r\n</Page>\r\n")}});
  dialog.confirm = false;
  EXPECT_FALSE(doc->OnOpenDocument(archive));
  EXPECT_EQ(dialog.offered, "Demo");
  // Cancelling fails the open and leaves this flag at 1; the test resets it by hand before the
  // second try.
  EXPECT_EQ(doc->m_bStartupActionPending, 1);

  dialog.confirm = true;
  dialog.name = "Copy";
  dialog.parent = projects / "Made";
  doc->m_bStartupActionPending = 0;
  EXPECT_TRUE(doc->OnOpenDocument(archive));
  EXPECT_EQ(doc->GetPathName(), projects / "Made/Copy/Copy.kw6");
  ASSERT_EQ(doc->GetPageCount(), 1);
  EXPECT_EQ(doc->GetPage(0)->Name, "Home");
}

TEST_F(DesignDocTest, Version5ProjectsAreConvertedIntoANewFolder) {
  CFakeNewProject dialog;
  frame.hasFrame = true;
  // Two combo boxes stored as plug-in objects of type 40, under two spellings of the library name.
  // The first carries its settings as escaped XML inside CustomData, the second has data that is
  // not XML.
  const std::string combo =
      "<Page>\r\n<Name>Home</Name>\r\n<Object>\r\n<Type>3</Type>\r\n<Name>Image1</Name>\r\n"
      "</Object>\r\n<Object>\r\n<Type>40</Type>\r\n<Name>Combo1</Name>\r\n"
      "<Coordinates>\r\n<Left>5</Left>\r\n</Coordinates>\r\n"
      "<PLUGIN>\r\n<DLLFile>QXComboBox.kwo</DLLFile>\r\n<CustomData>&lt;ComboBox&gt;&lt;Sort&gt;1"
      "&lt;/Sort&gt;&lt;ComboEntries&gt;&lt;Entry&gt;one&lt;/Entry&gt;&lt;Entry&gt;two&lt;/Entry&gt;"
      "&lt;/ComboEntries&gt;&lt;/ComboBox&gt;</CustomData>\r\n</PLUGIN>\r\n</Object>\r\n"
      "<Object>\r\n<Type>40</Type>\r\n<Name>Combo2</Name>\r\n<PLUGIN>\r\n<DLLFile>combobox.kwo"
      "</DLLFile>\r\n<CustomData>not xml</CustomData>\r\n</PLUGIN>\r\n</Object>\r\n</Page>\r\n";
  WriteFile(projects / "Old/Show.kw5", Project(kVersion5FormatId, combo));
  WriteFile(projects / "Old/CD_Root/Kivra/Images/a.png", "png");
  // An extension typed into the name is taken off again, which gives Fresh/Fresh.kw6.
  dialog.name = "Fresh.kw6";
  dialog.parent = projects / "New";

  std::string converted;
  ASSERT_TRUE(doc->ConvertVersion5Project(projects / "Old/Show.kw5", converted));
  EXPECT_EQ(dialog.offered, "Show");
  EXPECT_EQ(dialog.location, projects / "Old");
  EXPECT_EQ(converted, projects / "New/Fresh/Fresh.kw6");
  EXPECT_TRUE(fs::exists(projects / "New/Fresh/CD_Root/Kivra/Images/a.png"));
  EXPECT_FALSE(fs::exists(projects / "New/Fresh/Show.kw5"));
  EXPECT_TRUE(fs::exists(projects / "Old/Show.kw5"));  // the original stays

  const std::string text = ReadFile(converted);
  // Crypto.lmd and xml.lmd are dropped from the list while Keep.lmd stays.
  EXPECT_EQ(text.find("Crypto.lmd"), std::string::npos);
  EXPECT_EQ(text.find("xml.lmd"), std::string::npos);
  EXPECT_NE(text.find("Keep.lmd"), std::string::npos);
  // The page keeps its object order.
  const size_t image = text.find("<Name>Image1</Name>");
  const size_t first = text.find("<Name>Combo1</Name>");
  // Were Image1 missing, find would return npos, the largest value, and this check would fail.
  EXPECT_LT(image, first);
  EXPECT_LT(first, text.find("<Name>Combo2</Name>"));
  EXPECT_EQ(text.find("PLUGIN"), std::string::npos);

  ASSERT_TRUE(doc->OnOpenDocument(converted));
  const CKivraMenuPage* page = doc->GetPage(0);
  // The object must load as the built-in combo box class. Left comes from the old coordinates,
  // Sort and the entries from the XML in CustomData.
  auto* box = dynamic_cast<CKivraComboBoxObject*>(page->FindObjectByName("Combo1"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Name, "Combo1");
  EXPECT_EQ(box->Left, 5);
  EXPECT_EQ(box->Sort, 1);
  ASSERT_EQ(box->Items.size(), 2u);
  EXPECT_EQ(box->Items[1]->Text, "two");
  // Unreadable CustomData costs the entries but not the object.
  auto* plain = dynamic_cast<CKivraComboBoxObject*>(page->FindObjectByName("Combo2"));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Name, "Combo2");
  EXPECT_TRUE(plain->Items.empty());
}

}  // namespace
