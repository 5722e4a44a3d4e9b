/*
 * Checks the command layer's static tables and the functions that read them. The command table is
 * the reference: waiting commands, menus, context menus and toolbars are lists of ids that must
 * resolve in it, apart from a small id span handled by other windows. Enabling rules are pure
 * lookups, fed here with hand-built states, while key bindings have both a pure merge and a
 * process-wide table that a test must put back. The last tests cross into the toolkit: ids mapped
 * into its range and back, accelerators matched against key states, and a real File menu refilled
 * from a file history.
 */
#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>
#include <wx/filehistory.h>
#include <wx/menu.h>

#include <memory>

#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/CommandTable.h"
#include "shell/WaitingCommands.h"
#include "tests/common/GuiTest.h"

namespace {

// Commands of the menu bar editor page and the Script Explorer: their windows handle them.
bool BelongsToAnotherWindow(int id) { return id >= 33296 && id <= 33303; }

// Flattens a menu definition into its command ids in display order. Places that are filled later,
// such as the recent files, contribute no id, so the lists expected below leave them out.
std::vector<int> MenuIds(const std::vector<CMenuNode>& items) {
  std::vector<int> ids;
  CollectMenuIds(items, ids);
  return ids;
}

// An entry covers the ids from id to idLast, both included; a single command has the two equal.
TEST(CommandTable, EveryCommandHasAnEnablingRuleAndItsOwnIds) {
  for (const auto& e : CommandTable()) {
    SCOPED_TRACE(e.id);
    EXPECT_LE(e.id, e.idLast);
    // The rule decides something for the "nothing open" state without failing.
    (void)EvaluateCommand(e, CCommandState{});
  }
  // Ids are unique and ranges do not overlap.
  std::vector<std::pair<int, int>> spans;
  // Once the spans are sorted by first id, comparing neighbours is enough to rule out every
  // overlap. The comparison is strict, so a duplicated single id fails too: spans 5..5 and 5..5
  // would need 5 < 5.
  for (const auto& e : CommandTable()) spans.emplace_back(e.id, e.idLast);
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i) EXPECT_LT(spans[i - 1].second, spans[i].first);
}

// Whether each command really is connected is the frame's test (EveryCommandIsConnectedOrWaits);
// here the list itself: single commands of the table, each once, each with its later issue.
TEST(CommandTable, WaitingCommandsAreTableCommandsOfLaterIssues) {
  std::set<int> seen;
  for (const auto& w : WaitingCommands()) {
    SCOPED_TRACE(w.id);
    EXPECT_TRUE(seen.insert(w.id).second);
    const CCommandEntry* e = FindCommand(w.id);
    ASSERT_NE(e, nullptr);
    // Only single commands may wait; an entry that spans a range of ids fails here.
    EXPECT_EQ(e->id, e->idLast);
    EXPECT_NE(e->owner, CmdOwner::kUpdateOnly);
    EXPECT_GT(w.issue, 24);
    EXPECT_STRNE(w.window, "");
    // This compares addresses, not contents: the lookup must return the list's own entry, and the
    // list must stay in the same storage from call to call.
    EXPECT_EQ(FindWaitingCommand(w.id), &w);
  }
  EXPECT_EQ(FindWaitingCommand(cmd::kFileOpen), nullptr);
}

// The real handler is set before the pending ones are installed, so the install may only fill
// commands that have none yet. Overwriting would leave New pending and ran at 0.
TEST(CommandTable, InstalledHandlersReplaceThePendingOnes) {
  CCommandRouter router;
  int ran = 0;
  router.SetHandler(cmd::kFileNew, [&](int) { ++ran; });
  router.InstallPendingHandlers();
  EXPECT_FALSE(router.IsPending(cmd::kFileNew));
  EXPECT_TRUE(router.IsPending(cmd::kPreview));
  router.Dispatch(cmd::kFileNew);
  EXPECT_EQ(ran, 1);
  int plugin = 0;
  // One handler serves the whole range and is told which id was dispatched, which is how it can
  // tell the plug-ins apart. It is set after the pending handlers and must still be the one that
  // runs.
  router.SetRangeHandler(cmd::kInsertPluginFirst, cmd::kInsertPluginLast, [&](int id) { plugin = id; });
  router.Dispatch(20412);
  EXPECT_EQ(plugin, 20412);
  // Dispatch reports false for an id that no handler covers, instead of failing.
  EXPECT_FALSE(router.Dispatch(19999));
}

