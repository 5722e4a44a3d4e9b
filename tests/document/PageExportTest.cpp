// Page export and import: archive contents, page order and names, media kept apart by folder,
// and archives that must not be unpacked.
#include <algorithm>
#include <filesystem>

#include "foundation/XmlDocument.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraHotspotObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraVideoObject.h"
#include "platform/zip/Zip.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace kwtest {
namespace {

// Keeps temporary files in a folder of its own, so that a test can see whether export and import
// tidy up. Pages are built straight in the document, and OpenProject moves on to another project
// when an import has to land somewhere else.
class PageExportTest : public DesignDocTest {
 protected:
  void SetUp() override {
    DesignDocTest::SetUp();
    if (HasFatalFailure()) return;
    doc->m_preferences.TempFilesFolder = temp.Path();
    OpenProject("Show");
  }

  // Saves the pages as project name/name.kw6 and opens it, so that its resources are used.
  void OpenProject(const std::string& name) {
    // Pages already in the document go along into the new project, so a test that wants other ones
    // calls ResetPages afterwards. An empty document is given a page before it is saved.
    if (doc->GetPageCount() == 0) MakePages("Q");
    const std::string path = projects / (name + "/" + name + ".kw6");
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(doc->OnSaveDocument(path));
    ASSERT_TRUE(doc->OnOpenDocument(path));
    root = projects / (name + "/CD_Root/");
  }
  // A resource file below the open project's root folder.
  std::string Media(const std::string& relative, const std::string& content) {
    // The file is written with forward slashes while the name is returned with its backslashes,
    // ready to be stored in an object.
    std::string native = relative;
    std::replace(native.begin(), native.end(), '\\', '/');
    WriteFile(root + native, content);
    return relative;
  }
  CKivraImageObject* AddImage(int pageIndex, const std::string& name, const std::string& file) {
    auto image = std::make_unique<CKivraImageObject>();
    image->Name = name;
    image->Filename = file;
    // The pointer is taken before the move, after which the page owns the object. It is valid as
    // long as the page keeps it.
    CKivraImageObject* added = image.get();
    doc->GetPage(pageIndex)->Objects.push_back(std::move(image));
    return added;
  }
  // Pages named Page1..Page<n>, nothing else.
  void ResetPages(int n) {
    doc->DeleteAllPages();
    for (int i = 0; i < n; ++i) {
      auto page = std::make_unique<CKivraMenuPage>();
      page->Name = "Page" + std::to_string(i + 1);
      ASSERT_TRUE(doc->InsertPageAt(page, doc->GetPageCount(), false));
    }
  }
  // Each page's name, with the name of its first object in brackets when it has one.
  std::string Pages() const {
    std::string out;
    for (int i = 0; i < doc->GetPageCount(); ++i) {
      const CKivraMenuPage* page = doc->GetPage(i);
      // Three pages with one object each read as Page1(a) Page2(b) Page3(c).
      out += (out.empty() ? "" : " ") + page->Name;
      if (!page->Objects.empty()) out += "(" + page->Objects.front()->Name + ")";
    }
    return out;
  }
  std::vector<std::string> Members(const std::string& archive) {
    platform::zip::Reader reader;
    EXPECT_EQ(reader.Open(archive), 0);
    std::vector<std::string> names;
    for (const auto& e : reader.Entries()) names.push_back(e.name);
    return names;
  }
  bool TempFolderIsEmpty() const { return fs::is_empty(temp.Path()); }

  TempFolder temp;
  std::string root;
};

TEST_F(PageExportTest, ExportedPagesComeBackInTheirOrderUnderFreshNames) {
  ResetPages(3);
  for (int i = 0; i < 3; ++i) AddImage(i, std::string(1, char('a' + i)), "");
  Media("Kivra\\Images\\back.png", "back");
  doc->GetPage(2)->BackgroundType = 2;
  doc->GetPage(2)->ImageFile = "Kivra\\Images\\back.png";
  const std::string archive = projects / "pages.xpg";
  // The order of the choice counts, not that of the table: c goes in first and a second. Both come
  // back as Page4 and Page5, since Page1 to Page3 are taken.
  const int chosen[] = {2, 0};
  ASSERT_TRUE(doc->ExportPages(archive, chosen, 2));
  // The page data comes first, then the media below its folder with forward slashes.
  EXPECT_EQ(Members(archive),
            (std::vector<std::string>{"ac_page_data.xml", "Kivra/Images/back.png"}));
  EXPECT_TRUE(TempFolderIsEmpty());

  struct Case {
    int position;
    bool before;
    const char* pages;
  };
  const Case cases[] = {
      {0, true, "Page4(c) Page5(a) Page1(a) Page2(b) Page3(c)"},
      {0, false, "Page1(a) Page4(c) Page5(a) Page2(b) Page3(c)"},
      {1, true, "Page1(a) Page4(c) Page5(a) Page2(b) Page3(c)"},
      {2, false, "Page1(a) Page2(b) Page3(c) Page4(c) Page5(a)"},
      // Outside the table: after the first page.
      {5, false, "Page1(a) Page4(c) Page5(a) Page2(b) Page3(c)"},
  };
  // In another project the picture has to come out of the archive.
  OpenProject("Other");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << (c.before ? " before" : " after"));
    ResetPages(3);
    for (int i = 0; i < 3; ++i) AddImage(i, std::string(1, char('a' + i)), "");
    // Returns the number of pages added. Before page 1 and after page 0 are the same place, so
    // those cases give the same result.
    EXPECT_EQ(doc->ImportPages(archive, c.position, c.before), 2);
    EXPECT_EQ(Pages(), c.pages);
    EXPECT_TRUE(TempFolderIsEmpty());
  }
  EXPECT_EQ(ReadFile(root + "Kivra/Images/back.png"), "back");
  // Five imports of the same picture leave the page with the plain name back.png, not a changed
  // one.
  EXPECT_EQ(doc->FindPageByName("Page4")->ImageFile, "Kivra\\Images\\back.png");
}

