/*
 * Runs the editing commands on a document without a main frame and checks what they leave behind:
 * object lists, selection, undo names, the modified flag and the command state that menus are
 * evaluated from. Tests typically build a page, add objects back to front, set a selection or a
 * context point, call a command and compare names. Undo steps are taken back newest first, so a
 * test that undoes twice depends on the order of its earlier commands.
 */
#include <gtest/gtest.h>

#include "document/DesignDoc.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/CommandTable.h"
#include "objects/ObjectClipboard.h"
#include "tests/common/GuiTest.h"
#include "tests/shell/EditCommandsSupport.h"

namespace {

using kwtest::EditCommandsTest;

// Paste is on while the clipboard holds objects: at once after this program's own copy, and
// soon after another program's text takes their place or objects come back.
TEST_F(EditCommandsTest, ThePasteStateFollowsTheClipboard) {
  KW_REQUIRE_DISPLAY();
  MakePages("A");
  CEditCommands edit(*doc);
  Add(DOT_HOTSPOT, "Spot");
  doc->SetPrimarySelection("Spot", -1);
  // Plain text goes in first, so that the objects reported after Copy can't be left over from an
  // earlier clipboard content.
  ASSERT_TRUE(CopyTextToClipboard("plain words", true));
  EXPECT_TRUE(kwtest::WaitFor([&] { return !edit.ClipboardHasObjects(); }));
  edit.Copy();
  EXPECT_TRUE(edit.ClipboardHasObjects());
  ASSERT_TRUE(CopyTextToClipboard("plain words", true));
  EXPECT_TRUE(kwtest::WaitFor([&] { return !edit.ClipboardHasObjects(); }));
  // The opening object tag followed by some content is enough to count as objects here, though the
  // text has no closing tag.
  ASSERT_TRUE(CopyTextToClipboard(std::string("<") + kObjectClipboardTag + "><Object/>", true));
  EXPECT_TRUE(kwtest::WaitFor([&] { return edit.ClipboardHasObjects(); }));
  // Cut fills the clipboard as Copy does and also empties the page, since Spot is unlocked and
  // still the primary object.
  edit.Cut();
  EXPECT_TRUE(edit.ClipboardHasObjects());
  EXPECT_EQ(ObjectNames(), "");
}

TEST_F(EditCommandsTest, NextAndPreviousPageWrapAround) {
  MakePages("ABC");
  CEditCommands edit(*doc);
  // With three pages, stepping forward from index 2 lands on 0, and stepping back from 0 lands on
  // 2.
  struct Case {
    int from, step, to;
  } cases[] = {{0, 1, 1}, {2, 1, 0}, {0, -1, 2}, {1, -1, 0}};
  for (const Case& c : cases) {
    doc->SetCurrentPage(c.from, true);
    edit.NextPage(c.step);
    EXPECT_EQ(doc->GetCurrentPageIndex(), c.to) << c.from << " step " << c.step;
  }
}

TEST_F(EditCommandsTest, DeleteRecordsItsStepAndLeavesLockedObjects) {
  MakePages("A");
  CEditCommands edit(*doc);
  CKivraBaseObject* locked = Add(DOT_HOTSPOT, "Locked");
  locked->Locked = 1;
  Add(DOT_HOTSPOT, "Free");
  // The primary object is the locked one while Free is merely selected. Delete needs a primary
  // object to start at all, but decides about removal by the lock of the selected objects.
  doc->SelectObjectByName("Free", -1);
  doc->SetPrimarySelection("Locked", -1);

  edit.Delete();
  EXPECT_EQ(ObjectNames(), "Locked");
  EXPECT_EQ(NewestUndo(), "delete object(s)");
  EXPECT_EQ(Page().GetPrimarySelectedObject(), nullptr);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(rec.explorerModes.back(), 1);
  EXPECT_EQ(hooks.actionReloads, 1);

  // Only locked objects selected: the step is still recorded, nothing goes.
  doc->SetPrimarySelection("Locked", -1);
  // The count is taken after the selection and before the command, so the difference of one
  // belongs to this delete alone.
  const size_t steps = doc->GetUndoList().size();
  edit.Delete();
  EXPECT_EQ(ObjectNames(), "Locked");
  EXPECT_EQ(doc->GetUndoList().size(), steps + 1);
  EXPECT_EQ(Page().GetPrimarySelectedObject(), nullptr);

  // The first undo takes back the step that removed nothing, the second brings Free back. Undoing
  // once would still show just Locked.
  edit.Undo();
  edit.Undo();
  EXPECT_EQ(ObjectNames(), "Locked,Free");
  // Without a primary selection nothing happens at all.
  const size_t before = doc->GetUndoList().size();
  doc->ClearSelection(-1);
  edit.Delete();
  EXPECT_EQ(doc->GetUndoList().size(), before);
}

TEST_F(EditCommandsTest, SelectAllTakesVisibleUnlockedObjectsBackToFront) {
  MakePages("A");
  CEditCommands edit(*doc);
  // Four objects cover the filter: Hidden fails on visibility, Locked on its lock, and the
  // remaining two are taken in page order, with the first of them as primary.
  Add(DOT_HOTSPOT, "Hidden")->VisibleAtDesignTime = 0;
  Add(DOT_HOTSPOT, "Back");
  Add(DOT_HOTSPOT, "Locked")->Locked = 1;
  Add(DOT_HOTSPOT, "Front");
  edit.SelectAll();
  EXPECT_EQ(Selection(), "Back*,Front");

  // With nothing selectable the selection and its primary stay.
  MakePages("B");
  doc->SetCurrentPage(1, true);
  Add(DOT_HOTSPOT, "Only")->Locked = 1;
  Page().SetPrimarySelection("Only", 0);
  edit.SelectAll();
  EXPECT_EQ(Selection(), "Only*");
}

TEST_F(EditCommandsTest, SelectionWalksInvertAndClear) {
  MakePages("A");
  CEditCommands edit(*doc);
  Add(DOT_HOTSPOT, "Back");
  Add(DOT_HOTSPOT, "Middle");
  Add(DOT_HOTSPOT, "Front");
  // Above means the next index in the page list and below the previous one, both wrapping. From
  // Front, index 2, above leads to Back at 0; from Back, below leads to Front.
  struct Case {
    const char* primary;
    bool above;
    const char* expected;
  } cases[] = {{"Back", true, "Middle*"},
               {"Front", true, "Back*"},
               {"Back", false, "Front*"},
               {"Middle", false, "Back*"}};
  for (const Case& c : cases) {
    doc->ClearSelection(-1);
    // Middle is selected along with the primary object, so the expected single name also proves
    // that the walk drops the rest of the selection.
    doc->SelectObjectByName("Middle", -1);
    doc->SetPrimarySelection(c.primary, -1);
    edit.SelectNextObject(c.above);
    EXPECT_EQ(Selection(), c.expected) << c.primary << (c.above ? " above" : " below");
  }

  Page().Objects[1]->VisibleAtDesignTime = 0;  // Middle: left alone by invert
  doc->ClearSelection(-1);
  doc->SetPrimarySelection("Back", -1);
  // Back was selected and drops out, Front was not and comes in as the new primary object. Middle
  // stays unselected because it is hidden.
  edit.InvertSelection();
  EXPECT_EQ(Selection(), "Front*");

  edit.SelectNone();
  EXPECT_EQ(Selection(), "");
}

TEST_F(EditCommandsTest, ContextLockToggleActsOnTheWholeGroup) {
  MakePages("A");
  CEditCommands edit(*doc);
  CKivraBaseObject* a = Add(DOT_HOTSPOT, "A", 0, 0, 50, 50);
  CKivraBaseObject* b = Add(DOT_HOTSPOT, "B", 100, 0, 150, 50);
  Add(DOT_HOTSPOT, "Other", 200, 0, 250, 50);
  // Sharing a group number is what ties A and B together; Other keeps its own value and must stay
  // unlocked.
  a->Group = b->Group = 7;
  doc->m_pendingInsertX = 10;  // on A
  doc->m_pendingInsertY = 10;
  doc->SetPrimarySelection("A", -1);

  // Locking clears the selection. The second toggle therefore has no primary object to work from
  // and must find A through the context point at 10,10, which lies inside its 0 to 50 square.
  edit.ContextLockToggle();
  EXPECT_TRUE(a->Locked && b->Locked);
  EXPECT_EQ(Page().Objects[2]->Locked, 0);
  EXPECT_EQ(NewestUndo(), "lock object(s)");
  EXPECT_EQ(Selection(), "");

  // Found by the search, not as the primary object: unlocking selects its group.
  edit.ContextLockToggle();
  EXPECT_FALSE(a->Locked || b->Locked);
  EXPECT_EQ(Selection(), "A*,B");

  EXPECT_EQ(NewestUndo(), "unlock object(s)");

  // Each toggle undoes to the state before it.
  edit.Undo();
  EXPECT_TRUE(Page().Objects[0]->Locked && Page().Objects[1]->Locked);
  edit.Undo();
  EXPECT_FALSE(Page().Objects[0]->Locked || Page().Objects[1]->Locked);
  // The object is fetched from the page again after the two undos, and the pointer taken before
  // them is no longer used.
  a = Page().Objects[0].get();

  // The Project Explorer with the focus takes the command.
  hooks.explorerFocused = true;
  edit.ContextLockToggle();
  // The lock was undone just before, so an object still unlocked shows that the toggle did not
  // reach the page.
  EXPECT_FALSE(a->Locked);
}

TEST_F(EditCommandsTest, PinAndAspectTogglesCarryTheValueToTheGroup) {
  MakePages("A");
  CEditCommands edit(*doc);
  CKivraBaseObject* a = Add(DOT_HOTSPOT, "A");
  CKivraBaseObject* b = Add(DOT_HOTSPOT, "B");
  a->Group = b->Group = 3;
  // A alone is selected; B can change only through the shared group number.
  doc->SetPrimarySelection("A", -1);
  edit.PinToggle();
  EXPECT_EQ(a->Pin, 1);
  EXPECT_EQ(b->Pin, 1);
  edit.PinToggle();
  EXPECT_EQ(b->Pin, 0);
  edit.KeepAspectToggle();
  EXPECT_EQ(a->MaintainAspectRatio, 1);
  EXPECT_EQ(b->MaintainAspectRatio, 1);
}

TEST_F(EditCommandsTest, ShowAllRecordsOneStepAndUndoHidesAgain) {
  MakePages("A");
  CEditCommands edit(*doc);
  Add(DOT_HOTSPOT, "H")->VisibleAtDesignTime = 0;
  // Nothing is selected here: the command works on the objects of the page, whatever the
  // selection.
  edit.ShowAll();
  EXPECT_EQ(Page().Objects[0]->VisibleAtDesignTime, 1);
  EXPECT_EQ(NewestUndo(), "unhide objects");
  edit.Undo();
  EXPECT_EQ(Page().Objects[0]->VisibleAtDesignTime, 0);
}

TEST_F(EditCommandsTest, GroupingMarksTheProjectModified) {
  MakePages("A");
  CEditCommands edit(*doc);
  CCommandRouter router;
  edit.Install(router);
  Add(DOT_HOTSPOT, "A");
  Add(DOT_HOTSPOT, "B");
  doc->SelectObjectByName("A", -1);
  doc->SelectObjectByName("B", -1);
  // Building the page may have set the flag, so it is cleared right before the command; otherwise
  // the last check would prove nothing about grouping.
  doc->SetModifiedFlag(false);
  // The command goes through the router that Install filled, so this also covers the link between
  // the command id and its handler.
  ASSERT_TRUE(router.Dispatch(cmd::kGroup));
  EXPECT_NE(Page().Objects[0]->Group, 0u);
  EXPECT_EQ(Page().Objects[0]->Group, Page().Objects[1]->Group);
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(EditCommandsTest, ExportPageFailureIsReported) {
  MakePages("A");
  CEditCommands edit(*doc);
  // The parent folder does not exist, so the chosen file can't be created and the export fails
  // after the dialog was confirmed.
  hooks.exportPath = projects / "missing-folder/page.xpg";
  edit.ExportPage();
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, "Failed to export pages.");
  EXPECT_EQ(prompt.messages[0].caption, "Export Error");
  EXPECT_EQ(prompt.messages[0].icon, platform::MessageIcon::Warning);

  // Cancel in the file dialog: nothing is written and nothing said.
  hooks.exportPath.clear();
  edit.ExportPage();
  EXPECT_EQ(prompt.messages.size(), 1u);
}

TEST_F(EditCommandsTest, SnapToPageIsWrittenAtOnce) {
  CEditCommands edit(*doc);
  const uint32_t before = doc->m_preferences.SnapToPage;
  edit.ToggleSnapToPage();
  // A second preferences object loads the stored settings, so a change held just in the document's
  // memory would not pass. Comparing with the earlier value keeps the test independent of the
  // default.
  CAppPreferences reloaded;
  reloaded.Load();
  EXPECT_NE(reloaded.SnapToPage, before);
  CCommandState state;
  edit.FillCommandState(state);
  EXPECT_EQ(state.snapToPage, before == 0);
}

// What the update handlers read of the selection and of the object under the context point.
TEST_F(EditCommandsTest, CommandStateFollowsSelectionAndContextPoint) {
  MakePages("A");
  CEditCommands edit(*doc);
  // Back covers 0 to 100 and Front 50 to 150 on both axes, so the point 60,60 hits both. Their
  // opposite lock and pin values then reveal which one a toggle looked at.
  CKivraBaseObject* back = Add(DOT_IMAGE, "Back", 0, 0, 100, 100);
  CKivraBaseObject* front = Add(DOT_HOTSPOT, "Front", 50, 50, 150, 150);
  front->Locked = 1;
  back->Pin = 1;
  back->Group = 4;
  doc->m_pendingInsertX = 60;  // on both
  doc->m_pendingInsertY = 60;

  auto ui = [&](int id) {
    CCommandState state;
    edit.FillCommandState(state);
    return EvaluateCommand(*FindCommand(id), state);
  };
  // Back has a group and is an image, yet both commands are off: they follow the selection, not
  // the context point.
  EXPECT_FALSE(ui(cmd::kResetSize).enabled);
  EXPECT_FALSE(ui(cmd::kUngroup).enabled);
  // The lock toggle looks front first; pin and hide back first.
  EXPECT_TRUE(ui(cmd::kContextLock).checked);
  EXPECT_TRUE(ui(cmd::kContextPin).checked);
  // Each toggle is enabled by the lock state of its own object.
  EXPECT_TRUE(ui(cmd::kContextPin).enabled);
  // Pin reads the unlocked Back and is on, while this toggle is off, as fits the locked Front.
  EXPECT_FALSE(ui(cmd::kContextKeepAspect).enabled);

  doc->SelectObjectByName("Back", -1);
  EXPECT_TRUE(ui(cmd::kResetSize).enabled);
  EXPECT_TRUE(ui(cmd::kUngroup).enabled);

  // Off every object the toggles are left as they are.
  doc->m_pendingInsertX = 300;
  EXPECT_TRUE(ui(cmd::kContextLock).leaveAsIs);
  EXPECT_TRUE(ui(cmd::kContextHide).leaveAsIs);

  // The point is in view coordinates: the page origin comes off before objects are tested.
  doc->m_pageOriginX = 100;
  // 160 less the origin of 100 gives 60, which is on both objects. The 60 that hit them before now
  // becomes -40 and misses everything.
  doc->m_pendingInsertX = 160;
  EXPECT_TRUE(ui(cmd::kContextLock).checked);
  doc->m_pendingInsertX = 60;
  EXPECT_TRUE(ui(cmd::kContextLock).leaveAsIs);
}

// Flash and new videos follow one rule: no size at all gives 200 by 150, otherwise a side below 20
// is raised to 20, so 320 by 0 becomes 320 by 20. A reset video falls back to 200 by 150 as soon
// as a side is zero, and keeps small sides such as 10. A Flash file that did not open gets the
// default whatever numbers come with it.
TEST(MediaSizes, FitRulesOfFlashAndVideo) {
  struct Case {
    const char* what;
    void (*fit)(int&, int&);
    int w, h, ew, eh;
  } cases[] = {
      {"flash", [](int& w, int& h) { FitFlashObjectSize(true, w, h); }, 10, 300, 20, 300},
      {"flash", [](int& w, int& h) { FitFlashObjectSize(true, w, h); }, 0, 0, 200, 150},
      {"flash", [](int& w, int& h) { FitFlashObjectSize(true, w, h); }, 320, 0, 320, 20},
      {"flash closed", [](int& w, int& h) { FitFlashObjectSize(false, w, h); }, 5, 5, 200, 150},
      {"new video", FitInsertedVideoSize, 320, 0, 320, 20},
      {"new video", FitInsertedVideoSize, 0, 0, 200, 150},
      {"new video", FitInsertedVideoSize, 10, 240, 20, 240},
      {"reset video", FitResetVideoSize, 320, 0, 200, 150},
      {"reset video", FitResetVideoSize, 10, 240, 10, 240},
  };
  for (const Case& c : cases) {
    // The fit functions change their arguments in place, so they work on copies and the messages
    // can still print the input.
    int w = c.w, h = c.h;
    c.fit(w, h);
    EXPECT_EQ(w, c.ew) << c.what << " " << c.w << "x" << c.h;
    EXPECT_EQ(h, c.eh) << c.what << " " << c.w << "x" << c.h;
  }
}

TEST_F(EditCommandsTest, ResetSizeTakesTheMediaSizeOfSelectedUnlockedObjects) {
  MakePages("A");
  SaveAndOpenProject();
  CEditCommands edit(*doc);
  // The picture is put below the resource base folder so that a relative path can be made for it;
  // image objects store that form.
  const std::string file = doc->m_projectResources.GetBaseFolder() + "/Images/pic.png";
  kwtest::WritePng(file, 64, 32);
  std::string relative;
  ASSERT_TRUE(doc->m_projectResources.MakeRelativePath(file, relative));

  auto* image = static_cast<CKivraImageObject*>(Add(DOT_IMAGE, "Pic", 10, 20, 300, 300));
  image->Filename = relative;
  auto* locked = static_cast<CKivraImageObject*>(Add(DOT_IMAGE, "Locked", 0, 0, 300, 300));
  locked->Filename = relative;
  locked->Locked = 1;
  auto* missing = static_cast<CKivraImageObject*>(Add(DOT_IMAGE, "Missing", 0, 0, 70, 80));
  missing->Filename = "\\CD_Root\\Images\\none.png";
  CKivraBaseObject* hotspot = Add(DOT_HOTSPOT, "Spot", 0, 0, 70, 80);
  // All four objects are selected, so whatever stays unchanged was skipped by the command and not
  // by the selection.
  for (auto& o : Page().Objects) Page().SelectObject(o.get(), 0);

  edit.ResetObjectSize();
  EXPECT_EQ(NewestUndo(), "Reset Object Size");
  EXPECT_EQ(image->Left, 10);
  // The top left corner stays at 10,20 and the far edges move to 74 and 52. The ratios are width
  // over height and its inverse: 64 / 32 = 2 and 32 / 64 = 0.5.
  EXPECT_EQ(image->Right - image->Left, 64);
  EXPECT_EQ(image->Bottom - image->Top, 32);
  EXPECT_FLOAT_EQ(image->WidthRatio, 2.0f);
  EXPECT_FLOAT_EQ(image->HeightRatio, 0.5f);
  EXPECT_EQ(locked->Right, 300);
  // A file that cannot be read leaves its object as it was.
  EXPECT_EQ(missing->Right, 70);
  EXPECT_EQ(hotspot->Bottom, 80);
  EXPECT_TRUE(doc->IsModified());
  edit.Undo();
  EXPECT_EQ(doc->GetCurrentPage()->Objects[0]->Right, 300);
}

}  // namespace