TEST(CommandTable, NoKeyIsBoundTwiceAndEveryKeyParses) {
  std::set<std::string> seen;
  // Comparing the texts alone would miss two spellings of one shortcut, such as "Ctrl+O" and
  // "ctrl+o". The parsed pair of modifier flags and key code catches those.
  std::set<std::pair<int, int>> chords;
  for (const auto& b : DefaultKeyBindings()) {
    SCOPED_TRACE(b.keys);
    EXPECT_TRUE(seen.insert(b.keys).second);
    int flags = 0, key = 0;
    ASSERT_TRUE(ParseKeys(b.keys, flags, key));
    EXPECT_TRUE(chords.insert({flags, key}).second);
  }
  // The shared keys go to the menu commands, not to their context-menu twins.
  EXPECT_EQ(DefaultKeysOf(cmd::kHide), "Ctrl+H");
  EXPECT_EQ(DefaultKeysOf(cmd::kContextHide), "");
  EXPECT_EQ(DefaultKeysOf(cmd::kLock), "Ctrl+L");
  EXPECT_EQ(DefaultKeysOf(cmd::kContextLock), "");
  EXPECT_EQ(DefaultKeysOf(cmd::kPin), "Ctrl+P");
  EXPECT_EQ(DefaultKeysOf(cmd::kContextPin), "");
  EXPECT_EQ(DefaultKeysOf(cmd::kFileOpen), "Ctrl+O");
  EXPECT_EQ(DefaultKeysOf(cmd::kAppAbout), "F12");
}

