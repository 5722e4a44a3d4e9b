/*
 * Exercises the document's page table: moving, deleting, inserting, adding, duplicating and
 * removing pages, and choosing the current one. Each test builds its table with MakePages, where
 * "ABC" stands for three pages in that order, runs an operation on doc and compares the new order
 * through PageNames. The current page index is checked along with it, because a change to the
 * table has to leave it on a valid slot. Where a question or notice is expected, the test queues
 * answers in prompt and then reads the recorded messages; the undo list has its newest step at the
 * front.
 */
#include <vector>

#include "objects/DesignObjectFactory.h"
#include "tests/document/DesignDocTestSupport.h"

namespace {

using kwtest::DesignDocTest;

// The target counts in the table before the move. Moving 0 to 3 in ABCD puts A before D, and since
// taking A out shifts D to slot 2, A ends at 2: BCAD. A target of -1 means the end. Targets 1 and
// 2 for page 1 both name the place it already has, so the order stays ABC.
TEST_F(DesignDocTest, MovePagePutsThePageBeforeTheTarget) {
  struct Case {
    const char* pages;
    int index, target;
    const char* result;
    int current;
  } cases[] = {
      {"ABCD", 0, 3, "BCAD", 2}, {"ABCD", 3, 1, "ADBC", 1}, {"ABC", 1, -1, "ACB", 2},
      {"ABC", 1, 1, "ABC", 1},   {"ABC", 1, 2, "ABC", 1},
  };
  for (const Case& c : cases) {
    doc->DeleteContents();
    MakePages(c.pages);
    doc->MovePage(c.index, c.target, true);
    EXPECT_EQ(PageNames(), c.result) << c.pages << " " << c.index << "->" << c.target;
    EXPECT_EQ(doc->GetCurrentPageIndex(), c.current);
    EXPECT_TRUE(doc->IsModified());
  }
}

TEST_F(DesignDocTest, DeletePagesDeletesFromTheLastIndex) {
  MakePages("ABCDE");
  const int indices[] = {1, 3};
  // Both indices refer to the table before the call. Deleting 1 first would turn ABCDE into ACDE,
  // and index 3 would then hit E and leave ACD; working from the last index gives ACE.
  doc->DeletePages(indices, 2, false);
  EXPECT_EQ(PageNames(), "ACE");
  EXPECT_EQ(doc->GetCurrentPageIndex(), 1);
  EXPECT_EQ(doc->GetPage(3), nullptr);

  // The last page of the table: the new last page becomes current.
  const int last[] = {2};
  doc->DeletePages(last, 1, false);
  EXPECT_EQ(PageNames(), "AC");
  EXPECT_EQ(doc->GetCurrentPageIndex(), 1);

  // Never all of them.
  const int both[] = {0, 1};
  // A request that covers the whole table is refused as a whole, with one notice, rather than
  // carried out in part.
  doc->DeletePages(both, 2, false);
  EXPECT_EQ(PageNames(), "AC");
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].caption, "Notice");
  // With true as the last argument the refusal is silent, so the message count stays at 1.
  doc->DeletePages(both, 2, true);
  EXPECT_EQ(prompt.messages.size(), 1u);
}

TEST_F(DesignDocTest, InsertPageAtClampsThePosition) {
  MakePages("ABCDE");
  struct Case {
    int position;
    bool before;
    const char* result;
    // Slot where X must end up and become current. Position 99 is clamped to the last page, 4, and
    // inserting after it gives 5; position 2 gives slot 2 before the page and 3 after it.
    int slot;
  } cases[] = {{99, false, "ABCDEX", 5}, {-3, true, "XABCDE", 0}, {2, true, "ABXCDE", 2},
               {2, false, "ABCXDE", 3}};
  for (const Case& c : cases) {
    doc->DeleteContents();
    MakePages("ABCDE");
    auto page = std::make_unique<CKivraMenuPage>();
    page->Name = "X";
    ASSERT_TRUE(doc->InsertPageAt(page, c.position, c.before));
    // On success the document takes the page over and leaves the caller's pointer empty.
    EXPECT_EQ(page, nullptr);
    EXPECT_EQ(PageNames(), c.result) << c.position;
    EXPECT_EQ(doc->GetCurrentPageIndex(), c.slot);
  }
  std::unique_ptr<CKivraMenuPage> none;
  EXPECT_FALSE(doc->InsertPageAt(none, 0, true));

  // With no pages the clamp does not go below slot 0.
  doc->DeleteContents();
  auto first = std::make_unique<CKivraMenuPage>();
  first->Name = "X";
  ASSERT_TRUE(doc->InsertPageAt(first, 5, false));
  EXPECT_EQ(PageNames(), "X");
}

