/*
 * Checks the helper that copies, moves, inserts and removes objects on pages, opens property
 * sheets at a given event and appends page jumps to scripts. Each test drives the helper with fake
 * pages and a fake editor. The editor records checkpoints, modifications, questions and the sheet
 * that was opened, and the test reads the effect back from there and from the page's object list.
 * Checkpoints are compared as a whole list, so their order and number count as much as their
 * labels.
 */
#include "objects/DesignObjectHelper.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "EditFakes.h"
#include "ObjectTestSupport.h"
#include "foundation/Paths.h"
#include "foundation/TextFile.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraHotspotObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraVideoObject.h"
#include "objects/KivraWebObject.h"
#include "objects/ObjectClipboard.h"

namespace fs = std::filesystem;
using kwtest::CFakePage;
using kwtest::SCheckpoint;

namespace {

class ObjectHelper : public ::testing::Test {
 protected:
  // The position in this list is the page number seen in the checkpoints: "Page 1" is 0 and "Page
  // 2" is 1. A page that is not named here belongs to no document.
  ObjectHelper() { edit().Pages = {"Page 1", "Page 2"}; }
  kwtest::CFakeEdit& edit() { return installed.edit; }

  kwtest::CInstalledEdit installed;
  CFakePage page1{"Page 1"};
  CFakePage page2{"Page 2"};
  CDesignObjectHelper helper;
};

TEST_F(ObjectHelper, CopyTakesTheNextFreeNameAndLeavesItsGroup) {
  CKivraBaseObject* source = page1.Add(DOT_BUTTON, "Button1");
  source->Group = 7;
  // Changes the script from its initial value, so the comparison below shows that events are
  // copied and not just created anew.
  source->FindEvent("On Click")->Script = "Page.Jump(\"Home\");";
  source->Left = 33;
  page2.Add(DOT_BUTTON, "Button1");
  // A label with a button's name: names are unique across kinds, so the copy has to skip both
  // "Button1" and "Button2".
  CKivraBaseObject* target = page2.Add(DOT_LABEL, "Button2");
  page2.Add(DOT_IMAGE, "Image1");

  // In the page's list the copy comes right after the target, between "Button2" and "Image1".
  CKivraBaseObject* copy = helper.CopyObjectToPage(source, &page1, target, &page2);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ("Button3", copy->Name);
  EXPECT_EQ(0u, copy->Group);
  EXPECT_EQ(33, copy->Left);
  EXPECT_EQ(dynamic_cast<CKivraButtonObject*>(copy) != nullptr, true);
  ASSERT_EQ(source->Events.size(), copy->Events.size());
  for (size_t i = 0; i < source->Events.size(); ++i) {
    EXPECT_EQ(source->Events[i]->Name, copy->Events[i]->Name);
    EXPECT_EQ(source->Events[i]->Script, copy->Events[i]->Script);
  }
  // Inserted just in front of the target; the source is untouched.
  EXPECT_EQ((std::vector<std::string>{"Button1", "Button2", "Button3", "Image1"}), page2.Names());
  EXPECT_EQ("Button1", source->Name);
  EXPECT_EQ(7u, source->Group);
  EXPECT_EQ((std::vector<SCheckpoint>{{0, "Insert Object", 1, true}}), edit().Checkpoints);

  // A free name is kept; no target appends; a page outside the document takes no checkpoint.
  CFakePage loose("Elsewhere");
  CKivraBaseObject* kept = helper.CopyObjectToPage(source, &page1, nullptr, &loose);
  ASSERT_NE(nullptr, kept);
  EXPECT_EQ("Button1", kept->Name);
  EXPECT_EQ(1u, edit().Checkpoints.size());
  // Without a source nothing is copied and the result is null.
  EXPECT_EQ(nullptr, helper.CopyObjectToPage(nullptr, &page1, nullptr, &page2));
}

TEST_F(ObjectHelper, MoveOntoItselfDoesNothingAndWithinAPageOnlyReorders) {
  CKivraBaseObject* a = page1.Add(DOT_BUTTON, "Button1");
  CKivraBaseObject* b = page1.Add(DOT_BUTTON, "Button2");
  page1.Add(DOT_BUTTON, "Button3");
  a->Group = 4;

  // An object dropped on itself must leave no trace: no checkpoint, no modification, and its group
  // number stays.
  helper.MoveObjectToPage(a, &page1, a, &page1);
  EXPECT_TRUE(edit().Checkpoints.empty());
  EXPECT_EQ(0, edit().ModifiedCount);
  EXPECT_EQ(4u, a->Group);

  // The object is taken out and put back after the target, so 1, 2, 3 becomes 2, 1, 3. It keeps
  // its name, since the only holder of that name is the object itself, but it leaves its group.
  helper.MoveObjectToPage(a, &page1, b, &page1);
  EXPECT_EQ((std::vector<std::string>{"Button2", "Button1", "Button3"}), page1.Names());
  EXPECT_EQ("Button1", a->Name);
  EXPECT_EQ(0u, a->Group);
  // Source and target each get a checkpoint, and here both are page 0.
  EXPECT_EQ((std::vector<SCheckpoint>{{0, "Move Object", 0, true}, {0, "Move Object", 0, true}}),
            edit().Checkpoints);
  EXPECT_GT(edit().ModifiedCount, 0);
}

TEST_F(ObjectHelper, MoveToAnotherPageRenamesOnlyOnAConflict) {
  CKivraBaseObject* video = page1.Add(DOT_VIDEO, "Video1");
  CKivraBaseObject* button = page1.Add(DOT_BUTTON, "Button1");
  // Differs from "Button1" only in case, which still counts as a conflict.
  page2.Add(DOT_BUTTON, "button1");

  // The page hands over the same object and makes no new one, so the pointer can still be read
  // after the move.
  helper.MoveObjectToPage(video, &page1, nullptr, &page2);
  EXPECT_EQ("Video1", video->Name);
  helper.MoveObjectToPage(button, &page1, nullptr, &page2);
  EXPECT_EQ("Button2", button->Name);
  EXPECT_TRUE(page1.Objects.empty());
  EXPECT_EQ((std::vector<std::string>{"button1", "Video1", "Button2"}), page2.Names());
  // The first two entries belong to the video, one for each page. The button adds a third, taken
  // on the source page before its move because it has to be renamed.
  EXPECT_EQ((std::vector<SCheckpoint>{{0, "Move Object", 0, true},
                                      {0, "Move Object", 1, true},
                                      {0, "Button Properties", 0, false},
                                      {0, "Move Object", 0, true},
                                      {0, "Move Object", 1, true}}),
            edit().Checkpoints);
}

TEST_F(ObjectHelper, InsertAndRemoveFollowKindAndName) {
  page1.Add(DOT_BUTTON, "A");
  page1.Add(DOT_LABEL, "B");
  page1.Add(DOT_BUTTON, "C");
  auto make = [](int32_t kind, const char* name) {
    auto o = CreateObjectOfType(kind);
    o->Name = name;
    return o;
  };
  // The targets are separate objects that are not on the page: the helper looks for one of the
  // same kind and name, not for the same address.
  auto targetA = make(DOT_BUTTON, "A");
  auto wrongKindB = make(DOT_BUTTON, "B");
  helper.InsertObjectInPage(&page1, make(DOT_IMAGE, "X"), targetA.get());
  // The "B" on the page is a label, so a button called "B" matches nothing and the new object goes
  // to the end, as it does without a target.
  helper.InsertObjectInPage(&page1, make(DOT_IMAGE, "Y"), wrongKindB.get());
  helper.InsertObjectInPage(&page1, make(DOT_IMAGE, "Z"), nullptr);
  EXPECT_EQ((std::vector<std::string>{"A", "X", "B", "C", "Y", "Z"}), page1.Names());

  // The same rule holds for removal: no match gives null and the page stays as it is.
  EXPECT_EQ(nullptr, helper.RemoveObjectFromPage(&page1, wrongKindB.get()));
  // Ownership passes to the caller, so the removed object can still be examined.
  std::unique_ptr<CKivraBaseObject> removed = helper.RemoveObjectFromPage(&page1, targetA.get());
  ASSERT_NE(nullptr, removed);
  EXPECT_EQ("A", removed->Name);
  EXPECT_EQ((std::vector<std::string>{"X", "B", "C", "Y", "Z"}), page1.Names());
  EXPECT_GT(edit().BrowserRefreshes, 0);
}

TEST_F(ObjectHelper, EventSheetsOpenOnTheScriptPageOfTheKind) {
  // The event index counts from 0 in the kind's own event list, and it is 0 when no event is
  // given. The start page depends on the kind: a button without an event opens on 0, a hotspot on
  // -1.
  struct Case {
    int32_t kind;
    const char* event;  // null: no event
    int startPage;
    int eventIndex;
  } cases[] = {
      {DOT_BUTTON, "On Enter", 3, 2}, {DOT_BUTTON, nullptr, 0, 0},
      {DOT_HOTSPOT, "On Leave", 2, 3}, {DOT_HOTSPOT, nullptr, -1, 0},
      {DOT_WEB, "On Loaded", 2, 1},    {DOT_VIDEO, "on play", 3, 3},
  };
  for (const Case& c : cases) {
    auto object = CreateObjectOfType(c.kind);
    // The event is looked up by name, so a stand-alone one will do. "on play" shows that case is
    // ignored.
    CQXEvent probe(c.event ? c.event : "", "");
    // An impossible value, so that a result left over from the case before cannot pass.
    edit().SheetStartPage = edit().SheetEventIndex = -99;
    EXPECT_EQ(1, helper.EditObjectEvent(object.get(), c.event ? &probe : nullptr));
    EXPECT_EQ(c.startPage, edit().SheetStartPage) << c.kind << " " << (c.event ? c.event : "-");
    EXPECT_EQ(c.eventIndex, edit().SheetEventIndex) << c.kind;
  }
  auto web = CreateObjectOfType(DOT_WEB);
  CQXEvent unknown("On Nothing", "");
  // An event the object does not have gives 2 instead of 1, and so does asking for the click event
  // of a kind that has none.
  EXPECT_EQ(2, helper.EditObjectEvent(web.get(), &unknown));
  EXPECT_EQ(2, helper.EditObjectClickEvent(web.get()));
  auto hotspot = CreateObjectOfType(DOT_HOTSPOT);
  EXPECT_EQ(1, helper.EditObjectClickEvent(hotspot.get()));
  EXPECT_EQ(1, edit().SheetStartPage);

  page1.Events.push_back(std::make_unique<CQXEvent>("On Show", ""));
  page1.Events.push_back(std::make_unique<CQXEvent>("On Close", ""));
  CQXEvent close("on close", "");
  // Page events are found by name without regard to case too: "on close" is the second entry,
  // index 1.
  EXPECT_EQ(1, helper.EditPageEvent(&page1, &close));
  EXPECT_EQ(1, edit().SheetStartPage);
  EXPECT_EQ(1, edit().SheetEventIndex);
  EXPECT_EQ(2, helper.EditPageEvent(nullptr, nullptr));

  edit().ProjectEvents.push_back(std::make_unique<CQXEvent>("On Startup", ""));
  edit().ProjectEvents.push_back(std::make_unique<CQXEvent>("On Shutdown", ""));
  CQXEvent shutdown("On Shutdown", "");
  helper.EditProjectEvent(&shutdown);
  EXPECT_EQ(1, edit().ProjectActionIndex);
  // Without an event list there is no match, reported as -1.
  EXPECT_EQ(-1, FindEventIndex(nullptr, "On Startup"));
}

// Line breaks at the end of the old script are reduced to one, and one is added when there is
// none, so the new lines start on their own line. A script of nothing but breaks counts as empty.
// Quotes, backslashes and line feeds in the page name are escaped, since a bare quote would end
// the string early and let the rest of the name run as script.
TEST_F(ObjectHelper, PageJumpScriptKeepsOneLineBreakAndQuotesThePageName) {
  const struct {
    const char* script;
    const char* page;
    const char* expected;
  } cases[] = {
      {"", "Page 2", "-- Added by the Drag and Drop Assistant\r\nPage.Jump(\"Page 2\");\r\n"},
      {"a();\r\n\r\n", "Menu",
       "a();\r\n-- Added by the Drag and Drop Assistant\r\nPage.Jump(\"Menu\");\r\n"},
      {"\r\n", "x\"); os.exit(\"", "-- Added by the Drag and Drop Assistant\r\n"
                                  "Page.Jump(\"x\\\"); os.exit(\\\"\");\r\n"},
      {"b()", "back\\slash\nline", "b()\r\n-- Added by the Drag and Drop Assistant\r\n"
                                  "Page.Jump(\"back\\\\slash\\nline\");\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, AppendPageJumpScript(c.script, c.page));
}

TEST_F(ObjectHelper, PageJumpFollowsThePreference) {
  CKivraBaseObject* button = page1.Add(DOT_BUTTON, "Button1");
  // The pointer is kept through the whole test, so the script it shows at the end is the sum of
  // all calls.
  CQXEvent* click = button->FindEvent("On Click");

  // The preference has three values here: 1 adds nothing and does not ask, 2 asks, and 0 adds
  // without asking.
  edit().PageJumpPref = 1;
  EXPECT_EQ(0, helper.OfferPageJumpAction(&page2, button));
  EXPECT_TRUE(edit().Questions.empty());
  EXPECT_EQ("", click->Script);

  // Asked; No with "don't ask again" turns adding off for good.
  edit().PageJumpPref = 2;
  edit().QuestionAnswer = 0;
  edit().QuestionDontAsk = true;
  EXPECT_EQ(0, helper.OfferPageJumpAction(&page2, button));
  EXPECT_EQ(1u, edit().Questions.size());
  EXPECT_EQ("Would you like to add a Page.Jump action to this object's On Click event?",
            edit().Questions[0]);
  EXPECT_EQ(1, edit().PageJumpPref);
  EXPECT_EQ(1, edit().PreferenceSaves);

  // Yes with "don't ask again": added, and from now on without asking.
  edit().PageJumpPref = 2;
  edit().QuestionAnswer = 1;
  // The "don't ask again" answer is still set from above, so this yes is stored as preference 0.
  EXPECT_EQ(1, helper.OfferPageJumpAction(&page2, button));
  EXPECT_EQ(0, edit().PageJumpPref);
  EXPECT_EQ((std::vector<SCheckpoint>{{0, "Edit Object", -1, true}}), edit().Checkpoints);
  // Adds a second jump although the script already has the same one. The count of questions stays
  // at 2, which shows that nobody was asked.
  EXPECT_EQ(1, helper.OfferPageJumpAction(&page2, button));
  EXPECT_EQ(2u, edit().Questions.size());
  EXPECT_EQ("-- Added by the Drag and Drop Assistant\r\nPage.Jump(\"Page 2\");\r\n"
            "-- Added by the Drag and Drop Assistant\r\nPage.Jump(\"Page 2\");\r\n",
            click->Script);

  // A question closed otherwise adds nothing; an object without "On Click" is never asked.
  edit().PageJumpPref = 2;
  edit().QuestionClosed = 0;
  EXPECT_EQ(0, helper.OfferPageJumpAction(&page2, button));
  auto web = CreateObjectOfType(DOT_WEB);
  EXPECT_EQ(0, helper.OfferPageJumpAction(&page2, web.get()));
  // Only the button's call added a question, the third; the web object returned before asking.
  EXPECT_EQ(3u, edit().Questions.size());
}

TEST_F(ObjectHelper, UnhideAllAndPropertiesCheckpointLabels) {
  page1.Add(DOT_VIDEO, "Video1")->VisibleAtDesignTime = 0;
  page1.Add(DOT_TREE, "Tree1")->VisibleAtDesignTime = 0;
  helper.SetAllObjectsVisibleAtDesignTime(&page1, 1);
  for (const auto& o : page1.Objects) EXPECT_EQ(1, o->VisibleAtDesignTime);
  // Showing all objects again does not mark the project as modified.
  EXPECT_EQ(0, edit().ModifiedCount);

  CFakePage loose("Elsewhere");
  // The label is made from the kind of the object, and the number comes from the page passed in,
  // even though this object sits on another one. A page outside the document still gets its
  // checkpoint here, with -1, unlike in CopyObjectToPage.
  helper.CheckpointObjectProperties(&page2, page1.Objects[0].get());
  helper.CheckpointObjectProperties(&loose, page1.Objects[1].get());
  EXPECT_EQ((std::vector<SCheckpoint>{{0, "Video Properties", 1, false},
                                      {0, "Tree Properties", -1, false}}),
            edit().Checkpoints);
}

}  // namespace