TEST(CommandTable, UserKeysReplaceTheDefaults) {
  // Gives an empty text when the command has no binding, so the expected maps below can write "no
  // key" as "".
  auto keysIn = [](const std::vector<CKeyBinding>& bindings, int id) {
    for (const auto& b : bindings)
      if (b.id == id) return b.keys;
    return std::string();
  };
  struct Case {
    const char* what;
    std::map<int, std::string> custom;
    std::map<int, std::string> expected;
  };
  // A valid user key beats another command's default: About on Ctrl+O leaves Open with no key. A
  // user entry that is rejected, because its text does not parse or its key is already claimed by
  // another user entry, falls back to the command's own default: with F11 claimed by both New and
  // Open, New gets it and Open keeps Ctrl+O. Entries for unknown ids or for id ranges are ignored.
  const Case cases[] = {
      {"a changed key", {{cmd::kAppAbout, "F11"}}, {{cmd::kAppAbout, "F11"}, {cmd::kFileOpen, "Ctrl+O"}}},
      {"a default's key taken", {{cmd::kAppAbout, "Ctrl+O"}},
       {{cmd::kAppAbout, "Ctrl+O"}, {cmd::kFileOpen, ""}}},
      {"spelled otherwise", {{cmd::kAppAbout, "ctrl+o"}}, {{cmd::kAppAbout, "ctrl+o"}, {cmd::kFileOpen, ""}}},
      {"a key removed", {{cmd::kFileOpen, ""}}, {{cmd::kFileOpen, ""}, {cmd::kFileNew, "Ctrl+N"}}},
      {"no key text", {{cmd::kFileOpen, "Ctrl+Nowhere"}, {cmd::kFileNew, "Shift"}},
       {{cmd::kFileOpen, "Ctrl+O"}, {cmd::kFileNew, "Ctrl+N"}}},
      {"no single command", {{99999, "F11"}, {cmd::kFileMru1, "F11"}, {cmd::kInsertPluginFirst, "F11"}},
       {{cmd::kFileMru1, ""}, {cmd::kAppAbout, "F12"}}},
      {"one key claimed twice", {{cmd::kFileNew, "F11"}, {cmd::kFileOpen, "F11"}},
       {{cmd::kFileNew, "F11"}, {cmd::kFileOpen, "Ctrl+O"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto merged = MergeKeyBindings(DefaultKeyBindings(), c.custom);
    for (const auto& [id, keys] : c.expected) EXPECT_EQ(keysIn(merged, id), keys) << id;
    // The expected map names only a few commands. This pass covers the whole merged table, so a
    // key left on both its old and its new command is caught wherever it happens.
    std::set<std::pair<int, int>> chords;
    for (const auto& b : merged) {
      int flags = 0, key = 0;
      ASSERT_TRUE(ParseKeys(b.keys, flags, key));
      EXPECT_TRUE(chords.insert({flags, key}).second) << b.keys;
    }
  }

  // Setting a key takes it from the command the user gave it to before.
  ASSERT_TRUE(SetCommandKeys(cmd::kAppAbout, "Ctrl+O"));
  // Ctrl+O moves twice: from Open to About in the call before, then from About to Select All.
  // Neither loser gets its default back, so three commands now differ from their defaults.
  ASSERT_TRUE(SetCommandKeys(cmd::kSelectAll, "Ctrl+O"));
  EXPECT_EQ(KeysOf(cmd::kSelectAll), "Ctrl+O");
  EXPECT_EQ(KeysOf(cmd::kAppAbout), "");
  EXPECT_EQ(KeysOf(cmd::kFileOpen), "");
  // Refused calls, one for text that is no key and one for a command that is a range, must change
  // nothing; the custom keys compared below still show About without a key.
  EXPECT_FALSE(SetCommandKeys(cmd::kAppAbout, "Ctrl+Nowhere"));
  EXPECT_FALSE(SetCommandKeys(cmd::kFileMru1, "F11"));
  const std::string selectAllDefault = DefaultKeysOf(cmd::kSelectAll);
  // Only differences from the defaults are listed. A command that lost its key appears with an
  // empty text, which keeps "removed" distinct from "never changed".
  EXPECT_EQ(CustomKeys(), (std::map<int, std::string>{{cmd::kFileOpen, ""},
                                                      {cmd::kSelectAll, "Ctrl+O"},
                                                      {cmd::kAppAbout, ""}}));
  // Every key back at its default: nothing left to keep.
  ASSERT_TRUE(SetCommandKeys(cmd::kSelectAll, selectAllDefault));
  ASSERT_TRUE(SetCommandKeys(cmd::kFileOpen, "Ctrl+O"));
  ASSERT_TRUE(SetCommandKeys(cmd::kAppAbout, "F12"));
  EXPECT_TRUE(CustomKeys().empty());
  // The bindings set above live outside the test, so they are reset for whatever runs next in the
  // same process.
  ResetKeyBindings();
}

TEST(CommandTable, MenusHoldTheirItemsInOrder) {
  const auto& menus = MainMenuDef();
  std::vector<std::string> titles;
  for (const auto& m : menus) titles.push_back(m.title);
  // The order matters beyond the titles: the checks for the filled places at the end pick the
  // menus by index.
  EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&Align", "&Page", "&Object",
                                              "P&roject", "P&ublish", "&View", "&Tools", "&Help"}));
  const std::map<std::string, std::vector<int>> expected = {
      {"&File", {57600, 57601, 57603, 33226, 32969, 33022, 33133, 57665}},
      {"&Edit", {33152, 57644, 33153, 33154, 33155, 33156, 33083, 33011, 33023, 33024, 33026,
                 33025, 32826, 32808, 32827, 32789, 33032, 33033, 33017, 33018, 33113, 33112,
                 33288, 33289, 32968}},
      {"&Align", {32790, 32791, 32792, 32793, 32794, 32795, 32799, 32798, 32819, 32820, 32822,
                  33125, 33031}},
      {"&Page", {32775, 32804, 32814, 33264, 33223, 33224, 32816, 33238, 33160, 32774}},
      {"&Object", {32803, 32801, 33013, 32784, 32800, 32948, 32807, 33139, 33089, 33141, 33245,
                   33253, 33262, 131, 32785}},
      {"P&roject", {33134, 33284, 33135, 33136, 33137, 33199, 33159, 33207, 33244}},
      {"P&ublish", {32806, 32786}},
      {"&View", {33102, 33254, 33041, 33106, 33107, 33105, 33104, 33295, 33227, 59393, 32813,
                 32812, 33225, 32817, 33043, 33044, 33292, 33261, 33042}},
      {"&Tools", {33212, 33088, 33246, 33263, 33248}},
      {"&Help", {32821, 33050, 33049, 33052, 32967, 33228, 33229, 33230, 32964, 32965, 33232,
                 33056, 32939, 57664}},
  };
  for (const auto& m : menus) {
    SCOPED_TRACE(m.title);
    // A title missing from the expected map makes at() throw, which fails the test, so a new menu
    // needs its list added above.
    EXPECT_EQ(MenuIds(m.items), expected.at(m.title));
  }
  // The places filled when the bar is built.
  auto hasPlace = [](const std::vector<CMenuNode>& items, CMenuNode::Kind kind, auto& self) -> bool {
    // Searches depth first, going down into submenus only. The lambda receives itself as the last
    // argument because it cannot name itself inside its own initializer.
    for (const auto& n : items)
      if (n.kind == kind || (n.kind == CMenuNode::kSubmenu && self(n.children, kind, self)))
        return true;
    return false;
  };
  // Indexes 0, 4 and 7 are File, Object and View in the title order checked above.
  EXPECT_TRUE(hasPlace(menus[0].items, CMenuNode::kRecentFiles, hasPlace));
  EXPECT_TRUE(hasPlace(menus[4].items, CMenuNode::kPlugins, hasPlace));
  EXPECT_TRUE(hasPlace(menus[7].items, CMenuNode::kLayouts, hasPlace));
}