TEST_F(PageExportTest, MediaOfOneNameInDifferentFoldersStayApart) {
  ResetPages(1);
  AddImage(0, "First", Media("Kivra\\Images\\a\\logo.png", "one"));
  AddImage(0, "Second", Media("Kivra\\Images\\b\\logo.png", "two"));
  // Shares its file with the first object, so the archive holds that picture once.
  AddImage(0, "Again", "Kivra\\Images\\a\\logo.png");
  const std::string archive = projects / "logos.xpg";
  const int chosen[] = {0};
  ASSERT_TRUE(doc->ExportPages(archive, chosen, 1));
  EXPECT_EQ(Members(archive),
            (std::vector<std::string>{"ac_page_data.xml", "Kivra/Images/a/logo.png",
                                      "Kivra/Images/b/logo.png"}));

  // The other project already has a different logo.png where imported images go.
  OpenProject("Other");
  Media("Kivra\\Images\\logo.png", "mine");
  doc->m_preferences.ResConflictAction = 0;  // a new name beside the existing file
  ASSERT_EQ(doc->ImportPages(archive, 0, false), 1);
  const CKivraMenuPage* page = doc->GetPage(1);
  ASSERT_EQ(page->Objects.size(), 3u);
  // The import may rename files, so the content is read through the name that the page now holds.
  // First and Again must still lead to one, and Second to two.
  auto content = [&](size_t i) {
    const auto* image = dynamic_cast<const CKivraImageObject*>(page->Objects[i].get());
    return image ? ReadFile(doc->m_projectResources.GetAbsolutePath(image->Filename)) : "";
  };
  EXPECT_EQ(content(0), "one");
  EXPECT_EQ(content(1), "two");
  EXPECT_EQ(content(2), "one");
  EXPECT_EQ(ReadFile(root + "Kivra/Images/logo.png"), "mine");
}

TEST_F(PageExportTest, MediaListFollowsPagesAndObjectsWithRepeatsAndMissingFiles) {
  ResetPages(2);
  CKivraMenuPage* first = doc->GetPage(0);
  first->BackgroundType = 2;
  first->ImageFile = "Kivra\\Images\\back.png";
  doc->GetPage(1)->BackgroundType = 1;  // a colour: its image file is not used
  doc->GetPage(1)->ImageFile = "Kivra\\Images\\unused.png";
  doc->m_projectInfo.WindowStyle = 4;
  doc->m_projectInfo.TransparentImage = "Kivra\\Images\\mask.png";
  auto button = std::make_unique<CKivraButtonObject>();
  button->Filename = "Kivra\\Buttons\\b.btn";
  button->MouseClickSndMode = 2;
  button->MouseClickSound = "Kivra\\Audio\\click.ogg";
  button->MouseOverSndMode = 1;  // the project's default sound
  button->MouseOverSound = "Kivra\\Audio\\over.ogg";
  first->Objects.push_back(std::move(button));
  auto spot = std::make_unique<CKivraHotspotObject>();
  spot->MouseOverSoundMode = 2;
  spot->MouseOverSound = "Kivra\\Audio\\over.ogg";
  first->Objects.push_back(std::move(spot));
  auto video = std::make_unique<CKivraVideoObject>();
  video->MovieFile = "Kivra\\Videos\\intro.mpg";
  doc->GetPage(1)->Objects.push_back(std::move(video));
  AddImage(1, "Twice", "Kivra\\Images\\back.png");

  // The list is emptied before it is filled, so this entry must not appear in the result.
  std::vector<std::string> files{"stale"};
  // Index 7 is outside the table of two pages and is passed over.
  const int chosen[] = {0, 1, 7};
  doc->CollectPageMediaFiles(&files, chosen, 3);
  std::vector<std::string> expected;
  // For each page the background comes first, then the window mask, then the files of its objects
  // in order. The mask therefore appears twice, and back.png as well. over.ogg is listed once, for
  // the hotspot with mode 2, and not for the button with mode 1.
  for (const char* f : {"Kivra/Images/back.png", "Kivra/Images/mask.png", "Kivra/Buttons/b.btn",
                        "Kivra/Audio/click.ogg", "Kivra/Audio/over.ogg", "Kivra/Images/mask.png",
                        "Kivra/Videos/intro.mpg", "Kivra/Images/back.png"})
    expected.push_back(root + f);
  EXPECT_EQ(files, expected);

  // Missing files are listed but cannot go into the archive; the export still succeeds.
  Media("Kivra\\Images\\back.png", "back");
  const std::string archive = projects / "list.xpg";
  ASSERT_TRUE(doc->ExportPages(archive, chosen, 3));
  // back.png is listed twice but stored once.
  EXPECT_EQ(Members(archive),
            (std::vector<std::string>{"ac_page_data.xml", "Kivra/Images/back.png"}));
}

