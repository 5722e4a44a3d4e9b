#pragma once
// The main frame's one command table: every command's id (or id range), menu text, default
// shortcut, enabling rule and the subsystem that handles it. Menus, context menus, toolbars
// and the accelerator table are all built from it, so that a command is described once.
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

// Which subsystem carries out a command. The frame binds a real handler for kShell and
// kApp commands; the others get a named no-op until their owner installs its handler.
enum class CmdOwner {
  kShell,       // the main frame itself
  kApp,         // the application object (open, about, exit, recent files)
  kDocument,    // the project document (save, revert, autosave)
  kEditing,     // design-view editing, selection, arrangement and page commands
  kProperties,  // property sheets and panes
  kBuild,       // preview and publish
  kProject,     // project settings, scripting and resource sheets
  kSettings,    // the preferences dialog
  kHelp,        // help, web and tool commands
  kLayouts,     // workspace layouts and customisation
  kExplorer,    // the Project Explorer's own commands
  kUpdateOnly,  // only an update handler: no menu, toolbar or key carries a command
};

// What an update handler reads; every field has the value of "nothing open, nothing selected".
struct CCommandState {
  int selectedCount = 0;
  int selectedUnlockedCount = 0;
  bool hasPrimary = false;
  bool selectionHasGroup = false;
  bool selectionHasMedia = false;  // a selected button, image, Flash or video object
  bool relativeToPage = false;
  int pageIndex = -1;
  int pageCount = 0;
  bool modified = false;
  std::optional<std::string> undoName;  // newest undo step, none when the list is empty
  std::optional<std::string> redoName;
  bool clipboardHasObjects = false;
  // The object under the context-menu point, when one was found.
  bool contextObjectFound = false;
  bool contextLocked = false;
  bool contextPinned = false;
  bool contextHidden = false;
  bool contextKeepAspect = false;
  // The lock state of the object the aspect, pin and hide toggles take when it is not the
  // lock toggle's object (they test the primary object first); none: contextLocked.
  std::optional<bool> contextAspectLocked, contextPinLocked, contextHideLocked;
  bool statusBarShown = true;
  std::set<int> shownPanes;
  bool showPageTabs = false;
  bool gridShown = false;
  bool snapToGrid = false;
  bool snapToPage = false;
  bool guidelinesVisible = false;
  bool rulersVisible = false;
  bool hasCustomLayout = false;
  std::optional<bool> explorerEventsShown;  // none while the explorer has no window
};

enum class CmdRule {
  kAlways,
  kNoUpdate,        // no update step (messages, pane menus)
  kModified,
  kUndo,
  kRedo,
  kHasPrimary,
  kClipboardObjects,
  kUnlockedSelection,  // selected unlocked count > 0
  kAnySelection,       // selected count > 0
  kZOrder,
  kGrouped,
  kMediaKinds,
  kPropertiesSelection,
  kAlignSize,
  kToPageCheck,
  kContextLock,
  kContextPin,
  kContextHide,
  kContextKeepAspect,
  kNotFirstPage,
  kNotLastPage,
  kMultiplePages,
  kStatusBarCheck,
  kPaneCheck,
  kPageTabsCheck,
  kGridCheck,
  kSnapGridCheck,
  kSnapPageCheck,
  kGuidelinesCheck,
  kRulersCheck,
  kCustomLayoutExists,
  kExplorerEvents,
  kStatusPane,
};

struct CCommandEntry {
  int id;
  int idLast;         // == id for a single command
  const char* label;  // menu text without the shortcut; "" for messages without one
  const char* keys;   // default shortcut ("Ctrl+N"), nullptr when none
  CmdRule rule;
  CmdOwner owner;
  int paneId;         // the pane a kPaneCheck command toggles, else 0
  const char* help;   // tool tip and status text
};

// What an update handler decides for one item.
struct CCommandUi {
  bool enabled = true;
  bool checkable = false;
  bool checked = false;
  std::optional<std::string> label;  // a new item text, with its shortcut after a tab
  bool leaveAsIs = false;            // no update step at all
};

std::span<const CCommandEntry> CommandTable();
// The entry for an id (ranges included); null when the table has none.
const CCommandEntry* FindCommand(int id);
CCommandUi EvaluateCommand(const CCommandEntry& entry, const CCommandState& state);
// True for commands whose item carries a check mark.
bool IsCheckRule(CmdRule rule);
const char* OwnerName(CmdOwner owner);

// The shortcut each command gets: the table's default keys where no two commands share one.
// A key that the table gives to a menu command and to its context-menu twin goes to the menu
// command only.
struct CKeyBinding {
  std::string keys;
  int id;
};
std::vector<CKeyBinding> DefaultKeyBindings();
// Default keys of a command after the rule above; empty when it has none.
std::string DefaultKeysOf(int id);

// Menus as data: items, separators, submenus and the places that are filled when built.
struct CMenuNode {
  enum Kind { kItem, kSeparator, kSubmenu, kRecentFiles, kPlugins, kLayouts, kToolbars };
  Kind kind = kItem;
  int id = 0;
  std::string label;  // submenus
  std::vector<CMenuNode> children;
};
struct CMenuDef {
  std::string title;
  std::vector<CMenuNode> items;
};
// The menu bar, left to right.
const std::vector<CMenuDef>& MainMenuDef();
// Context menus by position: 0 page, 1 object, 2 explorer page, 3 explorer object, 4 menu
// bar editor, 5 script explorer.
const std::vector<CMenuNode>& ContextMenuDef(int position);
int ContextMenuCount();
// The Project Size pane's menu.
const std::vector<CMenuNode>& SizePaneMenuDef();

// Toolbars: name, whether shown by default and commands (0 a separator).
struct CToolbarDef {
  const char* name;
  int resource;
  bool shown;
  std::vector<int> commands;
  // The side of its tools' pictures.
  int PictureSize() const { return resource <= 374 ? 24 : 16; }
};
const std::vector<CToolbarDef>& ToolbarDefs();

// Every command id named in a menu tree (submenus included).
void CollectMenuIds(const std::vector<CMenuNode>& items, std::vector<int>& ids);
