#pragma once
// Builds the frame's menus, context menus and accelerators from the command table, routes
// commands to their handlers and answers shortcut questions for windows that take keys
// themselves.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <wx/accel.h>
#include <wx/bitmap.h>

#include "foundation/MenuIds.h"
#include "shell/CommandTable.h"

class wxMenu;
class wxMenuBar;
class wxWindow;
class wxFileHistory;

// Command handlers by id. A subsystem that owns commands installs its handlers here; until it
// does, its commands run the owner's named no-op (PendingHandler), so every command of the
// table always has a handler.
class CCommandRouter {
 public:
  using Handler = std::function<void(int id)>;
  // Gives every table command its owner's pending no-op; handlers set before stay.
  void InstallPendingHandlers();
  void SetHandler(int id, Handler handler);
  void SetRangeHandler(int first, int last, Handler handler);
  // Runs the handler of id; false when there is none.
  bool Dispatch(int id) const;
  bool HasHandler(int id) const;
  // True while id still runs its owner's pending no-op.
  bool IsPending(int id) const;

 private:
  struct Slot {
    Handler handler;
    bool pending = false;
  };
  const Slot* Find(int id) const;
  std::map<int, Slot> m_single;
  struct Range {
    int first, last;
    Slot slot;
  };
  std::vector<Range> m_ranges;
};

// The no-op a command runs until its owner lands; named after the owner so that a trace
// shows whose handler is missing.
void PendingHandler(CmdOwner owner, int id);


// The accelerator entry for a key text such as "Ctrl+Shift+Up"; false when it cannot be read.
bool ParseKeys(const std::string& keys, int& flags, int& keyCode);
// Menu text of a command with its shortcut after a tab, unless the toolkit's menus cannot take
// that key (MenuCanShowKeys); the tool tip still names it.
std::string MenuLabel(const CCommandEntry& entry);
bool MenuCanShowKeys(const std::string& keys);

// The insert commands of the object plug-ins (ids from 20300), in the plug-in list's order;
// every "Plugins" place of the menus shows them. The shell sets them once the document has
// listed its plug-in files, before the frame builds its menus.
struct CPluginMenuEntry {
  int id;
  std::string label;
  wxBitmap bitmap;  // may be null
};
void SetPluginMenuEntries(std::vector<CPluginMenuEntry> entries);
// The entries made by make when a menu first needs them.
void SetPluginMenuEntriesSource(std::function<std::vector<CPluginMenuEntry>()> make);
const std::vector<CPluginMenuEntry>& GetPluginMenuEntries();

// The menus of the bar get their pictures when they first open (GiveMenuPictures): the toolkit
// would draw every picture of every menu when the frame first shows. Until then each item that
// has one holds a blank picture of the same size, so that opening changes no menu's layout.
// With withItems false the bar holds its menus empty, for FillMenuBar to fill: the frame's bar
// is filled when a menu is first about to open (CMainFrame::FilledMenuBar).
wxMenuBar* BuildMenuBar(wxFileHistory* recentFiles, bool withItems = true);
// Fills each menu of a bar built without its items.
void FillMenuBar(wxMenuBar& bar, wxFileHistory* recentFiles);
// Gives menu and its submenus the pictures their items were built without; window is the one
// whose menu bar holds it.
void GiveMenuPictures(wxMenu& menu, wxWindow& window);
// Puts the recent projects into the File menu again: numbered by their names (the full path is
// the item's help), above Exit and between separators.
void FillRecentFiles(wxMenu* fileMenu, const wxFileHistory& recentFiles);
// Fills menu from a menu tree: the plug-in place with the plug-in entries, the layouts place
// with the built-in layouts and the save and remove commands.
void AppendMenuItems(wxMenu* menu, const std::vector<CMenuNode>& items,
                     wxFileHistory* recentFiles, bool picturesNow = true);
wxMenu* BuildContextMenu(int position);

// The command a key chord (wx key code, wxACCEL_* modifiers) runs; 0 when none has it.
int FindKeyCommand(int keyCode, int modifiers);
// An edit box keeps its keys: with one focused only Tab, Enter and Escape go to the frame's
// shortcuts first. A read-only drop-down list is no edit box. A window that owns a key
// (IKeyOwner, the focus or one of its parents) keeps it as well.
bool IsEditBoxWindow(const wxWindow* window);
bool FrameTakesKey(int keyCode, const wxWindow* focus, int modifiers = 0);
// Tells the frame that the shortcuts in use changed, so that menus and tool tips show them.
void NotifyKeyBindingsChanged();
void SetKeyBindingsListener(std::function<void()> listener);

// The shortcuts in use: the table's defaults until the user's own are loaded or set.
const std::vector<CKeyBinding>& KeyBindings();
// The keys of a command now; empty when it has none.
std::string KeysOf(int id);
// The defaults with the user's keys (command id -> key text, empty for no key) in their
// place. A user's key that a default also holds goes to the user's command only. Ids that are
// not single commands of the table, texts that are not keys and a second claim on one key are
// ignored.
std::vector<CKeyBinding> MergeKeyBindings(const std::vector<CKeyBinding>& defaults,
                                          const std::map<int, std::string>& custom);
// What the shortcuts in use change from the defaults, in the form MergeKeyBindings takes.
std::map<int, std::string> CustomKeys();
// Gives a command its keys (empty: none), taking them from whichever command held them;
// false when the id is no single command or the text is no key.
bool SetCommandKeys(int id, const std::string& keys);
void ResetKeyBindings();
// The user's shortcuts in the profile under "Accel": one value per changed command, named by
// its id. Loading starts from the defaults. Saving is false when the profile took not all.
void LoadKeyBindings();
[[nodiscard]] bool SaveKeyBindings();

// Shortcut lookup for windows that receive keys themselves (the Object Browser's list).
class CAcceleratorLookup {
 public:
  // The first shortcut of the command; false when it has none.
  static bool FindCommandAccelerator(int commandId, wxAcceleratorEntry& entry);
  // True when keyCode is the entry's key and Ctrl, Shift and Alt are held exactly as the entry
  // asks. The modifier state is the caller's (the current keyboard state by default).
  static bool MatchesKeyState(int keyCode, const wxAcceleratorEntry& entry);
  static bool MatchesKeyState(int keyCode, int modifiers, const wxAcceleratorEntry& entry);
};
