/*
 * Drives CObjPropSheetBuilder over a real design document while a fake runner stands in for the
 * sheet window, so a test decides what is edited and whether the run ends in OK (1) or Cancel (2).
 * The fixture makes pages A and B, empties the undo list and hands out builders tied to that
 * runner. A test sets the runner's edit and result, shows an object's or a page's sheet, then
 * compares the document, its undo and redo lists and the recorded SPropSheetRun with what it
 * expects. Runner settings stay in force from one run to the next within a test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "document/CheckPointInfo.h"
#include "document/KivraMenuPage.h"
#include "objects/DesignObjectFactory.h"
#include "objects/KivraButtonObject.h"
#include "properties/ObjectRename.h"
#include "properties/pages/PagePropSettings.h"
#include "properties/sheet/ObjPropSheetBuilder.h"
#include "scripting/AutorunAction.h"
#include "scripting/KivraActionCatalogue.h"
#include "tests/document/DesignDocTestSupport.h"

namespace kwtest {
namespace {

// Plays the author: edits what the pages would edit, then closes the sheet.
class CFakeSheetRunner : public CPropSheetRunner {
 public:
  // The request is copied before edit runs, so seen holds what the builder asked for, while the
  // closing page and script tab go only into run, where the builder reads them.
  int Run(SPropSheetRun& run) override {
    ++runs;
    seen = run;
    if (edit) edit(run);
    run.lastActivePage = activePage;
    run.scriptTab = scriptTab;
    return result;
  }
  // Left empty, the sheet closes without a change.
  std::function<void(SPropSheetRun&)> edit;
  // Cancel unless a test sets 1 for OK.
  int result = 2;
  int activePage = 0;
  int scriptTab = 0;
  // Stays 0 when the builder turns a request down before opening a sheet.
  int runs = 0;
  SPropSheetRun seen;
};

// The saved form of an object as text: comparing it before and after a run covers whatever
// WriteXml writes, without naming single fields. An element is added first so that the object has
// one to write under.
std::string XmlOf(CKivraBaseObject& object) {
  CXmlDocument xml;
  xml.AddElement("Owner");
  EXPECT_TRUE(object.WriteXml(xml));
  return xml.GetDocText();
}

// Newest step first, the order of the list itself: "Inside" recorded before "Add Plugin object"
// comes out second.
std::vector<std::string> UndoNames(const CDesignDoc& doc) {
  std::vector<std::string> names;
  for (const auto& step : doc.GetUndoList()) names.push_back(step->UndoName);
  return names;
}

// With the installed action templates, so that renames rewrite references as in the program.
class SheetBuilderTest : public DesignDocTest {
 protected:
  // The action files must be in place before the services are installed, and the services before
  // the base fixture sets up.
  void SetUp() override {
    std::filesystem::create_directories(install / "Data");
    std::filesystem::copy(std::string(KW_APP_DIR) + "/Data/Actions", install / "Data/Actions",
                          std::filesystem::copy_options::recursive);
    InstallActionServices();
    InstallQuickActionFactory();
    DesignDocTest::SetUp();
    MakePages("AB");
    doc->SetUndoLevels(0);  // drops the pages' steps
    doc->SetUndoLevels(20);
    // With the flag cleared, a later IsModified tells about the sheet and not about the pages made
    // here.
    doc->SetModifiedFlag(false);
  }
  // Goes in the reverse order of SetUp: the services are taken away only after the base fixture is
  // done with them.
  void TearDown() override {
    DesignDocTest::TearDown();
    SetActionServices(nullptr);
  }
  // Puts the object straight into the page's list without a checkpoint, so the undo list stays as
  // it was. The page owns the object; the returned pointer goes stale once Undo makes that page
  // anew.
  CKivraBaseObject* Add(int32_t kind, const std::string& name, int page = 0) {
    std::unique_ptr<CKivraBaseObject> object = CreateObjectOfType(kind);
    object->Name = name;
    // Builds the event list, without which FindEvent and Events.front() would have nothing to give
    // the tests.
    object->RebuildEvents();
    CKivraBaseObject* raw = object.get();
    doc->GetPage(page)->Objects.push_back(std::move(object));
    return raw;
  }
  // Each call gives a fresh builder, so a start page or a checkpoint flag set on one never leaks
  // into the next run.
  CObjPropSheetBuilder Builder() {
    CObjPropSheetBuilder builder(doc.get());
    builder.m_pRunner = &runner;
    return builder;
  }

  CFakeSheetRunner runner;
};

// Cancel has to work in place: go, other and inherited are used again after the run, so the same
// objects must hold their old values. The rename also reaches scripts outside the edited object,
// which a copy of that object alone could not put back.
TEST_F(SheetBuilderTest, CancelPutsBackTheObjectItsRenamedReferencesAndTheUndoList) {
  auto* go = static_cast<CKivraButtonObject*>(Add(DOT_BUTTON, "Go"));
  go->Caption = "Start";
  go->FindEvent("On Click")->Script = "Button.SetText(\"Go\", \"Hi\")";
  auto jump = std::make_unique<CAutorunActionJumpToPage>();
  jump->TargetPage = "B";
  go->QuickActions.push_back(std::move(jump));
  CKivraBaseObject* other = Add(DOT_LABEL, "Other");
  other->Events.front()->Script = "Button.SetEnabled(\"Go\", false)";
  CKivraBaseObject* inherited = Add(DOT_LABEL, "Elsewhere", 1);
  inherited->Events.front()->Script = "Button.SetEnabled(\"Go\", true)";
  // Page B shows A's objects, so a script on B can name Go and has to follow its rename.
  doc->GetPage(1)->InheritObs = "A";
  // The selection is kept by name, so the rename and the Cancel both have to carry it along.
  doc->GetPage(0)->SetPrimarySelection("Go", 1);
  doc->CreateCheckpoint(CP_PAGE, "Earlier", false, 1, true);
  // Kept to compare addresses at the end: the earlier step must be the very same one, not a copy
  // with an equal name.
  const CCheckPointInfo* earlier = doc->GetUndoList().front().get();
  const std::string before = XmlOf(*go);

  runner.edit = [&](SPropSheetRun& run) {
    // What the pages do: the settings page stores, the script page writes back, the Quick
    // Action page replaces the list, the Attributes page renames as soon as it is left.
    go->Caption = "Changed";
    go->FindEvent("On Click")->Script = "-- rewritten";
    // Destroys the jump action, so Cancel has to make it again; the XML comparison then shows that
    // it still leads to page B.
    go->QuickActions.clear();
    EXPECT_EQ(RenameObject(doc.get(), go, "Run"), 1);
    // Checked while the sheet is open, because without a rename that really reached both scripts
    // the checks after Cancel would prove nothing.
    EXPECT_EQ(other->Events.front()->Script, "Button.SetEnabled(\"Run\", false)");
    EXPECT_EQ(inherited->Events.front()->Script, "Button.SetEnabled(\"Run\", true)");
  };
  EXPECT_EQ(Builder().ShowObjectProperties(go, nullptr), 2);

  EXPECT_EQ(runner.runs, 1);
  EXPECT_EQ(XmlOf(*go), before);
  ASSERT_EQ(go->QuickActions.size(), 1u);
  EXPECT_EQ(other->Events.front()->Script, "Button.SetEnabled(\"Go\", false)");
  EXPECT_EQ(inherited->Events.front()->Script, "Button.SetEnabled(\"Go\", true)");
  EXPECT_EQ(doc->GetPage(0)->Dominant, "Go");
  EXPECT_TRUE(doc->GetPage(0)->IsObjectSelected(go));
  ASSERT_EQ(UndoNames(*doc), std::vector<std::string>{"Earlier"});
  EXPECT_EQ(doc->GetUndoList().front().get(), earlier);
  EXPECT_FALSE(doc->IsModified());
}

// The first half runs each kind with no edit at all: OK still records one step and marks the
// document modified. The second half edits and renames one button and takes everything back with a
// single Undo.
TEST_F(SheetBuilderTest, OkLeavesOneStepNamedAfterTheKindThatUndoesTheWholeEdit) {
  const std::pair<int32_t, const char*> kinds[] = {
      {DOT_BUTTON, "Button Properties"},     {DOT_LABEL, "Label Properties"},
      {DOT_PARAGRAPH, "Paragraph Properties"}, {DOT_IMAGE, "Image Properties"},
      {DOT_FLASH, "Flash Properties"},       {DOT_VIDEO, "Video Properties"},
      {DOT_WEB, "Web Properties"},           {DOT_INPUT, "Input Properties"},
      {DOT_HOTSPOT, "Hotspot Properties"},   {DOT_LISTBOX, "ListBox Properties"},
      {DOT_COMBOBOX, "ComboBox Properties"}, {DOT_PROGRESS, "Progress Properties"},
      {DOT_TREE, "Tree Properties"},         {DOT_PLUGIN, "Plugin Properties"},
  };
  runner.result = 1;
  for (const auto& [kind, undoName] : kinds) {
    CKivraBaseObject* object = Add(kind, "K" + std::to_string(kind));
    // Cleared in each round, or the OK of the kind before would already satisfy the check below.
    doc->SetModifiedFlag(false);
    // The 14 kinds fit into the 20 undo levels, so the count can grow by one in each round.
    const std::size_t steps = doc->GetUndoList().size();
    EXPECT_EQ(Builder().ShowObjectProperties(object, nullptr), 1) << undoName;
    EXPECT_EQ(doc->GetUndoList().size(), steps + 1) << undoName;
    EXPECT_EQ(doc->GetUndoList().front()->UndoName, undoName);
    EXPECT_EQ(runner.seen.caption, std::string(undoName) + ": " + object->Name);
    EXPECT_TRUE(doc->IsModified()) << undoName;
  }

  auto* go = static_cast<CKivraButtonObject*>(Add(DOT_BUTTON, "Go"));
  go->Caption = "Start";
  go->FindEvent("On Click")->Script = "-- first";
  // A step undone before the sheet cannot be redone over the sheet's edit.
  doc->CreateCheckpoint(CP_PAGE, "Earlier", false, 0, true);
  doc->Undo();  // makes the page anew
  ASSERT_FALSE(doc->GetRedoList().empty());
  // The pointer from before the Undo belongs to the page that was replaced, so the button is
  // looked up again.
  go = static_cast<CKivraButtonObject*>(doc->GetPage(0)->FindObjectByName("Go"));
  ASSERT_NE(go, nullptr);
  // The Attributes page renames at OK; the step takes back the references on other pages too.
  CKivraBaseObject* caller = Add(DOT_LABEL, "Caller", 1);
  caller->Events.front()->Script = "Button.SetEnabled(\"Go\", true)";
  doc->GetPage(1)->InheritObs = "A";
  runner.edit = [&](SPropSheetRun&) {
    go->Caption = "Changed";
    go->FindEvent("On Click")->Script = "-- second";
    RenameObject(doc.get(), go, "Run");
  };
  EXPECT_EQ(Builder().ShowObjectProperties(go, nullptr), 1);
  EXPECT_TRUE(doc->GetRedoList().empty());
  EXPECT_EQ(caller->Events.front()->Script, "Button.SetEnabled(\"Run\", true)");
  // Finding the button as "Go" shows that its name came back. It sits on a new page again, while
  // caller is still valid because page B was not replaced.
  doc->Undo();
  auto* restored = static_cast<CKivraButtonObject*>(doc->GetPage(0)->FindObjectByName("Go"));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->Caption, "Start");
  EXPECT_EQ(restored->GetEventScript("On Click"), "-- first");
  EXPECT_EQ(caller->Events.front()->Script, "Button.SetEnabled(\"Go\", true)");
}

// By the time of the Cancel, "Inside" lies above the sheet's own step, so the builder must remove
// that particular step and not simply the newest one.
TEST_F(SheetBuilderTest, CancelDropsTheRunsOwnStepAndTheCallersWhenItTookOne) {
  CKivraBaseObject* go = Add(DOT_BUTTON, "Go");
  // A step recorded while the sheet runs stays; the sheet's own goes.
  runner.edit = [&](SPropSheetRun&) {
    doc->CreateCheckpoint(CP_PAGE, "Inside", false, 0, false);
  };
  EXPECT_EQ(Builder().ShowObjectProperties(go, nullptr), 2);
  EXPECT_EQ(UndoNames(*doc), std::vector<std::string>{"Inside"});

  // An add-object command records its own step and lets the sheet drop it on Cancel.
  runner.edit = nullptr;
  // Belongs to no page: the builder can show an object that the document does not hold yet.
  auto added = CreateObjectOfType(DOT_PLUGIN);
  // Cancel comes first and brings the list back to "Inside" alone, so the OK round starts from the
  // same state.
  for (int result : {2, 1}) {
    doc->CreateCheckpoint(CP_PAGE, "Add Plugin object", false, 0, false);
    CObjPropSheetBuilder builder = Builder();
    // Tells the builder that the caller's step serves for this sheet: no "Plugin Properties" step
    // is added on OK, and the caller's is dropped on Cancel.
    builder.m_bCheckpointTaken = true;
    runner.result = result;
    EXPECT_EQ(builder.ShowObjectProperties(added.get(), nullptr), result);
    if (result == 2)
      EXPECT_EQ(UndoNames(*doc), std::vector<std::string>{"Inside"});
    else
      EXPECT_EQ(UndoNames(*doc), (std::vector<std::string>{"Add Plugin object", "Inside"}));
  }
}

// Reads the request that the runner recorded. Hotspot has no settings page, and Flash, Tree and
// Plugin have no Quick Action page.
TEST_F(SheetBuilderTest, PagesAndStartingPointsFollowTheKind) {
  using R = SheetPageRole;
  struct Case {
    int32_t kind;
    std::vector<SheetPageRole> pages;
  } cases[] = {
      {DOT_BUTTON, {R::Settings, R::Attributes, R::QuickAction, R::Script}},
      {DOT_HOTSPOT, {R::Attributes, R::QuickAction, R::Script}},
      {DOT_FLASH, {R::Settings, R::Attributes, R::Script}},
      {DOT_TREE, {R::Settings, R::Attributes, R::Script}},
      {DOT_PLUGIN, {R::Settings, R::Attributes, R::Script}},
      {DOT_PROGRESS, {R::Settings, R::Attributes, R::QuickAction, R::Script}},
  };
  for (const Case& c : cases) {
    CKivraBaseObject* object = Add(c.kind, "S" + std::to_string(c.kind));
    Builder().ShowObjectProperties(object, nullptr);
    EXPECT_EQ(runner.seen.pages, c.pages) << c.kind;
    // The run points at the object's own lists, so pages edit them directly and the object must
    // outlive the sheet.
    EXPECT_EQ(runner.seen.events, &object->Events);
    EXPECT_EQ(runner.seen.actions, &object->QuickActions);
  }
  const SObjectSheetLayout* hotspot = FindObjectSheetLayout(DOT_HOTSPOT);
  ASSERT_NE(hotspot, nullptr);
  EXPECT_STREQ(hotspot->actionHelpTopic, "HOTSPOT_ACTION");
  EXPECT_EQ(FindObjectSheetLayout(77), nullptr);

  // The sheet reopens where it was left, also after Cancel; the script tab only after OK.
  CKivraBaseObject* flash = Add(DOT_FLASH, "Movie");
  // Flash has three pages, so 2 is its last.
  runner.activePage = 2;
  runner.scriptTab = 3;
  runner.result = 2;
  Builder().ShowObjectProperties(flash, nullptr);
  EXPECT_EQ(flash->LastPropertiesPage, 2);
  // The runner reported tab 3, but a cancelled run does not store it.
  EXPECT_EQ(flash->LastScriptEvent, 0);
  Builder().ShowObjectProperties(flash, nullptr);
  EXPECT_EQ(runner.seen.startPage, 2);
  runner.result = 1;
  CObjPropSheetBuilder preset = Builder();
  preset.m_nStartPage = 9;  // past the last page: the last one
  // Opens on tab 0, which is also what the object still remembers after two cancelled runs.
  preset.m_nStartScriptTab = -1;
  preset.ShowObjectProperties(flash, nullptr);
  EXPECT_EQ(runner.seen.startPage, 2);
  EXPECT_EQ(runner.seen.startScriptTab, 0);
  EXPECT_EQ(flash->LastScriptEvent, 3);
}

// Nothing to show counts as Cancel and leaves no step. Null arguments return before the runner is
// called; an unknown kind also tells the user once.
TEST_F(SheetBuilderTest, AKindWithoutASheetOrNoObjectShowsNothing) {
  CObjPropSheetBuilder builder = Builder();
  EXPECT_EQ(builder.ShowObjectProperties(nullptr, nullptr), 2);
  EXPECT_EQ(builder.ShowPageProperties(nullptr, nullptr), 2);
  CKivraBaseObject* odd = Add(DOT_BUTTON, "Odd");
  // A real button whose kind is overwritten, so only the missing layout can stop the sheet.
  odd->Type = 77;
  prompt.messages.clear();
  EXPECT_EQ(builder.ShowObjectProperties(odd, nullptr), 2);
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, "Object properties not yet implemented for this object.");
  EXPECT_EQ(runner.runs, 0);
  EXPECT_TRUE(doc->GetUndoList().empty());
}

// The page is put back in place: the same pointer is read after the Cancel, and its objects must
// be the same instances, not copies.
TEST_F(SheetBuilderTest, APageCancelPutsBackEverySettingAndItsEvents) {
  CKivraMenuPage* page = doc->GetPage(0);
  page->BackgroundType = 0;
  page->BottomColor = 0x112233;
  // This and TransProps are emptied by the edit and must be filled again; ImageFile and InheritBG
  // go the other way, from empty to set.
  page->TransitionEffect = "Fade";
  page->TransProps = "speed=3";
  page->FindEvent("On Show")->Script = "-- shown";
  CKivraBaseObject* kept = Add(DOT_BUTTON, "Kept");
  auto change = [&](SPropSheetRun& run) {
    EXPECT_EQ(run.page, page);
    EXPECT_EQ(run.pages, (std::vector<SheetPageRole>{SheetPageRole::PageSettings,
                                                     SheetPageRole::Script}));
    page->Name = "Renamed";
    page->BackgroundType = 2;
    page->ImageFile = "Kivra\\Images\\x.png";
    page->BottomColor = 0x445566;
    page->TransitionEffect.clear();
    page->TransProps.clear();
    page->InheritBG = "B";
    page->FindEvent("On Show")->Script = "-- changed";
  };
  runner.edit = change;
  EXPECT_EQ(Builder().ShowPageProperties(page, nullptr), 2);
  // Built before the edit, so it carries the old name although the page was renamed during the
  // run.
  EXPECT_EQ(runner.seen.caption, "Page Properties: A");
  EXPECT_EQ(page->Name, "A");
  EXPECT_EQ(page->BackgroundType, 0);
  EXPECT_EQ(page->ImageFile, "");
  EXPECT_EQ(page->BottomColor, 0x112233u);
  EXPECT_EQ(page->TransitionEffect, "Fade");
  EXPECT_EQ(page->TransProps, "speed=3");
  EXPECT_EQ(page->InheritBG, "");
  EXPECT_EQ(page->GetEventScript("On Show"), "-- shown");
  ASSERT_EQ(page->Objects.size(), 1u);
  EXPECT_EQ(page->Objects.front().get(), kept);
  EXPECT_TRUE(doc->GetUndoList().empty());
  EXPECT_FALSE(doc->IsModified());

  // The same edit runs a second time, now with OK, so the difference in outcome comes from the
  // button alone.
  runner.result = 1;
  runner.activePage = 1;
  runner.scriptTab = 2;
  EXPECT_EQ(Builder().ShowPageProperties(page, nullptr), 1);
  EXPECT_EQ(page->Name, "Renamed");
  EXPECT_EQ(UndoNames(*doc), std::vector<std::string>{"Page Properties"});
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(page->LastPropertiesPage, 1);
  EXPECT_EQ(page->LastScriptEvent, 2);
}

// Pages that inherit from a page name it: renaming that page in its sheet renames them there,
// and Undo, Redo and Cancel carry those names along with the scripts.
TEST_F(SheetBuilderTest, APageRenameCarriesTheInheritingPagesAlongThroughUndoRedoAndCancel) {
  // Good for the first two sheets only: Undo makes the renamed page anew, which is why names()
  // asks the document for its pages each time.
  CKivraMenuPage* a = doc->GetPage(0);
  CKivraMenuPage* b = doc->GetPage(1);
  // Page B names A in three places: inherited objects, inherited background and a script.
  b->InheritObs = "A";
  b->InheritBG = "A";
  b->FindEvent("On Show")->Script = "Page.Jump(\"A\")";
  // Makes an edit that loads the page's values, changes the name alone and applies them with the
  // document at hand, which lets the other pages follow. The name is captured by value because the
  // edit runs after renameTo has returned.
  auto renameTo = [&](const std::string& name) {
    return [this, name](SPropSheetRun& run) {
      SPagePropValues values = LoadPagePropValues(*run.page);
      values.name = name;
      ApplyPagePropValues(values, *run.page, *doc);
    };
  };
  struct Names {
    std::string page, objects, background, script;
  };
  auto names = [&] {
    CKivraMenuPage* first = doc->GetPage(0);
    CKivraMenuPage* second = doc->GetPage(1);
    return Names{first->Name, second->InheritObs, second->InheritBG,
                 second->GetEventScript("On Show")};
  };
  // One name must show in all four places: for "C" the script has to read Page.Jump("C").
  auto expectNames = [&](const std::string& name, const char* when) {
    const Names now = names();
    EXPECT_EQ(now.page, name) << when;
    EXPECT_EQ(now.objects, name) << when;
    EXPECT_EQ(now.background, name) << when;
    EXPECT_EQ(now.script, "Page.Jump(\"" + name + "\")") << when;
  };

  // A runner whose settings page applied the rename before the sheet was cancelled.
  runner.edit = renameTo("C");
  runner.result = 2;
  EXPECT_EQ(Builder().ShowPageProperties(a, nullptr), 2);
  expectNames("A", "cancel");
  EXPECT_TRUE(doc->GetUndoList().empty());
  EXPECT_FALSE(doc->IsModified());

  // The rename to C is still set as the edit and now stays.
  runner.result = 1;
  EXPECT_EQ(Builder().ShowPageProperties(a, nullptr), 1);
  expectNames("C", "ok");
  EXPECT_EQ(UndoNames(*doc), std::vector<std::string>{"Page Properties"});

  doc->Undo();
  expectNames("A", "undo");
  // The inheriting page is the one that was there; only the renamed one is made anew.
  EXPECT_EQ(doc->GetPage(1), b);
  doc->Redo();
  expectNames("C", "redo");
  // Undoing once more shows that Redo left a step able to take the names back again.
  doc->Undo();
  expectNames("A", "second undo");
}

}  // namespace
}  // namespace kwtest