TEST_F(DesignDocTest, NewPagesTakeTheFirstFreeNumber) {
  MakePages("A");
  doc->GetPage(0)->Name = "Page1";
  auto third = std::make_unique<CKivraMenuPage>();
  third->Name = "Page3";
  ASSERT_TRUE(doc->InsertPageAt(third, 0, false));
  // The table holds Page1 and Page3, so the gap at 2 is filled before 4 is tried.
  doc->AddPage();
  EXPECT_EQ(doc->GetPage(2)->Name, "Page2");
  EXPECT_EQ(doc->GetCurrentPageIndex(), 2);
  EXPECT_EQ(doc->MakeUniquePageName("Page"), "Page4");
  doc->GetPage(0)->Name = "page4";  // names that differ in case do not count as taken
  EXPECT_EQ(doc->MakeUniquePageName("Page"), "Page1");
  EXPECT_TRUE(doc->PageNameExistsNoCase("PAGE4"));
  EXPECT_FALSE(doc->PageNameExists("PAGE4"));

  // A duplicate of Intro is a new "PageN" with the objects' names and no selection.
  doc->GetPage(1)->Name = "Intro";
  doc->GetPage(1)->Objects.push_back(CreateObjectOfType(0));
  doc->GetPage(1)->Objects.back()->Name = "Button7";
  doc->GetPage(1)->Selected = {"Button7"};
  doc->SetCurrentPage(1, true);
  doc->DuplicatePage();
  ASSERT_EQ(doc->GetPageCount(), 4);
  const CKivraMenuPage* copy = doc->GetPage(3);
  // The renames above left page4, Intro and Page2 in the table, which makes Page1 the first free
  // name again.
  EXPECT_EQ(copy->Name, "Page1");
  ASSERT_EQ(copy->Objects.size(), 1u);
  EXPECT_EQ(copy->Objects[0]->Name, "Button7");
  EXPECT_TRUE(copy->Selected.empty());
}

TEST_F(DesignDocTest, DuplicatePagesAppendsCopiesWithConsecutiveNames) {
  MakePages("ABC");
  doc->DuplicatePages({0, 2});
  // The copies have names longer than one letter, so only the three original pages are compared as
  // a string.
  EXPECT_EQ(PageNames().substr(0, 3), "ABC");
  ASSERT_EQ(doc->GetPageCount(), 5);
  EXPECT_EQ(doc->GetPage(3)->Name, "Page1");
  EXPECT_EQ(doc->GetPage(4)->Name, "Page2");
  EXPECT_EQ(doc->GetCurrentPageIndex(), 4);
  ASSERT_FALSE(doc->GetUndoList().empty());
  EXPECT_EQ(doc->GetUndoList().front()->Kind, CP_PAGES_ADDED);
}

TEST_F(DesignDocTest, RemovingAnInheritanceMasterListsItsDependants) {
  MakePages("ABC");
  doc->GetPage(1)->InheritObs = "A";
  doc->GetPage(2)->InheritBG = "A";
  prompt.answers = {platform::MessageAnswer::Yes};
  // Acts on the current page, here A, on which B and C both depend.
  doc->RemovePage();
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].caption, "Delete Page");
  EXPECT_NE(prompt.messages[0].text.find("properties:\r\n\r\nB\r\nC\r\n\r\nYou cannot undo"),
            std::string::npos)
      << prompt.messages[0].text;
  EXPECT_EQ(PageNames(), "BC");
  // B has moved from slot 1 to 0 and C from 2 to 1; their links to the removed page are emptied.
  EXPECT_TRUE(doc->GetPage(0)->InheritObs.empty());
  EXPECT_TRUE(doc->GetPage(1)->InheritBG.empty());

  // Without dependants the plain confirmation asks; No keeps the page.
  prompt.messages.clear();
  prompt.answers = {platform::MessageAnswer::No};
  doc->RemovePage();
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].caption, "Confirm Delete");
  EXPECT_EQ(PageNames(), "BC");

  // The last page is refused before any undo step is taken: undone, a step would bring the
  // page that stayed back a second time.
  const int second[] = {1};
  doc->DeletePages(second, 1, true);
  const CCheckPointInfo* newest = doc->GetUndoList().front().get();
  const size_t steps = doc->GetUndoList().size();
  prompt.messages.clear();
  prompt.answers = {platform::MessageAnswer::Yes};
  doc->RemovePage();
  // The confirmation comes first and is answered Yes; the refusal follows as a second message.
  ASSERT_EQ(prompt.messages.size(), 2u);
  EXPECT_EQ(prompt.messages[1].caption, "Notice");
  EXPECT_EQ(PageNames(), "B");
  EXPECT_EQ(doc->GetUndoList().size(), steps);
  // The size alone would not show a new step that pushed an old one out, so the front step must
  // also be the same object.
  EXPECT_EQ(doc->GetUndoList().front().get(), newest);
}

TEST_F(DesignDocTest, CurrentPageIgnoresIndicesOutsideTheTable) {
  MakePages("ABC");
  doc->SetCurrentPage(1, true);
  doc->SetCurrentPage(-1, true);
  // For three pages 3 is the first index past the end; like -1 it leaves page 1 current.
  doc->SetCurrentPage(3, true);
  EXPECT_EQ(doc->GetCurrentPageIndex(), 1);
  EXPECT_EQ(doc->GetCurrentPage()->Name, "B");
}

}  // namespace
