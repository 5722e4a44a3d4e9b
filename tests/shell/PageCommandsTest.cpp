/*
 * Runs the page commands of CEditCommands on a small document whose pages have one-letter names,
 * so a page order reads as a string such as "BAC". Each test sets up its pages first, then issues
 * commands and compares the page order, the current page index and the undo list. The step's
 * stored XML is searched as plain text to see which indexes a command recorded. Dialog answers
 * come from the fixture's prompt and hooks, so nothing waits for a person.
 */
#include <gtest/gtest.h>

#include "document/DesignDoc.h"
#include "foundation/XmlDocument.h"
#include "tests/shell/EditCommandsSupport.h"

namespace {

using kwtest::EditCommandsTest;

class PageCommands : public EditCommandsTest {
 protected:
  // The values of the newest undo step's elements of that name, in order.
  std::vector<std::string> NewestValues(const std::string& name) {
    // The newest step is at the front. The list must not be empty here, since front() has no
    // element to return then.
    const std::string& text = doc->GetUndoList().front()->State;
    std::vector<std::string> out;
    const std::string open = "<" + name + ">", close = "</" + name + ">";
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
      const size_t start = at + open.size();
      out.push_back(text.substr(start, text.find(close, start) - start));
    }
    return out;
  }
  // Gives "from>to", or "?" unless the step holds exactly one move, so a step with several moves
  // fails the comparison.
  std::string NewestMove() {
    const auto from = NewestValues("FromIndex"), to = NewestValues("ToIndex");
    return from.size() == 1 && to.size() == 1 ? from[0] + ">" + to[0] : "?";
  }
};

TEST_F(PageCommands, MoveUpAndDownRecordTheMoveAndStopAtTheEnds) {
  MakePages("ABC");
  CEditCommands edit(*doc);
  edit.MovePageUp();
  EXPECT_EQ(PageNames(), "ABC");
  EXPECT_TRUE(doc->GetUndoList().size() == 3u);  // the three insertions only

  edit.MovePageDown();
  EXPECT_EQ(PageNames(), "BAC");
  EXPECT_EQ(doc->GetCurrentPageIndex(), 1);
  EXPECT_EQ(NewestUndo(), "Page Move");
  // The target index counts positions before the page is taken out: A goes from 0 to in front of
  // the old index 2, and so ends at index 1.
  EXPECT_EQ(NewestMove(), "0>2");

  doc->SetCurrentPage(2, true);
  const size_t steps = doc->GetUndoList().size();
  edit.MovePageDown();
  // C is already last, so the command must not leave an empty step behind.
  EXPECT_EQ(doc->GetUndoList().size(), steps);
  edit.MovePageUp();
  EXPECT_EQ(PageNames(), "BCA");
  EXPECT_EQ(NewestMove(), "2>1");
  edit.Undo();
  EXPECT_EQ(PageNames(), "BAC");
}

TEST_F(PageCommands, InsertNewPageOrCopyOfAPage) {
  MakePages("AB");
  doc->GetPage(1)->Name = "Intro";
  doc->GetPage(1)->TopColor = 0x123456;
  CEditCommands edit(*doc);

  // Kind 2 copies a page: here page 1 goes in after page 0 (true means after), and the copy gets a
  // number added to its name.
  ASSERT_TRUE(edit.InsertPage({2, true, 0, 1, ""}));
  EXPECT_EQ(doc->GetPage(1)->Name, "Intro1");
  EXPECT_EQ(doc->GetPage(1)->TopColor, 0x123456u);
  EXPECT_EQ(doc->GetCurrentPageIndex(), 1);
  EXPECT_EQ(NewestUndo(), "insert page");

  // Kind 0 makes a fresh page, placed before page 0.
  ASSERT_TRUE(edit.InsertPage({0, false, 0, 0, ""}));
  EXPECT_EQ(doc->GetPage(0)->Name, "Page1");
  EXPECT_EQ(doc->GetPage(0)->TopColor, 0xFF0000u);
  EXPECT_EQ(doc->GetPageCount(), 4);

  // A source page that is not there: nothing happens.
  EXPECT_FALSE(edit.InsertPage({2, false, 0, 9, ""}));
  EXPECT_EQ(doc->GetPageCount(), 4);
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(PageCommands, InsertedPageFileIsOneUndoStepAndAFailedOneLeavesTheListAlone) {
  MakePages("ABCDE");
  SaveAndOpenProject();
  const std::string file = projects / "two.xpg";
  const int two[] = {0, 1};
  ASSERT_TRUE(doc->ExportPages(file, two, 2));
  CEditCommands edit(*doc);
  doc->AddPage();
  doc->Undo();  // leaves a redo step that a failed import must keep
  ASSERT_FALSE(doc->GetRedoList().empty());
  const size_t undo = doc->GetUndoList().size(), redo = doc->GetRedoList().size();

  EXPECT_FALSE(edit.InsertPage({1, true, 3, 0, projects / "missing.xpg"}));
  EXPECT_EQ(doc->GetUndoList().size(), undo);
  EXPECT_EQ(doc->GetRedoList().size(), redo);
  ASSERT_FALSE(prompt.messages.empty());
  EXPECT_EQ(prompt.messages.back().text, "Page insert failed.");
  EXPECT_EQ(prompt.messages.back().caption, "Notice");

  const int count = doc->GetPageCount();
  // Kind 1 reads a page file. Its two pages go in after index 3 and so land at 4 and 5, both
  // recorded in a single step.
  ASSERT_TRUE(edit.InsertPage({1, true, 3, 0, file}));
  EXPECT_EQ(doc->GetPageCount(), count + 2);
  EXPECT_EQ(NewestUndo(), "insert page");
  EXPECT_EQ(NewestValues("PageIndex"), (std::vector<std::string>{"4", "5"}));
  EXPECT_EQ(doc->GetCurrentPageIndex(), 4);
  EXPECT_TRUE(doc->IsModified());
  edit.Undo();
  EXPECT_EQ(doc->GetPageCount(), count);
}

TEST_F(PageCommands, ListsGoToAndOrganizeChooseThePage) {
  MakePages("ABC");
  CEditCommands edit(*doc);
  hooks.pageListSelection = 2;
  edit.PageListChosen();
  EXPECT_EQ(doc->GetCurrentPageIndex(), 2);
  hooks.pageListSelection = 7;
  edit.PageListChosen();
  EXPECT_EQ(doc->GetCurrentPageIndex(), 2);

  // The default Go To asks for the page's name, preset with the current one.
  prompt.textAnswers.push_back({true, "A"});
  edit.GoToPage();
  EXPECT_EQ(prompt.textPrompts.back().initialText, "C");
  EXPECT_EQ(doc->GetCurrentPageIndex(), 0);
  prompt.textAnswers.push_back({true, "nothing"});
  edit.GoToPage();
  EXPECT_EQ(doc->GetCurrentPageIndex(), 0);

  // Organize keeps the current page by its name across the reordering.
  hooks.organizeOk = hooks.organizeChanged = true;
  // Takes the first page to the end, so ABC becomes BCA and the current page A moves from index 0
  // to 2.
  hooks.organize = [&] { doc->MovePage(0, -1, false); };
  doc->SetModifiedFlag(false);
  edit.OrganizePages();
  EXPECT_EQ(PageNames(), "BCA");
  EXPECT_EQ(doc->GetCurrentPageIndex(), 2);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(rec.explorerModes.back(), 0);
}

}  // namespace