TEST(CommandTable, ContextMenusAndToolbarsNameOnlyKnownCommands) {
  ASSERT_EQ(ContextMenuCount(), 6);
  EXPECT_EQ(MenuIds(ContextMenuDef(1)),
            (std::vector<int>{32785, 33153, 33154, 33156, 33083, 32790, 32791, 32792, 32793,
                              32794, 32795, 32799, 32798, 32819, 32820, 32822, 33031, 32826,
                              32808, 32827, 32789, 33125, 33032, 33033, 33099, 33124, 33290,
                              33100}));
  EXPECT_EQ(MenuIds(ContextMenuDef(3)),
            (std::vector<int>{32785, 33280, 33153, 33154, 33156, 33083, 33017, 33018, 33113,
                              33112, 33288, 33289}));
  for (int i = 0; i < ContextMenuCount(); ++i)
    for (int id : MenuIds(ContextMenuDef(i))) {
      SCOPED_TRACE(id);
      // Ids 33296 to 33303 may appear without a table entry, since other windows handle them; any
      // other unknown id fails.
      EXPECT_TRUE(FindCommand(id) || BelongsToAnotherWindow(id));
    }
  EXPECT_EQ(MenuIds(SizePaneMenuDef()), (std::vector<int>{33086, 33087}));
  std::vector<std::string> names;
  for (const auto& bar : ToolbarDefs()) {
    names.push_back(bar.name);
    // A zero in a toolbar's list names no command and needs no table entry.
    for (int id : bar.commands) EXPECT_TRUE(id == 0 || FindCommand(id)) << id;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Standard", "Objects", "Common", "Align", "Project"}));
}

// One row of the enabling test: the command, the state it is evaluated in, and the enabled and
// checked flags expected from its rule.
struct RuleCase {
  int id;
  CCommandState state;
  bool enabled;
  bool checked;
};

// Builds a state with count selected objects, of which unlocked are not locked; callers keep
// unlocked at or below count. An empty selection never has a primary object, whatever the last
// argument says. All other fields keep their defaults.
CCommandState Sel(int count, int unlocked, bool primary = true) {
  CCommandState s;
  s.selectedCount = count;
  s.selectedUnlockedCount = unlocked;
  s.hasPrimary = primary && count > 0;
  return s;
}

TEST(CommandTable, EnablingRules) {
  CCommandState toPage = Sel(1, 1);
  toPage.relativeToPage = true;
  // Page indexes start at zero, so the last of three pages has index 2.
  CCommandState firstOfThree;
  firstOfThree.pageCount = 3;
  firstOfThree.pageIndex = 0;
  CCommandState lastOfThree = firstOfThree;
  lastOfThree.pageIndex = 2;
  CCommandState onePage;
  onePage.pageCount = 1;
  onePage.pageIndex = 0;
  CCommandState lockedUnderPoint;
  lockedUnderPoint.contextObjectFound = true;
  lockedUnderPoint.contextLocked = true;
  lockedUnderPoint.contextPinned = true;
  CCommandState paneShown;
  paneShown.shownPanes = {pane::kProperties};
  CCommandState media = Sel(1, 1);
  media.selectionHasMedia = true;

  // Rows come in contrasting pairs. Same Size with three selected but one unlocked is off, because
  // locked objects do not count towards the number needed. Previous Page is on even at the first
  // of three pages, as it asks only for more than one page, while Move Page Up depends on the
  // position and is off there.
  const RuleCase cases[] = {
      // Nothing selected: the counted commands are off, the harmless ones stay on.
      {cmd::kCut, Sel(0, 0), false, false},
      {cmd::kDuplicateObjects, Sel(0, 0), false, false},
      {cmd::kBringToFront, Sel(0, 0), false, false},
      {cmd::kLock, Sel(0, 0), false, false},
      {cmd::kUnpin, Sel(0, 0), true, false},
      {cmd::kInvertSelection, Sel(0, 0), true, false},
      {cmd::kUnlockAll, Sel(0, 0), true, false},
      {cmd::kShowAllHidden, Sel(0, 0), true, false},
      // One unlocked object aligns only against the page.
      {cmd::kAlignLeft, Sel(1, 1), false, false},
      {cmd::kAlignLeft, toPage, true, false},
      {cmd::kAlignLeft, Sel(2, 2), true, false},
      {cmd::kSameSize, Sel(3, 1), false, false},
      {cmd::kToPage, toPage, true, true},
      // Z-order needs an unlocked object among the selection.
      {cmd::kSendToBack, Sel(2, 0), false, false},
      {cmd::kSendToBack, Sel(2, 1), true, false},
      {cmd::kResetSize, Sel(1, 1), false, false},
      {cmd::kResetSize, media, true, false},
      {cmd::kProperties, Sel(1, 0), true, false},
      // Pages.
      {cmd::kNextPage, onePage, false, false},
      {cmd::kPreviousPage, firstOfThree, true, false},
      {cmd::kMovePageUp, firstOfThree, false, false},
      {cmd::kMovePageDown, firstOfThree, true, false},
      {cmd::kMovePageDown, lastOfThree, false, false},
      {cmd::kMovePageUp, lastOfThree, true, false},
      // Context toggles follow the object under the point; a locked one disables pin/hide.
      {cmd::kContextLock, lockedUnderPoint, true, true},
      {cmd::kContextPin, lockedUnderPoint, false, true},
      {cmd::kContextHide, lockedUnderPoint, false, false},
      // Panes.
      {cmd::kPanePropertiesToggle, paneShown, true, true},
      {cmd::kPaneGalleryToggle, paneShown, true, false},
      {cmd::kFileSave, CCommandState{}, false, false},
      {cmd::kRemoveLayout, CCommandState{}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // The entry is dereferenced directly, so every row must use an id that the command table
    // knows.
    const CCommandUi ui = EvaluateCommand(*FindCommand(c.id), c.state);
    EXPECT_FALSE(ui.leaveAsIs);
    EXPECT_EQ(ui.enabled, c.enabled);
    EXPECT_EQ(ui.checked, c.checked);
  }
}

TEST(CommandTable, UndoAndRedoCarryTheStepName) {
  // In a default state the step names are empty, which both disables the command and leaves the
  // plain label.
  CCommandState s;
  CCommandUi undo = EvaluateCommand(*FindCommand(cmd::kUndo), s);
  EXPECT_FALSE(undo.enabled);
  EXPECT_EQ(undo.label, "&Undo\tCtrl+Z");
  s.undoName = "Move";
  s.redoName = "Resize";
  undo = EvaluateCommand(*FindCommand(cmd::kUndo), s);
  const CCommandUi redo = EvaluateCommand(*FindCommand(cmd::kRedo), s);
  EXPECT_TRUE(undo.enabled);
  // The step name goes before the tab, because the toolkit reads what follows the tab as the
  // shortcut.
  EXPECT_EQ(undo.label, "&Undo Move\tCtrl+Z");
  EXPECT_EQ(redo.label, "&Redo Resize\tCtrl+Y");
}

// Command ids such as 57600 lie above 32767, the largest id the toolkit accepts, so they are
// shifted before use in menus and shifted back when an event arrives. Both ends of each range are
// checked.
TEST(CommandTable, CommandIdsMapIntoTheToolkitsRangeAndBack) {
  for (const auto& e : CommandTable())
    for (int id : {e.id, e.idLast}) {
      SCOPED_TRACE(id);
      const int wxId = ToWxId(id);
      EXPECT_GE(wxId, kFirstWxCommandId);
      EXPECT_LE(wxId, kLastWxCommandId);
      EXPECT_TRUE(wxId < 4999 || wxId > 5999);  // the toolkit's stock ids
      EXPECT_EQ(FromWxId(wxId), id);
    }
}

TEST(CommandTable, AcceleratorLookup) {
  wxAcceleratorEntry entry;
  // The entry is an output, overwritten by each successful lookup; it is read only after a lookup
  // that returned true.
  ASSERT_TRUE(CAcceleratorLookup::FindCommandAccelerator(cmd::kDelete, entry));
  EXPECT_EQ(entry.GetKeyCode(), WXK_DELETE);
  EXPECT_TRUE(CAcceleratorLookup::MatchesKeyState(WXK_DELETE, 0, entry));
  // Ctrl held: a shortcut defined without Ctrl does not match.
  EXPECT_FALSE(CAcceleratorLookup::MatchesKeyState(WXK_DELETE, wxACCEL_CTRL, entry));
  ASSERT_TRUE(CAcceleratorLookup::FindCommandAccelerator(cmd::kMovePageDown, entry));
  EXPECT_EQ(entry.GetKeyCode(), WXK_PAGEDOWN);
  EXPECT_TRUE(CAcceleratorLookup::MatchesKeyState(WXK_PAGEDOWN, wxACCEL_CTRL, entry));
  // A command without a shortcut makes the lookup return false.
  EXPECT_FALSE(CAcceleratorLookup::FindCommandAccelerator(cmd::kInvertSelection, entry));
}

// The File menu's recent projects sit in one block just above Exit, each time the menu opens.
TEST(CommandBars, RecentProjectsSitAboveExitAndNowhereElse) {
  KW_REQUIRE_DISPLAY();
  // The history numbers its items consecutively from this base id, so its ten possible entries map
  // back to kFileMru1 up to kFileMru1 + 9.
  wxFileHistory history(10, ToWxId(cmd::kFileMru1));
  // The shape of the menu from Revert on: "-" a separator, "R:name" a recent project.
  auto tail = [](wxMenu* menu) {
    // Any other command clears the text gathered so far, so only what follows the last ordinary
    // item survives, including the separator just before the recent projects.
    std::string shape;
    for (wxMenuItem* item : menu->GetMenuItems()) {
      const int id = FromWxId(item->GetId());
      if (item->IsSeparator()) shape += "- ";
      else if (id >= cmd::kFileMru1 && id < cmd::kFileMru1 + 10)
        shape += "R:" + item->GetItemLabelText().ToStdString() + " ";
      else if (id == cmd::kAppExit) shape += "Exit";
      else shape.clear();
    }
    return shape;
  };
  // The newest project is listed first, so the second one added becomes number 1. Its name holds
  // an ampersand, which would vanish from the label as a mnemonic mark if it were not escaped when
  // the item is made.
  history.AddFileToHistory("/p/Two/Two.kw6");
  history.AddFileToHistory("/p/One & Co/One & Co.kw6");
  // No frame takes this menu bar, so the test owns it; the File menu below is only borrowed from
  // it.
  std::unique_ptr<wxMenuBar> bar(BuildMenuBar(&history));
  wxMenu* file = bar->GetMenu(0);
  EXPECT_EQ(tail(file), "- R:1 One & Co.kw6 R:2 Two.kw6 - Exit");
  history.AddFileToHistory("/p/Three/Three.kw6");
  // Refilling replaces the old block instead of adding to it: two entries become three,
  // renumbered, with no repeats and still one separator on each side.
  FillRecentFiles(file, history);
  EXPECT_EQ(tail(file), "- R:1 Three.kw6 R:2 One & Co.kw6 R:3 Two.kw6 - Exit");
  wxMenuItem* first = file->FindItem(ToWxId(cmd::kFileMru1));
  ASSERT_NE(first, nullptr);
  // The label shows only the file name; the full path is kept in the item's help text.
  EXPECT_EQ(first->GetHelp(), "/p/Three/Three.kw6");
  while (history.GetCount() > 0) history.RemoveFileFromHistory(0);
  // With an empty history the block goes together with one of its separators, so no two separators
  // stand side by side above Exit.
  FillRecentFiles(file, history);
  EXPECT_EQ(tail(file), "- Exit");
}

}  // namespace