TEST_F(PageExportTest, PageDataHoldsTheChosenPagesWithoutStates) {
  ResetPages(3);
  AddImage(1, "Picked", "");
  // Gives the page a selection, which must not reach the written data.
  doc->GetPage(1)->Selected = {"Picked"};
  CXmlDocument xml;
  // 9 and -1 are skipped without making the call fail.
  const int chosen[] = {1, 9, -1};
  ASSERT_TRUE(doc->WritePagesXml(&xml, chosen, 3));
  const std::string text = xml.GetDocText();
  // Position 0 means that the text begins with the root element, without an XML declaration.
  EXPECT_EQ(text.find("<QX_PAGES_LIST>"), 0u);
  EXPECT_NE(text.find("<Name>Page2</Name>"), std::string::npos);
  EXPECT_EQ(text.find("<Name>Page1</Name>"), std::string::npos);
  EXPECT_EQ(text.find("SelectedStates"), std::string::npos);
  EXPECT_FALSE(doc->WritePagesXml(nullptr, chosen, 1));
}

TEST_F(PageExportTest, ArchivesThatCannotBeImportedChangeNothing) {
  ResetPages(2);
  auto makeArchive = [&](const std::string& name,
                         const std::vector<std::pair<std::string, std::string>>& members) {
    const std::string path = projects / name;
    platform::zip::Writer writer;
    EXPECT_EQ(writer.Open(path), 0);
    for (const auto& [member, content] : members)
      EXPECT_EQ(writer.AddBuffer(member, content.data(), content.size(), 5, {}), 0);
    EXPECT_EQ(writer.Commit(), 0);
    return path;
  };
  const std::string pages = "<QX_PAGES_LIST><Page><Name>X</Name></Page></QX_PAGES_LIST>";
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> members;
    bool message;
  };
  // A member path that climbs out or is absolute refuses the whole archive with a message,
  // although its page data is fine. Missing or malformed page data gives 0 pages without a
  // message.
  const Case cases[] = {
      {"escape.xpg", {{"ac_page_data.xml", pages}, {"../escaped.png", "x"}}, true},
      {"absolute.xpg", {{"ac_page_data.xml", pages}, {"/tmp/kw-absolute.png", "x"}}, true},
      {"nodata.xpg", {{"Kivra/Images/lonely.png", "x"}}, false},
      {"badxml.xpg", {{"ac_page_data.xml", "<QX_PAGES_LIST><Page>"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompt.messages.clear();
    const std::string archive = makeArchive(c.name, c.members);
    EXPECT_EQ(doc->ImportPages(archive, 0, false), 0);
    EXPECT_EQ(Pages(), "Page1 Page2");
    ASSERT_EQ(prompt.messages.size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(prompt.messages[0].text, "Page import operation failed.");
      EXPECT_EQ(prompt.messages[0].caption, "Status");
    }
    // The unpacked files have to go after a failure too.
    EXPECT_TRUE(TempFolderIsEmpty());
  }
  EXPECT_FALSE(fs::exists(temp.Path() + "/../escaped.png"));
  EXPECT_FALSE(fs::exists("/tmp/kw-absolute.png"));
  EXPECT_FALSE(fs::exists(root + "Kivra/Images/lonely.png"));
  EXPECT_EQ(doc->ImportPages(projects / "missing.xpg", 0, false), 0);
}

TEST_F(PageExportTest, ImportCopiesOnlyTheMembersThePagesUse) {
  ResetPages(1);
  CKivraMenuPage* page = doc->GetPage(0);
  page->BackgroundType = 1;  // a colour: the image file is not used
  page->ImageFile = "Kivra\\Images\\colour.png";
  AddImage(0, "Pic", "Kivra\\Images\\used.png");
  AddImage(0, "Old", "Kivra\\Images\\legacy.png");
  auto button = std::make_unique<CKivraButtonObject>();
  button->MouseOverSndMode = 1;  // the project's default sound, not this file
  button->MouseOverSound = "Kivra\\Audio\\over.ogg";
  page->Objects.push_back(std::move(button));
  CXmlDocument xml;
  const int chosen[] = {0};
  // The data comes from the document, but the archive is put together by hand so that it can hold
  // members the page does not use.
  ASSERT_TRUE(doc->WritePagesXml(&xml, chosen, 1));

  const std::string archive = projects / "extra.xpg";
  platform::zip::Writer writer;
  ASSERT_EQ(writer.Open(archive), 0);
  // The page uses used.png, by its full path, and legacy.png, whose object names
  // Kivra\Images\legacy.png while the member has no folder. The other media are not referred to in
  // a way that counts and must stay out.
  const std::pair<std::string, std::string> members[] = {
      {"ac_page_data.xml", xml.GetDocText()},
      {"Kivra/Images/used.png", "used"},
      {"legacy.png", "legacy"},  // older archives hold bare names
      {"Kivra/Images/colour.png", "colour"},
      {"Kivra/Audio/over.ogg", "over"},
      {"Kivra/Images/stray.png", "stray"},
      {"Kivra/Plugins/tool.kwo", "code"},
  };
  for (const auto& [member, content] : members)
    ASSERT_EQ(writer.AddBuffer(member, content.data(), content.size(), 5, {}), 0);
  ASSERT_EQ(writer.Commit(), 0);

  // The page data and the archive are finished first, because opening a project reloads the
  // document.
  OpenProject("Other");
  ASSERT_EQ(doc->ImportPages(archive, 0, false), 1);
  std::vector<std::string> copied;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) copied.push_back(fs::relative(entry.path(), root).string());
  // Directory iteration has no fixed order, so the names are sorted before they are compared.
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(copied, (std::vector<std::string>{"Kivra/Images/legacy.png", "Kivra/Images/used.png"}));
  // Objects[1] is Old, the one whose file came from the bare member name.
  EXPECT_EQ(ReadFile(doc->m_projectResources.GetAbsolutePath(
                dynamic_cast<CKivraImageObject&>(*doc->GetPage(1)->Objects[1]).Filename)),
            "legacy");
  EXPECT_TRUE(TempFolderIsEmpty());
}

TEST_F(PageExportTest, AddingPagesStopsAtAFullTableAndFillsAnEmptyOne) {
  auto pagesXml = [](int n) {
    std::string text = "<QX_PAGES_LIST>";
    for (int i = 0; i < n; ++i) text += "<Page><Name>In" + std::to_string(i) + "</Name></Page>";
    CXmlDocument xml;
    EXPECT_TRUE(xml.SetDocText(text + "</QX_PAGES_LIST>"));
    return xml;
  };
  doc->DeleteAllPages();
  CXmlDocument two = pagesXml(2);
  // In an empty table the first page gets the given name and the second the first free one, so
  // Start is followed by Page1.
  EXPECT_EQ(doc->AddPagesFromXml(&two, 0, false, "Start"), 2);
  EXPECT_EQ(Pages(), "Start Page1");

  // No pages, a wrong root element and a null document all add nothing and return 0.
  CXmlDocument none = pagesXml(0), other;
  EXPECT_EQ(doc->AddPagesFromXml(&none, 0, false, {}), 0);
  ASSERT_TRUE(other.SetDocText("<Pages><Page/></Pages>"));
  EXPECT_EQ(doc->AddPagesFromXml(&other, 0, false, {}), 0);
  EXPECT_EQ(doc->AddPagesFromXml(nullptr, 0, false, {}), 0);

  // Leaves room for one more page. Of the three one goes in, ahead of page 0, and takes the next
  // free name: with Page1 to Page2499 present that is Page2500.
  ResetPages(kMaxPages - 1);
  prompt.messages.clear();
  CXmlDocument three = pagesXml(3);
  EXPECT_EQ(doc->AddPagesFromXml(&three, 0, true, {}), 1);
  EXPECT_EQ(doc->GetPageCount(), kMaxPages);
  EXPECT_EQ(doc->GetPage(0)->Name, "Page2500");
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text,
            "Maximum number of pages reached.  Cannot continue adding pages.");
  // A full table adds nothing and reports it again.
  EXPECT_EQ(doc->AddPagesFromXml(&three, 0, true, {}), 0);
  EXPECT_EQ(prompt.messages.size(), 2u);
}

}  // namespace
}  // namespace kwtest
