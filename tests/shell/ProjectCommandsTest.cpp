// The rules of the project, page-dialog and help commands, without a display.
#include <gtest/gtest.h>

#include <filesystem>

#include "document/DesignDoc.h"
#include "objects/DesignObjectType.h"
#include "platform/profile/Profile.h"
#include "settings/TemplateInfoDlg.h"
#include "shell/Choosers.h"
#include "shell/CommandIds.h"
#include "shell/DocumentBridge.h"
#include "shell/UpdateCheckLauncher.h"
#include "shell/HelpCommands.h"
#include "shell/PageDialogs.h"
#include "shell/ProjectCommands.h"
#include "shell/ShellDialogs.h"
#include "tests/shell/EditCommandsSupport.h"

namespace fs = std::filesystem;

namespace {

// PlanSaveAs returns the reason for a refusal, or an empty string with the plan filled in. For
// "Demo2.kw6" the new folder is Demo2, the new project is Demo2/Demo2.kw6, and the copied source
// is Demo2/Demo.kw6, the old file name inside the new folder.
TEST(SaveAsPlan, NameFolderAndRefusals) {
  const fs::path root = fs::temp_directory_path() / "kw-saveas-plan";
  // A failed ASSERT leaves the test before the clean-up at its end, so leftovers of an earlier run
  // are removed first.
  fs::remove_all(root);
  fs::create_directories(root / "Demo/CD_Root");
  const std::string project = (root / "Demo/Demo.kw6").string();
  std::ofstream(project) << "x";
  fs::create_directories(root / "Taken");
  std::ofstream((root / "Taken/Taken.kw6").string()) << "x";
  struct Case {
    const char* name;
    std::string parent;
    const char* folder;  // expected new folder below root, or nullptr when refused
  };
  // Plain "Demo" is refused because root/Demo is the project's own folder. "Demo2.KW6" keeps its
  // ending as part of the name, so its project becomes Demo2.KW6/Demo2.KW6.kw6. Demo_old is never
  // created: a plan does not need its parent folder to exist.
  const Case cases[] = {
      {"Demo2.kw6", root.string(), "Demo2"},
      {"Demo2", root.string(), "Demo2"},
      // The extension is taken off with case only.
      {"Demo2.KW6", root.string(), "Demo2.KW6"},
      {"Copy of Demo", root.string(), "Copy of Demo"},
      {"", root.string(), nullptr},
      {"..", root.string(), nullptr},
      {"a/b", root.string(), nullptr},
      {"a\\b", root.string(), nullptr},
      // Into the project's own folder the copy would copy itself.
      {"Inner", (root / "Demo").string(), nullptr},
      {"Deeper", (root / "Demo/CD_Root").string(), nullptr},
      {"Demo", root.string(), nullptr},
      // A project there is replaced once the copy is complete (the location dialog asked).
      {"Taken", root.string(), "Taken"},
      // A sibling whose name begins like the project folder is outside it.
      {"X", (root / "Demo_old").string(), "Demo_old/X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in " + c.parent);
    // A new plan for each case, so no path from the case before can satisfy the checks.
    SSaveAsPlan plan;
    const std::string refusal = PlanSaveAs(project, c.name, c.parent, plan);
    if (!c.folder) {
      // Only that a reason is given matters here; its wording is free to change.
      EXPECT_FALSE(refusal.empty());
      continue;
    }
    ASSERT_EQ(refusal, "");
    const fs::path folder = root / c.folder;
    EXPECT_EQ(plan.newFolder, folder.string());
    EXPECT_EQ(plan.newProject, (folder / (folder.filename().string() + ".kw6")).string());
    EXPECT_EQ(plan.copiedSource, (folder / "Demo.kw6").string());
  }
  fs::remove_all(root);
}

TEST(ProjectExport, CategoriesAndTemplateNames) {
  // The text is cut at commas, each part loses its outer blanks, and parts left empty are dropped,
  // so the double comma and the one at the end add nothing.
  EXPECT_EQ(SplitTemplateCategories(" General , Business,,  Kids  ,"),
            (std::vector<std::string>{"General", "Business", "Kids"}));
  EXPECT_TRUE(SplitTemplateCategories("").empty());
  EXPECT_TRUE(SplitTemplateCategories(" , ").empty());
  // Only the extension decides, in upper or lower case; "kwt" elsewhere in the name does not
  // count.
  EXPECT_TRUE(IsTemplateFileName("/x/Show.kwt"));
  EXPECT_TRUE(IsTemplateFileName("/x/Show.KWT"));
  EXPECT_FALSE(IsTemplateFileName("/x/Show.kwz"));
  EXPECT_FALSE(IsTemplateFileName("/x/kwt.zip"));
}

TEST(HelpCommands, TopicsOfKindsAndWebPages) {
  struct Case {
    int32_t kind;
    bool primary;
    const char* overview;
    const char* panel;
  };
  // The last three rows end at the general topics for two reasons: kinds 13 and -1 have no topics
  // of their own, and without the primary flag even a button, which has them, is not looked up.
  const Case cases[] = {
      {DOT_BUTTON, true, "BUTTON_OVERVIEW", "BUTTON_PANEL"},
      {4, true, "FLASH_OVERVIEW", "FLASH_PANEL"},
      {12, true, "TREE_OVERVIEW", "TREE_PANEL"},
      {DOT_PLUGIN, true, "PLUGIN_OVERVIEW", "PLUGIN_PANEL"},
      {13, true, "PROGRAM_REFERENCE", "ACTION_PANEL"},
      {-1, true, "PROGRAM_REFERENCE", "ACTION_PANEL"},
      {DOT_BUTTON, false, "PROGRAM_REFERENCE", "ACTION_PANEL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(OverviewTopicOfKind(c.kind, c.primary), c.overview);
    EXPECT_EQ(PanelTopicOfKind(c.kind, c.primary), c.panel);
  }
  EXPECT_EQ(WebPageOfCommand(cmd::kHomePage), "https://www.corvana.com/route.php?pid=kws60home");
  EXPECT_EQ(WebPageOfCommand(cmd::kMorePlugins),
            "https://www.corvana.com/route.php?pid=kws60plugins");
  EXPECT_EQ(WebPageOfCommand(cmd::kSupportRequest),
            "https://www.corvana.com/route.php?pid=submitsupportticket");
  // A command without a web page gives an empty string, so callers can tell the two apart.
  EXPECT_EQ(WebPageOfCommand(cmd::kUndo), "");
}

TEST(ShellDialogs, GuideFileTimesAndInsertRefusals) {
  std::tm tm{};
  // tm counts years from 1900 and months from 0, so 126 and 2 mean March 2026.
  tm.tm_year = 126, tm.tm_mon = 2, tm.tm_mday = 2, tm.tm_hour = 13, tm.tm_min = 5, tm.tm_sec = 9;
  // Leaves it to mktime to find out whether summer time applies. The time is made and printed as
  // local time, so the expected text does not depend on the machine's time zone.
  tm.tm_isdst = -1;
  EXPECT_EQ(FormatFileTime(std::mktime(&tm)), "Monday, March 02, 2026 - 01:05:09 PM");
  // Midnight is the edge of the 12-hour clock: hour 0 has to print as 12 AM, just as 13 printed as
  // 01 PM.
  tm.tm_hour = 0;
  EXPECT_EQ(FormatFileTime(std::mktime(&tm)), "Monday, March 02, 2026 - 12:05:09 AM");

  // Only choice 1 needs a file, so 0 and 2 accept an empty path. For choice 1 an empty path has
  // its own message, different from that for a file that is not there.
  EXPECT_EQ(CInsertPageDlg::Refusal(0, ""), "");
  EXPECT_EQ(CInsertPageDlg::Refusal(2, ""), "");
  EXPECT_EQ(CInsertPageDlg::Refusal(1, ""), "Enter an exported page file.");
  EXPECT_EQ(CInsertPageDlg::Refusal(1, "/no/such/file.xpg"), "Exported page file does not exist.");
}

class ShellCommandsDoc : public kwtest::EditCommandsTest {};

// Two pages are called "A" and the lower index wins. Case must match, and -1 means no such page,
// unlike FindStart of the organizing list, which ignores case and falls back to 0.
TEST_F(ShellCommandsDoc, GoToFindsTheFirstPageOfExactlyThatName) {
  MakePages("ABA");
  doc->GetPage(1)->Name = "Intro";
  EXPECT_EQ(CGoToPageDlg::FindPage(*doc, "A"), 0);
  EXPECT_EQ(CGoToPageDlg::FindPage(*doc, "Intro"), 1);
  EXPECT_EQ(CGoToPageDlg::FindPage(*doc, "intro"), -1);
  EXPECT_EQ(CGoToPageDlg::FindPage(*doc, ""), -1);
}

TEST_F(ShellCommandsDoc, ListRulesKeepAPageAndUniqueNames) {
  MakePages("A");
  // The list is a working copy: moves, renames and removals stay in it until Apply carries them
  // into the document. With a single page each edit is refused, so nothing has changed and Apply
  // returns false.
  COrganizePagesList one(*doc);
  EXPECT_FALSE(one.CanMoveUp(0));
  EXPECT_FALSE(one.CanMoveDown(0));
  EXPECT_FALSE(one.Remove(0));
  EXPECT_FALSE(one.IsChanged());
  EXPECT_FALSE(one.Apply(*doc));

  // Added behind the page already there, so the list holds A, B, C, D at positions 0 to 3.
  MakePages("BCD");
  COrganizePagesList list(*doc);
  EXPECT_EQ(list.FindStart("c"), 2);
  EXPECT_EQ(list.FindStart("zz"), 0);
  EXPECT_FALSE(list.MoveUp(0));
  EXPECT_FALSE(list.MoveDown(3));
  EXPECT_FALSE(list.Rename(1, ""));
  EXPECT_FALSE(list.Rename(1, "c"));  // another page's name in any case
  EXPECT_TRUE(list.Rename(1, "b"));   // its own name in another case
  EXPECT_TRUE(list.Remove(3));
  // A removed page's name stays taken: undoing the removal brings it back.
  EXPECT_FALSE(list.Rename(0, "D"));
  // A position past the end is refused like a bad name, with no access outside the list.
  EXPECT_FALSE(list.Rename(7, "X"));
}

TEST_F(ShellCommandsDoc, ApplyCarriesOutEachEditAsAnUndoStep) {
  struct Case {
    const char* what;
    std::function<void(COrganizePagesList&)> edit;
    const char* pages;
    size_t steps;  // 0: any number, as long as each is undone
  };
  // Positions are those at the time of each call: MoveUp(4) takes E to 3, so the next call is
  // MoveUp(3). Apply records the outcome and not the clicks, which is why these four moves make
  // one undo step. "Remove two" starts with the higher position so that B is still at 1, and both
  // removals share a step.
  const Case cases[] = {
      {"last to first", [](COrganizePagesList& l) { l.MoveUp(4), l.MoveUp(3), l.MoveUp(2), l.MoveUp(1); },
       "EABCD", 1},
      {"first to last", [](COrganizePagesList& l) { l.MoveDown(0), l.MoveDown(1), l.MoveDown(2), l.MoveDown(3); },
       "BCDEA", 0},
      {"swap and back", [](COrganizePagesList& l) { l.MoveDown(1), l.MoveUp(2); }, "ABCDE", 0},
      {"remove two", [](COrganizePagesList& l) { l.Remove(3), l.Remove(1); }, "ACE", 1},
      {"rename", [](COrganizePagesList& l) { l.Rename(2, "X"); }, "ABXDE", 1},
      {"all at once",
       [](COrganizePagesList& l) {
         // Later positions refer to the shortened list, so MoveUp(3) now moves E. Removal, move
         // and rename give the 3 steps expected.
         l.Remove(0);             // BCDE
         l.MoveUp(3);             // BCED
         l.Rename(0, "Z");        // ZCED
       },
       "ZCED", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    doc->DeleteAllPages();
    MakePages("ABCDE");
    // An empty history of room enough for every step of the case.
    doc->SetUndoLevels(0);
    doc->SetUndoLevels(50);
    const size_t before = doc->GetUndoList().size();
    COrganizePagesList list(*doc);
    c.edit(list);
    list.Apply(*doc);
    EXPECT_EQ(PageNames(), c.pages);
    const size_t steps = doc->GetUndoList().size() - before;
    if (c.steps) {
      EXPECT_EQ(steps, c.steps);
    }
    // For cases that leave the number of steps open, a changed order must still have recorded at
    // least one, or the undo loop below would have nothing to take back.
    if (std::string(c.pages) != "ABCDE") {
      EXPECT_GT(steps, 0u);
    }
    // Undoing exactly the steps that were added must restore the pages, so no edit may bypass the
    // history.
    for (size_t i = 0; i < steps; ++i) doc->Undo();
    EXPECT_EQ(PageNames(), "ABCDE");
  }
}

TEST_F(ShellCommandsDoc, ChooserRowsOfPagesObjectsAndMenuItems) {
  MakePages("AB");
  Add(DOT_BUTTON, "Button1");
  Add(DOT_VIDEO, "Video1");
  Add(DOT_PLUGIN, "Plugin1");
  // Writes a row as its text, "#" and the picture number, so one comparison covers both.
  const auto texts = [](const std::vector<SReferenceRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.text + "#" + std::to_string(r.image));
    return out;
  };
  EXPECT_EQ(texts(BuildReferenceRows(*doc, 0)), (std::vector<std::string>{"A#0", "B#0"}));
  // Pictures follow the chooser's order, not the kind numbers (video 5 is picture 4).
  EXPECT_EQ(texts(BuildReferenceRows(*doc, 1)),
            (std::vector<std::string>{"Button1#0", "Video1#4", "Plugin1#13"}));
  EXPECT_EQ(ReferenceImageOfKind(DOT_FLASH), 5);
  // An unknown kind has no picture, and -1 says so; the menu item rows below carry the same value.
  EXPECT_EQ(ReferenceImageOfKind(77), -1);

  auto& items = doc->m_projectInfo.MenuBar.Items;
  items.push_back(std::make_unique<CQXMenuItem>("File", 10));
  items.back()->SubMenu.push_back(std::make_unique<CQXMenuItem>("Open", 11));
  items.back()->SubMenu.push_back(std::make_unique<CQXMenuItem>("---", 12));
  // Put below a separator on purpose: the chooser leaves out "---" together with what hangs under
  // it, so "Hidden" must not appear. Rows that remain get one dash for each level, as in "--One
  // (15)", with the item's id in brackets.
  items.back()->SubMenu.back()->SubMenu.push_back(std::make_unique<CQXMenuItem>("Hidden", 13));
  items.back()->SubMenu.push_back(std::make_unique<CQXMenuItem>("Recent", 14));
  items.back()->SubMenu.back()->SubMenu.push_back(std::make_unique<CQXMenuItem>("One", 15));
  items.push_back(std::make_unique<CQXMenuItem>("---", 16));
  items.push_back(std::make_unique<CQXMenuItem>("Help", 17));
  EXPECT_EQ(texts(BuildReferenceRows(*doc, 2)),
            (std::vector<std::string>{"File (10)#-1", "-Open (11)#-1", "-Recent (14)#-1",
                                      "--One (15)#-1", "Help (17)#-1"}));
}

TEST_F(ShellCommandsDoc, PluginChooserOffersOnlyUnusedPlugins) {
  const std::string folder = projects / "Actions";
  // One plugin lies in a subfolder, so a count of 3 also shows that the scan goes below the top
  // folder.
  for (const char* name : {"a.lmd", "b.lmd", "sub/c.lmd"})
    kwtest::WriteFile(folder + "/" + name, "x");
  doc->m_actionPlugins.Scan(folder);
  ASSERT_EQ(doc->m_actionPlugins.GetCount(), 3u);
  std::vector<std::string> unused;
  for (const CActionPlugin* p : UnusedActionPlugins(*doc)) unused.push_back(p->RelativePath);
  EXPECT_EQ(unused.size(), 3u);
  // A plugin counts as used when its relative path is in the project's list, so listing all three
  // leaves nothing to offer.
  for (size_t i = 0; i < doc->m_actionPlugins.GetCount(); ++i)
    doc->m_projectInfo.ActionPlugins.push_back(doc->m_actionPlugins.GetAt(i).RelativePath);
  EXPECT_TRUE(UnusedActionPlugins(*doc).empty());
  doc->m_projectInfo.ActionPlugins.erase(doc->m_projectInfo.ActionPlugins.begin());
  ASSERT_EQ(UnusedActionPlugins(*doc).size(), 1u);
  // Compares addresses: the result points at the document's own plugin entries and not at copies.
  EXPECT_EQ(UnusedActionPlugins(*doc)[0], &doc->m_actionPlugins.GetAt(0));
}

TEST_F(ShellCommandsDoc, AnOpenedProjectStartsTheUpdateProgramWhenItIsDue) {
  platform::profile::WriteString("Settings", "UpdateCommand", "/opt/kivra/update");
  std::vector<std::vector<std::string>> started;
  // Records the command line instead of running a program; returning true reports a successful
  // start.
  CUpdateCheckLauncher::SetStarter([&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  });
  const uint32_t today = CUpdateCheckLauncher::GetTodayJulianDay();
  struct Case {
    int enabled;
    uint32_t last;
    bool starts;
  };
  // With a frequency of 10 days, a last check 10 days ago is due and one 9 days ago is not.
  // Switched off, even 30 days start nothing.
  const Case cases[] = {{1, today - 10, true}, {1, today - 9, false}, {0, today - 30, false}};
  CAppPreferences& prefs = doc->m_preferences;
  prefs.Frequency = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    started.clear();
    prefs.UpdateEnabled = c.enabled;
    prefs.JulianLastUpdateDate = c.last;
    RunUpdateCheckIfDue(prefs);
    EXPECT_EQ(started.size(), c.starts ? 1u : 0u);
    // A start moves the date to today, so the next project opened does not start the program
    // again; otherwise the date must stay as it was.
    EXPECT_EQ(prefs.JulianLastUpdateDate, c.starts ? today : c.last);
  }
  // The starter is shared and refers to the local list above, so it must not outlive this test.
  CUpdateCheckLauncher::SetStarter(nullptr);
}

}  // namespace
