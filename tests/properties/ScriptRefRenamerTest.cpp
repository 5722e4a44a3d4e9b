/*
 * Checks that renaming a page or an object rewrites its quoted name in the Lua scripts that pass
 * it to a listed action, and leaves other text alone. The first test gives the rewriter its names
 * and lists by hand. The others work on a document with the installed action templates and start
 * the rename in three ways: through the renamer itself, through the document's page rename with
 * its undo, and through RenameObject. They then read the scripts back from the first event of the
 * buttons, and of the project, to see what changed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "document/CheckPointInfo.h"
#include "document/KivraMenuPage.h"
#include "document/ScriptRenameServices.h"
#include "objects/KivraButtonObject.h"
#include "properties/ObjectRename.h"
#include "properties/ScriptRefRenamer.h"
#include "scripting/KivraActionCatalogue.h"
#include "tests/document/DesignDocTestSupport.h"

namespace kwtest {
namespace {

// Runs the rewriter alone, without a document. Button.SetText may be rewritten only in argument 0,
// so a second "Old" in the same call stays. A listed call without an entry in m_nameArguments is
// rewritten where the name stands, as in the second argument of Button.SetTextColor.
TEST(ScriptRefRenamer, ReferencesAreRewrittenOnlyAsArgumentsOfListedCalls) {
  CScriptRefRenamer renamer;
  renamer.m_oldName = "Old";
  // The new name holds quotes itself, so a rewrite that pasted it in unescaped would break the
  // script.
  renamer.m_newName = "New \"One\"";
  renamer.m_actionNames = {"Page.Jump", "Button.SetText", "Button.SetTextColor"};
  // Button.SetText names its object first; Button.SetTextColor has no template here.
  renamer.m_nameArguments = {{"Button.SetText", {0}}};
  const std::string N = "\"New \\\"One\\\"\"";
  // The argument keeps the kind of quote it had. The double quotes inside the name are escaped
  // even between single quotes, where Lua would also take them bare.
  const std::string S = "'New \\\"One\\\"'";
  // count is the number of names replaced. Rows with 0 must come back exactly as they went in.
  struct Case {
    std::string before, after;
    int count;
  } cases[] = {
      {"Page.Jump(\"Old\");", "Page.Jump(" + N + ");", 1},
      {"Page.Jump('Old');", "Page.Jump(" + S + ");", 1},
      {"Page.Jump ( \"Old\" )", "Page.Jump ( " + N + " )", 1},
      // Two calls on one line, and a call over several lines.
      {"Button.SetText(\"Old\", \"x\"); Page.Jump(\"Old\")",
       "Button.SetText(" + N + ", \"x\"); Page.Jump(" + N + ")", 2},
      {"Button.SetText(\r\n  \"Old\",\r\n  \"Old\")", "Button.SetText(\r\n  " + N + ",\r\n  \"Old\")", 1},
      {"Button.SetTextColor(\"x\", 'Old')", "Button.SetTextColor(\"x\", " + S + ")", 1},
      // Not an argument of a listed call: other calls, expressions, tables, text around it.
      {"x = \"Old\"; Page.Jump(\"A\")", "x = \"Old\"; Page.Jump(\"A\")", 0},
      {"Page.Jump(String.Left(\"Old\", 3))", "Page.Jump(String.Left(\"Old\", 3))", 0},
      {"Page.Jump(\"Old\" .. \"x\")", "Page.Jump(\"Old\" .. \"x\")", 0},
      {"Page.Jump(\"Old Page\")", "Page.Jump(\"Old Page\")", 0},
      {"Page.Jump(\"old\")", "Page.Jump(\"old\")", 0},
      {"Page.Jump(\"\\\"Old\")", "Page.Jump(\"\\\"Old\")", 0},
      {"Button.SetTextColo(\"Old\")", "Button.SetTextColo(\"Old\")", 0},
      {"obj:Page.Jump(\"Old\"); t.Page.Jump(\"Old\")", "obj:Page.Jump(\"Old\"); t.Page.Jump(\"Old\")", 0},
      // Comments and strings hold no calls.
      {"-- Page.Jump(\"Old\")\nPage.Jump(\"Old\")", "-- Page.Jump(\"Old\")\nPage.Jump(" + N + ")", 1},
      {"--[[ Page.Jump(\"Old\") ]] s = \"Page.Jump(\\\"Old\\\")\"; s2 = [[Page.Jump(\"Old\")]]",
       "--[[ Page.Jump(\"Old\") ]] s = \"Page.Jump(\\\"Old\\\")\"; s2 = [[Page.Jump(\"Old\")]]", 0},
      {"Page.Jump(\"Old\") -- Page.Jump(\"Old\")", "Page.Jump(" + N + ") -- Page.Jump(\"Old\")", 1},
      // Lua's line breaks: CR, LF, CR LF and LF CR each end a comment, and a backslash before
      // any of them continues a string.
      {"-- note\rPage.Jump(\"Old\")", "-- note\rPage.Jump(" + N + ")", 1},
      {"-- note\n\rPage.Jump('Old')", "-- note\n\rPage.Jump(" + S + ")", 1},
      {"s = \"a\\\r\nPage.Jump('Old')\"", "s = \"a\\\r\nPage.Jump('Old')\"", 0},
      {"s = 'a\\\n\rPage.Jump(\"Old\")'", "s = 'a\\\n\rPage.Jump(\"Old\")'", 0},
      {"s = \"a\\\rPage.Jump('Old')\"", "s = \"a\\\rPage.Jump('Old')\"", 0},
      // An unfinished string ends with its line; the call on the next line is code.
      {"s = \"a\r\nPage.Jump(\"Old\")", "s = \"a\r\nPage.Jump(" + N + ")", 1},
      // A concatenation is no field access.
      {"Button.SetText(\"A\", \"x\" ..Page.Jump(\"Old\"))",
       "Button.SetText(\"A\", \"x\" ..Page.Jump(" + N + "))", 1},
      {"Page.Jump(\"Old\", 1e-5)", "Page.Jump(" + N + ", 1e-5)", 1},
  };
  for (const Case& c : cases) {
    // Starts at a value no row expects, so a rewrite that never sets the count fails the rows with
    // 0 as well.
    int count = -1;
    EXPECT_EQ(renamer.RewriteScript(c.before, &count), c.after) << c.before;
    EXPECT_EQ(count, c.count) << c.before;
  }
}

// With the installed action templates, which say which argument names an object or a page.
class RenameInProjectTest : public DesignDocTest {
 protected:
  void SetUp() override {
    // The recursive copy creates the Actions folder but not its parent, so Data must exist first.
    std::filesystem::create_directories(install / "Data");
    std::filesystem::copy(std::string(KW_APP_DIR) + "/Data/Actions", install / "Data/Actions",
                          std::filesystem::copy_options::recursive);
    InstallActionServices();
    DesignDocTest::SetUp();
  }
  // Goes back in the reverse order of SetUp. The action services are shared by the whole process
  // and are cleared last, so that they don't reach into later tests.
  void TearDown() override {
    DesignDocTest::TearDown();
    SetActionServices(nullptr);
  }
  // Puts the script into the button's first event. The page owns the button; the returned pointer
  // holds only while the button stays on that page.
  CKivraBaseObject* AddButton(int page, const std::string& name, const std::string& script) {
    auto button = std::make_unique<CKivraButtonObject>();
    button->Name = name;
    // front() on the next line needs at least one event.
    if (button->Events.empty()) button->RebuildEvents();
    button->Events.front()->Script = script;
    // Taken before the move, which leaves the unique_ptr null.
    CKivraBaseObject* raw = button.get();
    doc->GetPage(page)->Objects.push_back(std::move(button));
    return raw;
  }
};

// "A" appears both as a page name and as the arguments of Button.SetText. Only the jump may
// change, because the template of Button.SetText asks for an object there, not a page.
TEST_F(RenameInProjectTest, APageRenameReachesEveryScriptAndTheInheritSettings) {
  MakePages("ABC");
  doc->m_projectInfo.InitEvents();
  doc->m_projectInfo.Events.front()->Script = "Page.Jump(\"A\")";
  doc->GetPage(1)->InheritObs = "A";
  doc->GetPage(2)->InheritBG = "A";
  AddButton(2, "Go", "Page.Jump('A'); Button.SetText(\"A\", \"A\")");
  // Cleared after the preparations, so that the flag checked at the end can only come from the
  // rename.
  doc->SetModifiedFlag(false);
  CScriptRefRenamer renamer;
  // The result is 1 although two scripts and two inherit settings change, so it doesn't count the
  // replacements.
  EXPECT_EQ(renamer.Rename(*doc, "A", "Start", true, 0, -1), 1);
  EXPECT_EQ(doc->m_projectInfo.Events.front()->Script, "Page.Jump(\"Start\")");
  EXPECT_EQ(doc->GetPage(2)->Objects[0]->Events.front()->Script,
            "Page.Jump('Start'); Button.SetText(\"A\", \"A\")");
  EXPECT_EQ(doc->GetPage(1)->InheritObs, "Start");
  EXPECT_EQ(doc->GetPage(2)->InheritBG, "Start");
  EXPECT_TRUE(doc->IsModified());
}

// The same script stands on all three pages. Page A holds the button and page B inherits its
// objects, so both are rewritten; page C doesn't inherit, and "Go" there doesn't mean this button.
TEST_F(RenameInProjectTest, AnObjectRenameReachesItsPageAndThePagesInheritingIt) {
  MakePages("ABC");
  doc->GetPage(1)->InheritObs = "A";
  // Holds two traps beside the real reference: the second "Go" is the text to show, and the last
  // one is passed to a label action while Go is a button. Both must stay.
  const std::string script = "Button.SetText(\"Go\", \"Go\"); Label.SetText(\"Go\", \"x\")";
  AddButton(0, "Go", script);
  AddButton(1, "Other", script);
  AddButton(2, "Third", script);
  CScriptRefRenamer renamer;
  EXPECT_EQ(renamer.Rename(*doc, "Go", "Run", false, 0, 0), 1);
  const std::string renamed = "Button.SetText(\"Run\", \"Go\"); Label.SetText(\"Go\", \"x\")";
  EXPECT_EQ(doc->GetPage(0)->Objects[0]->Events.front()->Script, renamed);
  EXPECT_EQ(doc->GetPage(1)->Objects[0]->Events.front()->Script, renamed);
  EXPECT_EQ(doc->GetPage(2)->Objects[0]->Events.front()->Script, script);
}

}  // namespace
}  // namespace kwtest

namespace kwtest {
namespace {

// With true as its last argument RenamePage also rewrites the scripts, and Undo brings back both
// the page name and the jump. With false only the page is renamed, so the jump still says "A".
TEST_F(RenameInProjectTest, TheDocumentsPageRenameAndItsUndoRewriteTheJumps) {
  InstallScriptRenameServices();
  MakePages("AB");
  AddButton(1, "Go", "Page.Jump(\"A\")");
  // Must come before the rename, since the undo returns to the state at this point.
  doc->CreateCheckpoint(CP_PAGE_RENAMED, "Rename Page", false, 0);
  doc->RenamePage(0, "Start", true);
  // Looks the script up afresh on each call, so that no pointer is held across the undo.
  const auto script = [&] { return doc->GetPage(1)->Objects[0]->Events.front()->Script; };
  EXPECT_EQ(script(), "Page.Jump(\"Start\")");
  doc->Undo();
  EXPECT_EQ(doc->GetPage(0)->Name, "A");
  EXPECT_EQ(script(), "Page.Jump(\"A\")");
  doc->RenamePage(0, "Other", false);
  EXPECT_EQ(script(), "Page.Jump(\"A\")");
  // The fixture's TearDown clears only the action services, so this test must clear the rename
  // services itself. An ASSERT added above would skip this line on failure.
  SetScriptRenameServices(nullptr);
}

}  // namespace
}  // namespace kwtest

namespace kwtest {
namespace {

// An unchanged name, a null object and a null document each return 0 and leave the name alone.
TEST_F(RenameInProjectTest, AnObjectRenameKeepsThePrimarySelectionAndTheSameNameDoesNothing) {
  MakePages("A");
  CKivraBaseObject* go = AddButton(0, "Go", "Button.SetText(\"Go\", \"Go\")");
  doc->GetPage(0)->SetPrimarySelection("Go", 1);
  EXPECT_EQ(RenameObject(doc.get(), go, "Go"), 0);
  EXPECT_EQ(RenameObject(doc.get(), nullptr, "Run"), 0);
  EXPECT_EQ(RenameObject(nullptr, go, "Run"), 0);
  EXPECT_EQ(go->Name, "Go");

  EXPECT_EQ(RenameObject(doc.get(), go, "Run"), 1);
  EXPECT_EQ(go->Name, "Run");
  // The page keeps its primary selection by name. Unless the rename updates it too, it would point
  // to an object that is no longer there.
  EXPECT_EQ(doc->GetPage(0)->Dominant, "Run");
  EXPECT_TRUE(doc->GetPage(0)->IsObjectSelected(go));
  EXPECT_EQ(go->Events.front()->Script, "Button.SetText(\"Run\", \"Go\")");
}

}  // namespace
}  // namespace kwtest
