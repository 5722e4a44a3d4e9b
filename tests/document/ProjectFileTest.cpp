/*
 * Saves and opens project files through the document of the shared fixture and checks what ends up
 * on disk and in memory. The tests mostly write a text into the projects folder, open it, and then
 * look at the page table, the path, the modified flag and the messages the prompt recorded. That
 * message list grows with every box shown, so tests that open several files clear it before each
 * open. Refused opens and failed saves get the same weight as good ones: the project that was
 * open, or the file on disk, has to stay as it was.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "document/ProjectPrefetch.h"
#include "foundation/SafeReplace.h"
#include "foundation/TextCodec.h"
#include "foundation/XmlDocument.h"
#include "objects/DesignDocServices.h"
#include "objects/DesignObjectFactory.h"
#include "objects/KivraTreeObject.h"
#include "objects/QuickAction.h"
#include "tests/document/DesignDocTestSupport.h"
#include "tests/objects/KindSamples.h"

namespace fs = std::filesystem;

namespace {

using kwtest::DesignDocTest;
using kwtest::ReadFile;
using kwtest::WriteFile;

// A project file with the given identifier and pages.
std::string ProjectText(const std::string& id, int pages, const std::string& extra = {}) {
  // The extra text lands between the identifier and ProjectInfo, and an identifier is copied in
  // unescaped. Line ends are CRLF, and tests that count lines or cut bytes depend on this layout.
  std::string text = "<DocumentData>\r\n<ProductID>" + id + "</ProductID>\r\n" + extra +
                     "<ProjectInfo>\r\n</ProjectInfo>\r\n";
  // Pages are named by index from zero, so a count of 2 gives P0 and P1 and a count of 0 gives a
  // project without pages.
  for (int i = 0; i < pages; ++i)
    text += "<Page>\r\n<Name>P" + std::to_string(i) + "</Name>\r\n</Page>\r\n";
  return text + "</DocumentData>\r\n";
}

// Fills objects, guidelines, titles, a required technology and publish settings, saves, opens the
// result and saves again. Equal text from both saves shows that reading loses nothing of what was
// written.
TEST_F(DesignDocTest, ProjectRoundTripWritesIdenticalText) {
  MakePages("AB");
  doc->GetPage(0)->Objects.push_back(CreateObjectOfType(0));
  doc->GetPage(0)->Objects.back()->Name = "Button1";
  doc->GetPage(1)->Objects.push_back(CreateObjectOfType(2));
  doc->GetPage(1)->InheritBG = "A";
  // One guideline is found on page 1 after the reopen and the other in the project's own info, so
  // both places that hold guidelines take part in the round trip.
  doc->AddGuideline(30, true, 1, false, false, 1);
  doc->AddGuideline(12, false, 0, true, false, 0);
  // The angle brackets and the ampersand have to be escaped on writing and restored on reading, or
  // the second text would differ or fail to parse.
  doc->m_docInfo.Title = "Round <trip> & back";
  doc->m_projectInfo.WindowTitle = "Demo";
  auto tech = std::make_unique<CMissingTechnologyItem>();
  tech->FileName = "flash.det";
  tech->Required = 1;
  doc->m_requiredTechs.push_back(std::move(tech));
  doc->m_publishSettings.EXEName = "demo.exe";

  const std::string first = projects / "Demo/Demo.kw6";
  fs::create_directories(projects / "Demo");
  // The flag is set by hand so that the check after the save proves OnSaveDocument cleared it.
  doc->SetModifiedFlag();
  ASSERT_TRUE(doc->OnSaveDocument(first));
  EXPECT_FALSE(doc->IsModified());
  const std::string text = ReadFile(first);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test: no declaration or byte order mark may come before the root element.
  EXPECT_EQ(text.rfind("<DocumentData>\r\n<ProductVersion>", 0), 0u) << text.substr(0, 80);

  // The open replaces the content of the same document object, so the checks below see what was
  // read from the file and not what the test built.
  ASSERT_TRUE(doc->OnOpenDocument(first));
  EXPECT_EQ(PageNames(), "AB");
  EXPECT_EQ(doc->GetPathName(), first);
  EXPECT_EQ(frame.recent, std::vector<std::string>{first});
  ASSERT_TRUE(doc->m_projectResources.IsOpen()) << doc->m_projectResources.GetLastErrorText();
  // A relative path with backslashes resolves below CD_Root in the folder of the open project,
  // with forward slashes in the result.
  EXPECT_EQ(DesignDoc().GetAbsolutePath("Kivra\\Images\\a.png"),
            projects / "Demo/CD_Root/Kivra/Images/a.png");
  EXPECT_EQ(doc->m_requiredTechs.size(), 1u);
  EXPECT_TRUE(doc->GetPage(1)->Guidelines.Exists(30, true));
  EXPECT_TRUE(doc->m_projectInfo.Guidelines.Exists(12, false));
  const std::string second = projects / "Demo/Again.kw6";
  ASSERT_TRUE(doc->SaveProjectXml(second, true));
  // Comparing bytes also catches elements that change order or defaults that appear only after a
  // read.
  EXPECT_EQ(ReadFile(second), text);
}

// A tree nested as deep as the bound saves a project that opens again with every level; one
// level more is refused before anything is written, and the saved file stays as it was.
TEST_F(DesignDocTest, TreesNestedToTheBoundReopenAndDeeperOnesAreNotSaved) {
  MakePages("A");
  const std::string path = projects / "Deep/Deep.kw6";
  fs::create_directories(projects / "Deep");
  std::string saved;
  // The order matters: the pass at the bound fills the saved text that the refused pass compares
  // the file with.
  for (const int levels : {kMaxTreeDepth, kMaxTreeDepth + 1}) {
    SCOPED_TRACE(levels);
    auto tree = std::make_unique<CKivraTreeObject>();
    tree->Name = "Tree1";
    tree->Root = std::make_unique<CTreeNode>();
    CTreeNode* node = tree->Root.get();
    for (int i = 1; i <= levels; ++i) {
      node->Data = std::make_unique<CTreeNodeData>();
      node->Data->Text = "level " + std::to_string(i);
      // The root is level 1 and the last level gets no child, so a count of 3 gives the root, a
      // child and a grandchild, and the depth equals the count.
      if (i < levels) node = node->NewChild();
    }
    // On the second pass the page still holds the tree read back in the first one, which has to go
    // before the deeper tree is added.
    doc->GetPage(0)->Objects.clear();
    doc->GetPage(0)->Objects.push_back(std::move(tree));
    doc->SetModifiedFlag();
    if (levels > kMaxTreeDepth) {
      EXPECT_FALSE(doc->OnSaveDocument(path));
      // A refused save must leave the changes marked as unsaved, or closing the document could
      // drop them without a question.
      EXPECT_TRUE(doc->IsModified());
      EXPECT_FALSE(doc->GetLastFileError().empty());
      EXPECT_EQ(ReadFile(path), saved);
      continue;
    }
    ASSERT_TRUE(doc->OnSaveDocument(path));
    saved = ReadFile(path);
    ASSERT_TRUE(doc->OnOpenDocument(path));
    ASSERT_EQ(doc->GetPage(0)->Objects.size(), 1u);
    const auto* back = dynamic_cast<const CKivraTreeObject*>(doc->GetPage(0)->Objects[0].get());
    ASSERT_TRUE(back && back->Root);
    // The depth alone would not show lost node data, so the text of the deepest node is checked as
    // well.
    EXPECT_EQ(CKivraTreeObject::NodeDepth(*back->Root), levels);
    const CTreeNode* deepest = back->Root.get();
    while (deepest->Child) deepest = deepest->Child.get();
    ASSERT_TRUE(deepest->Data);
    EXPECT_EQ(deepest->Data->Text, "level " + std::to_string(levels));
  }
}

TEST_F(DesignDocTest, EmptyProjectWritesNoPageAndReadsBackEmpty) {
  const std::string path = projects / "Empty.kw6";
  ASSERT_TRUE(doc->SaveProjectXml(path, true));
  // The search leaves out the closing bracket so that a page tag with attributes would be found
  // too.
  EXPECT_EQ(ReadFile(path).find("<Page"), std::string::npos);
  EXPECT_TRUE(doc->OnOpenDocument(path));
  EXPECT_EQ(doc->GetPageCount(), 0);
}

// An empty message in the table means that the open must succeed. The accepted file comes first
// because the refused ones are expected to leave that project open.
TEST_F(DesignDocTest, OnlyTheCurrentFormatIdentifierIsAccepted) {
  struct Case {
    std::string id, extra, message;
  } cases[] = {
      {kProjectFormatId, "", ""},
      {"{f45e6fdf-2d99-46ac-b7f1-18ea07ae5fdd}", "",
       "Not a valid Kivra Workshop 6.0 file: Unrecognized file format."},
      {kVersion5FormatId, "<QXProductName>Kivra Workshop 5.0</QXProductName>\r\n",
       "Not a valid Kivra Workshop 6.0 file: Unrecognized file format.\r\nThis file was created "
       "in: Kivra Workshop 5.0"},
  };
  for (const Case& c : cases) {
    const std::string path = projects / "p.kw6";
    WriteFile(path, ProjectText(c.id, 1, c.extra));
    prompt.messages.clear();
    // The identifier alone decides here: all three files have the same layout and one page. The
    // product name, where the file gives one, is added to the message.
    EXPECT_EQ(doc->OnOpenDocument(path), c.message.empty()) << c.id;
    if (c.message.empty()) {
      EXPECT_TRUE(prompt.messages.empty());
      EXPECT_EQ(doc->GetPathName(), path);
    } else {
      ASSERT_EQ(prompt.messages.size(), 1u);
      EXPECT_EQ(prompt.messages[0].text, c.message);
      // The project read from the first file stays open.
      EXPECT_EQ(doc->GetPathName(), path);
      EXPECT_EQ(doc->GetPageCount(), 1);
    }
  }
}

// A missing file gives one box with the path and the reason, and the document stays untitled and
// unmodified.
TEST_F(DesignDocTest, UnreadableFileIsReportedAndLeavesUntitled) {
  const std::string path = projects / "missing.kw6";
  EXPECT_FALSE(doc->OnOpenDocument(path));
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text,
            "Error: couldn't load " + path + "\r\n\r\nThe file does not exist.");
  EXPECT_EQ(doc->GetTitle(), "Untitled");
  EXPECT_FALSE(doc->IsModified());
}

// A project read ahead (the command-line project, while the window is built) is the open's
// only while the file holds the very bytes that were read; otherwise the file is read anew.
TEST_F(DesignDocTest, AProjectReadAheadIsTakenOnlyWhileTheFileHoldsWhatWasRead) {
  const std::string path = projects / "Ahead.kw6";
  const std::string other = projects / "Other.kw6";
  WriteFile(other, ProjectText(kProjectFormatId, 1));
  // The rewrite keeps the size, and may keep the modification time of the first text.
  const std::string two = ProjectText(kProjectFormatId, 2);
  // The search text and its replacement are both 8 characters long, so the size stays the same and
  // only a comparison of the content can tell the two files apart.
  std::string renamed = two;
  renamed.replace(renamed.find("<Name>P1"), 8, "<Name>Q1");
  struct Case {
    const char* what;
    std::string read, take;
    std::string rewrite;  // the file's text after the read; empty: left as it was
    bool taken;
  };
  // The size changes by one added space or by the final CRLF cut off, so even a difference that
  // does not alter the XML makes the read ahead unusable.
  const Case cases[] = {
      {"unchanged", path, path, "", true},
      {"rewritten after the read", path, path, renamed, false},
      {"grown after the read", path, path, two + " ", false},
      {"cut short after the read", path, path, two.substr(0, two.size() - 2), false},
      {"another file", path, other, "", false},
      {"a file that is missing", projects / "missing.kw6", projects / "missing.kw6", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case may have rewritten the file, so each one starts from the two-page text
    // again.
    WriteFile(path, two);
    CProjectPrefetch ahead(c.read);
    // Waiting ends the read before the rewrite below. Without it the thread could pick up the new
    // text, and the result of the case would depend on timing.
    ahead.Wait();
    if (!c.rewrite.empty()) WriteFile(path, c.rewrite);
    int codePage = 0;
    const std::unique_ptr<CXmlDocument> taken = ahead.Take(c.take, codePage);
    EXPECT_EQ(taken != nullptr, c.taken);
    if (taken) {
      EXPECT_EQ(codePage, textcodec::kUtf8CodePage);
    }
    // A second request gets nothing, whether the first one was granted or refused.
    EXPECT_EQ(ahead.Take(c.take, codePage), nullptr);  // once only
  }
  // Through the document: whatever the thread has read by then, the open shows the file as it
  // is, and a read ahead of another file changes nothing.
  WriteFile(path, two);
  // There is no wait here on purpose: the thread may see either text, and the open must show Q1 in
  // both cases.
  doc->PrefetchProjectXml(path);
  WriteFile(path, renamed);
  ASSERT_TRUE(doc->OnOpenDocument(path));
  EXPECT_EQ(doc->GetPage(1)->Name, "Q1");
  doc->PrefetchProjectXml(path);
  ASSERT_TRUE(doc->OnOpenDocument(other));
  EXPECT_EQ(doc->GetPageCount(), 1);
}

// The pages read on the thread are the pages the open reads itself: objects of every kind, and
// objects whose missing fields take defaults that only the main thread may ask the toolkit for.
TEST_F(DesignDocTest, PagesReadAheadAreThePagesTheOpenReadsItself) {
  // Page A gets a sample of each kind and page B stays empty, so the two bare objects inserted
  // later are the only ones on the second page.
  MakePages("AB");
  for (const kwtest::SKindSample& sample : kwtest::kKindSamples)
    doc->GetPage(0)->Objects.push_back(kwtest::MakeSample(sample.code));
  const std::string path = projects / "Kinds.kw6";
  ASSERT_TRUE(doc->SaveProjectXml(path, true));
  std::string text = ReadFile(path);
  const std::string bare = "<Object>\r\n<Type>" + std::to_string(DOT_VIDEO) +
                           "</Type>\r\n</Object>\r\n<Object>\r\n<Type>" +
                           std::to_string(DOT_TREE) + "</Type>\r\n</Object>\r\n";
  // The inner search finds the first page and the outer one starts a character after it, which
  // gives the second page.
  const size_t secondPage = text.find("<Page>", text.find("<Page>") + 1);
  ASSERT_NE(secondPage, std::string::npos);
  // The insertion point is the first page end tag after the start of the second page, so the bare
  // objects become children of page B.
  text.insert(text.find("</Page>", secondPage), bare);
  WriteFile(path, text);

  enum Ahead { kNothing, kParse, kParseAndPages };
  // Each call opens the same file with a different amount of work done ahead and returns the text
  // of a fresh save. Comparing saved texts covers every written field without listing the fields.
  const auto savedAfterOpen = [&](Ahead ahead, const std::string& copy) {
    if (ahead != kNothing) doc->PrefetchProjectXml(path);
    if (ahead == kParseAndPages) doc->PrefetchProjectPages();
    EXPECT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(doc->GetPage(1)->Objects.size(), 2u);
    EXPECT_TRUE(doc->SaveProjectXml(copy, false));
    return ReadFile(copy);
  };
  // The run without any read ahead is the yardstick for the other two.
  const std::string here = savedAfterOpen(kNothing, projects / "here.kw6");
  EXPECT_EQ(savedAfterOpen(kParseAndPages, projects / "pages.kw6"), here);
  EXPECT_EQ(savedAfterOpen(kParse, projects / "parse.kw6"), here);
}

// A damaged project names the line where reading stopped and what was expected there.
TEST_F(DesignDocTest, DamagedFileSaysWhereAndWhy) {
  const std::string whole = ProjectText(kProjectFormatId, 2);
  // The search runs from the end, so the cut falls at the root's end tag.
  const size_t cut = whole.rfind("</DocumentData>");
  ASSERT_NE(cut, std::string::npos);
  // Cut before the root's end tag and the line end before it: reading stops on the last line.
  std::string truncated = whole.substr(0, cut);
  while (!truncated.empty() && (truncated.back() == '\n' || truncated.back() == '\r'))
    truncated.pop_back();
  // Line numbers count from one. The two-page text has four lines before the pages and three for
  // each page, so nine line feeds remain after the cut and the last line is 10.
  const int lastLine = int(std::count(truncated.begin(), truncated.end(), '\n')) + 1;
  struct Case {
    const char* id;
    std::string text, reason;
  } cases[] = {
      {"truncated", truncated,
       "Line " + std::to_string(lastLine) + ": Element tag not found."},
      {"bad tag", "<DocumentData>\r\n<ProductID>x</ProductID>\r\n<Pages></Page>\r\n</DocumentData>",
       "Line 3: End tag does not correspond to Pages."},
      {"empty", "", "The file holds no XML element."},
      {"other root", "<Settings/>",
       "The file is not a Kivra Workshop project: it has no DocumentData element."},
  };
  for (const Case& c : cases) {
    const std::string path = projects / "damaged.kw6";
    WriteFile(path, c.text);
    prompt.messages.clear();
    EXPECT_FALSE(doc->OnOpenDocument(path)) << c.id;
    ASSERT_EQ(prompt.messages.size(), 1u) << c.id;
    EXPECT_EQ(prompt.messages[0].text, "Error: couldn't load " + path + "\r\n\r\n" + c.reason) << c.id;
    // No project was opened before these files, so each failure has to leave the document
    // untitled.
    EXPECT_EQ(doc->GetPathName(), "Untitled") << c.id;
  }
}

TEST_F(DesignDocTest, AProjectInUtf16IsRefusedNamingItsEncoding) {
  const std::string path = projects / "wide.kw6";
  std::string bytes = "\xFF\xFE";
  // Every character is plain ASCII, so a zero byte after it makes a little-endian UTF-16 unit,
  // matching the byte order mark above. The comma keeps both appends in the loop body.
  for (char c : ProjectText(kProjectFormatId, 1)) bytes += c, bytes += '\0';
  WriteFile(path, bytes);
  EXPECT_FALSE(doc->OnOpenDocument(path));
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text,
            "Error: couldn't load " + path + "\r\n\r\nEncoding not supported: UTF-16.");
  EXPECT_EQ(doc->GetTitle(), "Untitled");
}

// Tests the limit from both sides: 2500 pages open, 2501 are refused as a whole and not cut down
// to the limit.
TEST_F(DesignDocTest, PageTableHoldsAtMost2500Pages) {
  const std::string path = projects / "big.kw6";
  WriteFile(path, ProjectText(kProjectFormatId, 2500));
  ASSERT_TRUE(doc->OnOpenDocument(path));
  EXPECT_EQ(doc->GetPageCount(), 2500);
  // Names count from zero, so the last of 2500 pages is P2499.
  EXPECT_EQ(doc->GetPage(2499)->Name, "P2499");

  WriteFile(path, ProjectText(kProjectFormatId, 2501));
  EXPECT_FALSE(doc->OnOpenDocument(path));
  EXPECT_EQ(doc->GetPageCount(), 2500);  // the project open before the refusal stays
  EXPECT_EQ(doc->GetPathName(), path);

  // Adding to a full table is refused with a message.
  prompt.messages.clear();
  // The table is still full from the first open, so this is the addition that has to be refused.
  doc->AddPage();
  EXPECT_EQ(doc->GetPageCount(), 2500);
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].caption, "Maximum Page Limit Reached");
}

TEST_F(DesignDocTest, MoreThan250PagesTurnThePageTabsOffForThatProjectAlone) {
  // The author's preference decides for every project; only a project of too many pages has the
  // tabs off (with a notice), and the author's choice is not touched by it.
  struct Case { int pages; bool wanted; size_t notices; bool shown; };
  // 250 is the highest count that keeps the tabs and 251 the first that loses them. The notice
  // appears only if the author wanted tabs; with the preference off there is nothing to announce.
  for (const Case c : {Case{251, true, 1, false}, Case{3, true, 0, true}, Case{250, true, 0, true},
                       Case{251, false, 0, false}, Case{3, false, 0, false}}) {
    doc->m_preferences.ShowPageTabs = c.wanted ? 1 : 0;
    const std::string path = projects / "tabs.kw6";
    WriteFile(path, ProjectText(kProjectFormatId, c.pages));
    prompt.messages.clear();
    frame.tabsShown.clear();
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(prompt.messages.size(), c.notices) << c.pages;
    // Comparing the whole list also proves that the frame is told exactly once per open.
    EXPECT_EQ(frame.tabsShown, std::vector<bool>{c.shown}) << c.pages;
    EXPECT_EQ(doc->m_preferences.ShowPageTabs, c.wanted ? 1 : 0) << c.pages;
  }
}

TEST_F(DesignDocTest, UnknownQuickActionTypesAreSkipped) {
  kwtest::CFakeQuickActions actions;
  std::string text = ProjectText(kProjectFormatId, 0);
  const std::string page =
      "<Page>\r\n<Name>A</Name>\r\n<Object>\r\n<Type>0</Type>\r\n<Name>Button1</Name>\r\n"
      "<Actions>\r\n<Action>\r\n<Type>11</Type>\r\n</Action>\r\n<Action>\r\n<Type>1</Type>\r\n"
      "<Text>kept</Text>\r\n</Action>\r\n<Action>\r\n<Text>no type</Text>\r\n</Action>\r\n"
      "</Actions>\r\n</Object>\r\n</Page>\r\n";
  // The base text has no pages, so the inserted one is the only page of the project.
  text.insert(text.find("</DocumentData>"), page);
  const std::string path = projects / "actions.kw6";
  WriteFile(path, text);
  ASSERT_TRUE(doc->OnOpenDocument(path));
  ASSERT_EQ(doc->GetPageCount(), 1);
  ASSERT_EQ(doc->GetPage(0)->Objects.size(), 1u);
  const auto& list = doc->GetPage(0)->Objects[0]->QuickActions;
  // Of the three actions, the one of type 11 and the one without a type are dropped, while type 1
  // between them survives. A bad entry must not end the reading of the list.
  ASSERT_EQ(list.size(), 1u);
  // The cast is unchecked and holds only while the fake created above supplies the actions.
  EXPECT_EQ(static_cast<kwtest::CFakeQuickAction&>(*list[0]).Text, "kept");
}

TEST_F(DesignDocTest, FailedSaveKeepsTheOldFileAndTheModifiedFlag) {
  const std::string folder = projects / "ro";
  const std::string path = folder + "/Show.kw6";
  MakePages("A");
  fs::create_directories(folder);
  ASSERT_TRUE(doc->SaveProjectXml(path, true));
  // Kept for the comparison at the end: the failed save must not truncate or replace this text.
  const std::string before = ReadFile(path);
  doc->AddPage();
  ASSERT_TRUE(doc->IsModified());
  ::chmod(folder.c_str(), 0555);
  // Permissions do not stop the superuser: then the file's creation fails as it would.
  if (::geteuid() == 0)
    safereplace::SetFaultHookForTests(
        [](safereplace::Step step, const std::string&) { return step == safereplace::Step::Create ? EACCES : 0; });
  EXPECT_FALSE(doc->OnSaveDocument(path));
  // The hook would affect later saves as well, so it is removed right after the call under test.
  safereplace::SetFaultHookForTests(nullptr);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(ReadFile(path), before);
  ::chmod(folder.c_str(), 0755);
}

TEST_F(DesignDocTest, RecentFilesTakeOnlyExistingProjectFiles) {
  WriteFile(projects / "a.KW6", "x");
  WriteFile(projects / "b.kw5", "x");
  // Of the four calls only the first may add an entry: the second has another extension, the third
  // names a file that does not exist, and the fourth asks not to be added. The upper-case
  // extension still counts as a project file.
  doc->SetPathName(projects / "a.KW6", true);
  doc->SetPathName(projects / "b.kw5", true);
  doc->SetPathName(projects / "c.kw6", true);
  doc->SetPathName(projects / "a.KW6", false);
  EXPECT_EQ(frame.recent, std::vector<std::string>{projects / "a.KW6"});
  EXPECT_EQ(doc->GetTitle(), "a.KW6");
}

}  // namespace

namespace {

TEST_F(DesignDocTest, SavedTextEqualsTheTreeOfWriteProjectXml) {
  MakePages("ABC");
  doc->GetPage(1)->Objects.push_back(CreateObjectOfType(3));
  doc->AddGuideline(7, false, 1, false, false, 2);
  const std::string path = projects / "tree.kw6";
  ASSERT_TRUE(doc->SaveProjectXml(path, false));
  CXmlDocument tree;
  // The tree starts with foreign content, so equal texts also show that WriteProjectXml replaces
  // what the tree held.
  tree.SetDocText("<Old/>");
  ASSERT_TRUE(doc->WriteProjectXml(tree));
  EXPECT_EQ(kwtest::ReadFile(path), tree.DocText());
}

}  // namespace
