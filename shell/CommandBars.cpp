/*
 * Builds the menus from the command tables, runs commands by id and keeps the shortcut keys. Menu
 * definitions become toolkit items whose labels take their keys from one in-memory list of
 * bindings; that list also answers key lookups and is loaded from and saved to the profile. Where
 * pictures are put off, an item first holds a shared blank one, which GiveMenuPictures later swaps
 * for its own. The router finds a single id before any range, and its pending handlers stand in
 * until real ones are set.
 */
#include "shell/CommandBars.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <utility>

#include <wx/combobox.h>
#include <wx/filehistory.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/textentry.h>
#include <wx/utils.h>

#include "foundation/KeyOwner.h"
#include "platform/profile/Profile.h"
#include "platform/profile/Registry.h"
#include "shell/CommandArt.h"
#include "shell/CommandIds.h"
#include "shell/WaitingCommands.h"

namespace {
// Holds either the finished entries or the function that will make them; each setter replaces
// both, so the last one called wins.
struct SPluginEntries {
  std::vector<CPluginMenuEntry> entries;
  std::function<std::vector<CPluginMenuEntry>()> make;
};
SPluginEntries& PluginEntries() {
  static SPluginEntries entries;
  return entries;
}
}  // namespace

void SetPluginMenuEntries(std::vector<CPluginMenuEntry> entries) {
  PluginEntries() = {std::move(entries), nullptr};
}
void SetPluginMenuEntriesSource(std::function<std::vector<CPluginMenuEntry>()> make) {
  PluginEntries() = {{}, std::move(make)};
}
const std::vector<CPluginMenuEntry>& GetPluginMenuEntries() {
  SPluginEntries& p = PluginEntries();
  // The function is taken out of the slot before it runs, so it runs once, and a call to this
  // getter from inside it returns the still empty list instead of recursing.
  if (p.make) p.entries = std::exchange(p.make, nullptr)();
  return p.entries;
}

// Leaves only a trace line, so a command without a real handler does nothing visible to the user.
void PendingHandler(CmdOwner owner, int id) {
  if (const CWaitingCommand* w = FindWaitingCommand(id))
    wxLogTrace("kwcommands", "command %d waits for the %s (issue %d)", id, w->window, w->issue);
  else
    wxLogTrace("kwcommands", "command %d waits for its %s handler", id, OwnerName(owner));
}

// Fills the gaps only: emplace keeps a single handler already set, and a range with the same
// bounds is left alone, so real handlers may be set before or after this.
void CCommandRouter::InstallPendingHandlers() {
  for (const auto& e : CommandTable()) {
    if (e.owner == CmdOwner::kUpdateOnly) continue;
    const CmdOwner owner = e.owner;
    Slot slot{[owner](int id) { PendingHandler(owner, id); }, true};
    if (e.id == e.idLast) {
      m_single.emplace(e.id, slot);
    } else {
      bool have = false;
      for (const auto& r : m_ranges) have |= r.first == e.id && r.last == e.idLast;
      if (!have) m_ranges.push_back({e.id, e.idLast, slot});
    }
  }
}

void CCommandRouter::SetHandler(int id, Handler handler) {
  m_single[id] = Slot{std::move(handler), false};
}

// Replaces a range only when both bounds are equal. Otherwise the new range goes to the end and an
// earlier overlapping one still wins in Find: with 100-109 present, adding 100-104 leaves 102 with
// the old handler.
void CCommandRouter::SetRangeHandler(int first, int last, Handler handler) {
  for (auto& r : m_ranges) {
    if (r.first == first && r.last == last) {
      r.slot = Slot{std::move(handler), false};
      return;
    }
  }
  m_ranges.push_back({first, last, Slot{std::move(handler), false}});
}

// A single id is looked up first, so it can override one command inside a range. Among ranges the
// first match wins.
const CCommandRouter::Slot* CCommandRouter::Find(int id) const {
  if (auto it = m_single.find(id); it != m_single.end()) return &it->second;
  for (const auto& r : m_ranges)
    if (id >= r.first && id <= r.last) return &r.slot;
  return nullptr;
}

// True means that a handler ran, and a pending one counts too; IsPending tells the two apart.
bool CCommandRouter::Dispatch(int id) const {
  const Slot* slot = Find(id);
  if (!slot || !slot->handler) return false;
  slot->handler(id);
  return true;
}

bool CCommandRouter::HasHandler(int id) const {
  const Slot* slot = Find(id);
  return slot && slot->handler;
}

bool CCommandRouter::IsPending(int id) const {
  const Slot* slot = Find(id);
  return slot && slot->pending;
}

// Turns text such as "Ctrl+PageUp" into modifier flags and a key code. The outputs count only when
// it returns true; text the toolkit can't read leaves them as they were.
bool ParseKeys(const std::string& keys, int& flags, int& keyCode) {
  wxAcceleratorEntry entry;
  // wx spells the page keys "PgUp"/"PgDn"; the table keeps the names people read.
  std::string text = keys;
  for (auto [from, to] : {std::pair<const char*, const char*>{"PageUp", "PgUp"},
                          {"PageDown", "PgDn"}}) {
    if (auto pos = text.find(from); pos != std::string::npos) text.replace(pos, strlen(from), to);
  }
  if (!entry.FromString(wxString::FromUTF8(text))) return false;
  flags = entry.GetFlags();
  keyCode = entry.GetKeyCode();
  return keyCode != 0;
}

bool MenuCanShowKeys(const std::string& keys) {
  int flags = 0, keyCode = 0;
  if (!ParseKeys(keys, flags, keyCode)) return false;
  // GTK refuses these as menu accelerators (with a warning each time a menu is built); the
  // frame's key routing runs their commands all the same.
  if (keyCode == WXK_TAB) return false;
  const bool arrow = keyCode == WXK_LEFT || keyCode == WXK_RIGHT || keyCode == WXK_UP ||
                     keyCode == WXK_DOWN;
  // Shift is masked out first, so Left and Shift+Left are both refused, while Ctrl+Left keeps its
  // Ctrl flag and may be shown.
  return !(arrow && (flags & ~wxACCEL_SHIFT) == 0);
}

// The tab divides the text from the shortcut column, as in "Save\tCtrl+S". Keys the menu can't
// show are left off the label but stay in the bindings.
std::string MenuLabel(const CCommandEntry& entry) {
  std::string label = entry.label;
  const std::string keys = KeysOf(entry.id);
  if (!keys.empty() && MenuCanShowKeys(keys)) label += "\t" + keys;
  return label;
}

namespace {

wxItemKind KindOf(const CCommandEntry* e) {
  return e && IsCheckRule(e->rule) ? wxITEM_CHECK : wxITEM_NORMAL;
}

constexpr int kMenuPictureSize = 16;

// The stand-in of a menu picture not given yet: one blank picture for all items.
const wxBitmapBundle& PendingMenuPicture() {
  // It must be one shared object: GiveMenuPictures recognises the items still waiting by comparing
  // their bundle with this one.
  static const wxBitmapBundle pending =
      DrawnWhenShown(kMenuPictureSize, [](int) { return wxBitmap(); });
  return pending;
}

}  // namespace

void AppendMenuItems(wxMenu* menu, const std::vector<CMenuNode>& items,
                     wxFileHistory* recentFiles, bool picturesNow) {
  for (const auto& n : items) {
    switch (n.kind) {
      case CMenuNode::kItem: {
        const CCommandEntry* e = FindCommand(n.id);
        // An id the table does not know still gets an item, labelled with its number and without
        // help text.
        const std::string label = e ? MenuLabel(*e) : std::to_string(n.id);
        // The label carries the shortcut only as text: the frame's accelerator table binds
        // the keys, so that a key reaches one command however many menus show it.
        wxMenuItem* item = new wxMenuItem(menu, ToWxId(n.id), wxString::FromUTF8(label),
                                          e ? wxString::FromUTF8(e->help) : wxString(),
                                          KindOf(e));
        // The toolbar's picture beside the item (check items show their check mark instead),
        // drawn when the menu first opens.
        if (KindOf(e) == wxITEM_NORMAL && !CommandArtId(n.id).empty())
          item->SetBitmap(picturesNow ? CommandBitmapWhenShown(n.id, kMenuPictureSize)
                                      : PendingMenuPicture());
        menu->Append(item);
        break;
      }
      case CMenuNode::kSeparator:
        // Skips a separator that would open the menu or follow another one. One at the very end
        // can remain.
        if (menu->GetMenuItemCount() > 0 &&
            !menu->FindItemByPosition(menu->GetMenuItemCount() - 1)->IsSeparator())
          menu->AppendSeparator();
        break;
      case CMenuNode::kSubmenu: {
        auto* sub = new wxMenu;
        // The recursion fills the submenu before it is attached; from then on the parent menu owns
        // it.
        AppendMenuItems(sub, n.children, recentFiles, picturesNow);
        menu->AppendSubMenu(sub, wxString::FromUTF8(n.label));
        break;
      }
      case CMenuNode::kRecentFiles:
        // Filled by FillRecentFiles when the menu is built and each time it opens: the
        // toolkit's own list appends its entries at the end of the menu, below Exit.
        if (recentFiles) FillRecentFiles(menu, *recentFiles);
        break;
      case CMenuNode::kPlugins:
        // The first menu built with this node is what makes a deferred plug-in list run its
        // function.
        for (const auto& p : GetPluginMenuEntries()) {
          auto* item = new wxMenuItem(menu, ToWxId(p.id), wxString::FromUTF8(p.label));
          if (p.bitmap.IsOk()) item->SetBitmap(p.bitmap);
          menu->Append(item);
        }
        break;
      case CMenuNode::kLayouts: {
        // Custom layouts join here once the workspace layout list exists.
        std::vector<CMenuNode> layouts(7);
        const int ids[] = {cmd::kLayoutDefault, cmd::kLayoutV3, cmd::kLayoutV4, cmd::kLayoutV5,
                           0, cmd::kSaveLayout, cmd::kRemoveLayout};
        for (size_t i = 0; i < layouts.size(); ++i) {
          // The 0 in the id list marks the place of the separator; the other six ids become
          // ordinary items.
          layouts[i].kind = ids[i] ? CMenuNode::kItem : CMenuNode::kSeparator;
          layouts[i].id = ids[i];
        }
        AppendMenuItems(menu, layouts, nullptr, picturesNow);
        break;
      }
      case CMenuNode::kToolbars:
        break;
    }
  }
}

namespace {

bool IsRecentFileItem(const wxMenuItem* item) {
  // Relies on the ten recent-file ids being consecutive, as FillRecentFiles also does when it adds
  // the index to the first.
  const int first = ToWxId(cmd::kFileMru1);
  return item && item->GetId() >= first && item->GetId() < first + 10;
}

// One separator at most between two items, none at the end.
void DropDoubleSeparators(wxMenu* menu) {
  // Goes from the end so that destroying an item leaves the positions still to be visited
  // unchanged. The count is read afresh each turn: in "A, sep, sep" the last goes first, then the
  // other has become last and goes too.
  for (size_t i = menu->GetMenuItemCount(); i-- > 0;) {
    wxMenuItem* item = menu->FindItemByPosition(i);
    if (!item->IsSeparator()) continue;
    const bool last = i + 1 == menu->GetMenuItemCount();
    const bool before = i > 0 && menu->FindItemByPosition(i - 1)->IsSeparator();
    if (last || before || i == 0) menu->Destroy(item);
  }
}

}  // namespace

// Can be repeated on the same menu, since it removes the old entries before inserting. "Save, sep,
// 1 a, sep, Exit" shrinks to "Save, sep, Exit"; a new list of two then goes in at positions 2 and
// 3, and a separator at 4 divides it from Exit.
void FillRecentFiles(wxMenu* menu, const wxFileHistory& recentFiles) {
  for (size_t i = menu->GetMenuItemCount(); i-- > 0;)
    if (IsRecentFileItem(menu->FindItemByPosition(i))) menu->Destroy(menu->FindItemByPosition(i));
  // Removing the entries brings the separators around them together; without this they would pile
  // up with each refill.
  DropDoubleSeparators(menu);
  // Above Exit (the last item, when the menu has it), behind a separator of their own.
  size_t at = menu->GetMenuItemCount();
  const int exit = ToWxId(cmd::kAppExit);
  if (at > 0 && menu->FindItemByPosition(at - 1)->GetId() == exit) --at;
  const size_t count = std::min<size_t>(recentFiles.GetCount(), 10);
  if (count == 0) return;
  if (at > 0 && !menu->FindItemByPosition(at - 1)->IsSeparator()) menu->InsertSeparator(at++);
  for (size_t i = 0; i < count; ++i) {
    const wxString path = recentFiles.GetHistoryFile(i);
    wxString name = path.AfterLast('/');
    // A single ampersand would be read as a mnemonic mark and vanish from the file name. The full
    // path goes in as the item's help text.
    name.Replace("&", "&&");
    menu->Insert(at++, ToWxId(cmd::kFileMru1) + int(i), wxString::Format("&%zu %s", i + 1, name),
                 path);
  }
  // Needed only when an item such as Exit follows; entries at the end of the menu get no separator
  // after them.
  if (at < menu->GetMenuItemCount()) menu->InsertSeparator(at);
}

// Without items the bar has only its titles, for FillMenuBar to complete later. Items made here
// carry the blank picture until GiveMenuPictures runs.
wxMenuBar* BuildMenuBar(wxFileHistory* recentFiles, bool withItems) {
  auto* bar = new wxMenuBar;
  for (const auto& def : MainMenuDef()) {
    auto* menu = new wxMenu;
    if (withItems) AppendMenuItems(menu, def.items, recentFiles, false);
    bar->Append(menu, wxString::FromUTF8(def.title));
  }
  return bar;
}

void FillMenuBar(wxMenuBar& bar, wxFileHistory* recentFiles) {
  const auto& defs = MainMenuDef();
  // Menus are matched with their definitions by position, so the bar must keep the order
  // BuildMenuBar gave it. A menu that already has items is skipped, which makes a second call
  // harmless.
  for (size_t i = 0; i < defs.size() && i < bar.GetMenuCount(); ++i)
    if (bar.GetMenu(i)->GetMenuItemCount() == 0)
      AppendMenuItems(bar.GetMenu(i), defs[i].items, recentFiles, false);
}

void GiveMenuPictures(wxMenu& menu, wxWindow& window) {
  for (wxMenuItem* item : menu.GetMenuItems()) {
    if (wxMenu* sub = item->GetSubMenu()) {
      GiveMenuPictures(*sub, window);
      continue;
    }
    if (!item->GetBitmapBundle().IsSameAs(PendingMenuPicture())) continue;
    item->SetBitmap(CommandBitmapWhenShown(FromWxId(item->GetId()), kMenuPictureSize));
#ifdef __WXGTK__
    // The toolkit's item took its picture when it was made: it is told of the new one.
    item->SetupBitmaps(&window);
#endif
  }
}

// The caller owns the menu. No file history is passed, so a recent-files node adds nothing here.
wxMenu* BuildContextMenu(int position) {
  auto* menu = new wxMenu;
  AppendMenuItems(menu, ContextMenuDef(position), nullptr);
  return menu;
}

// Returns the first binding that matches, or 0 for none. Ctrl, Shift and Alt must match exactly,
// while other modifier bits are ignored: Ctrl+Shift+S does not find a command bound to Ctrl+S.
int FindKeyCommand(int keyCode, int modifiers) {
  const int mask = wxACCEL_CTRL | wxACCEL_SHIFT | wxACCEL_ALT;
  for (const auto& b : KeyBindings()) {
    int flags = 0, key = 0;
    if (ParseKeys(b.keys, flags, key) && key == keyCode && (flags & mask) == (modifiers & mask))
      return b.id;
  }
  return 0;
}

bool IsEditBoxWindow(const wxWindow* window) {
  if (!window) return false;
  // Tested before the general case because a combo box is a text entry as well, even when it is
  // read-only and nothing can be typed in it.
  if (const auto* combo = dynamic_cast<const wxComboBox*>(window))
    return !combo->HasFlag(wxCB_READONLY);
  return dynamic_cast<const wxTextEntry*>(window) != nullptr;
}

namespace {
// Asks the focused window, then its parents, and stops after the top-level window, so a dialog's
// keys are never offered to the frame behind it.
const IKeyOwner* KeyOwnerOf(const wxWindow* focus, int keyCode, int modifiers) {
  for (const wxWindow* w = focus; w; w = w->GetParent()) {
    if (const auto* owner = dynamic_cast<const IKeyOwner*>(w);
        owner && owner->OwnsKey(keyCode, modifiers))
      return owner;
    if (w->IsTopLevel()) break;
  }
  return nullptr;
}
}  // namespace

// Tab, Enter and Escape go to the frame wherever the focus is. Any other key, with or without
// modifiers, stays with an edit box or with a window that claims it.
bool FrameTakesKey(int keyCode, const wxWindow* focus, int modifiers) {
  if (keyCode == WXK_TAB || keyCode == WXK_RETURN || keyCode == WXK_NUMPAD_ENTER ||
      keyCode == WXK_ESCAPE)
    return true;
  return !IsEditBoxWindow(focus) && !KeyOwnerOf(focus, keyCode, modifiers);
}

namespace {
std::function<void()>& KeyBindingsListener() {
  static std::function<void()> listener;
  return listener;
}
}  // namespace

// There is one slot: a new listener replaces the former, and an empty function switches the notice
// off.
void SetKeyBindingsListener(std::function<void()> listener) {
  KeyBindingsListener() = std::move(listener);
}

// SetCommandKeys, ResetKeyBindings and LoadKeyBindings do not call this themselves, so their
// callers decide when the listener hears of a change.
void NotifyKeyBindingsChanged() {
  if (KeyBindingsListener()) KeyBindingsListener()();
}

namespace {

constexpr const char* kAccelSection = "Accel";

// The section's key in the registry, for what the profile functions do not do.
std::string AccelSectionKey() {
  return std::string(platform::registry::kProfileKey) + "\\" + kAccelSection;
}

// The bindings in force, starting as the defaults. Changes assign a whole new list, so iterators
// and element references from KeyBindings must not be kept across one.
std::vector<CKeyBinding>& Bindings() {
  static std::vector<CKeyBinding> bindings = DefaultKeyBindings();
  return bindings;
}

// Only a command with an id of its own can have keys; an entry that spans several ids or is
// update-only is refused.
bool IsSingleCommand(int id) {
  const CCommandEntry* e = FindCommand(id);
  return e && e->id == id && e->idLast == id && e->owner != CmdOwner::kUpdateOnly;
}

// Keys compare by what they press, not by how they are spelled.
std::optional<std::pair<int, int>> ChordOf(const std::string& keys) {
  int flags = 0, key = 0;
  if (!ParseKeys(keys, flags, key)) return std::nullopt;
  return std::pair{flags, key};
}

}  // namespace

const std::vector<CKeyBinding>& KeyBindings() { return Bindings(); }

std::string KeysOf(int id) {
  for (const auto& b : Bindings())
    if (b.id == id) return b.keys;
  return {};
}

// Custom keys win over defaults, and an empty text takes a command's keys away. With defaults
// Ctrl+S for 1 and Ctrl+D for 2, a custom Ctrl+S for 2 leaves just that binding: 1 loses its key
// to the claim, and 2 gives up Ctrl+D.
std::vector<CKeyBinding> MergeKeyBindings(const std::vector<CKeyBinding>& defaults,
                                          const std::map<int, std::string>& custom) {
  std::map<int, std::string> accepted;
  std::set<std::pair<int, int>> claimed;
  for (const auto& [id, keys] : custom) {
    if (!IsSingleCommand(id)) continue;
    if (keys.empty()) {
      accepted[id] = keys;
      continue;
    }
    const auto chord = ChordOf(keys);
    // When two commands ask for the same chord the lower id gets it, as the map is in id order.
    // The loser, like one with unreadable keys, is treated as not customised and keeps its default
    // if that is still free.
    if (chord && claimed.insert(*chord).second) accepted[id] = keys;
  }
  std::vector<CKeyBinding> out;
  for (const auto& b : defaults) {
    if (accepted.count(b.id)) continue;
    const auto chord = ChordOf(b.keys);
    if (chord && claimed.count(*chord)) continue;
    out.push_back(b);
  }
  for (const auto& [id, keys] : accepted)
    if (!keys.empty()) out.push_back({keys, id});
  return out;
}

// Works out the user's changes by comparing the bindings with the defaults, rather than keeping a
// record of them. Where a command has several keys, only its first is compared.
std::map<int, std::string> CustomKeys() {
  std::map<int, std::string> custom;
  std::map<int, std::string> now, defaults;
  for (const auto& b : Bindings()) now.emplace(b.id, b.keys);
  for (const auto& b : DefaultKeyBindings()) defaults.emplace(b.id, b.keys);
  for (const auto& [id, keys] : now)
    if (auto it = defaults.find(id); it == defaults.end() || it->second != keys) custom[id] = keys;
  // A default command left without any key is recorded as empty, including one whose key another
  // command took over.
  for (const auto& [id, keys] : defaults)
    if (!now.count(id)) custom[id] = "";
  return custom;
}

// Empty keys remove the shortcut. On false, for a command that can't have keys or for unreadable
// text, nothing has changed.
bool SetCommandKeys(int id, const std::string& keys) {
  if (!IsSingleCommand(id)) return false;
  const auto chord = ChordOf(keys);
  if (!keys.empty() && !chord) return false;
  std::map<int, std::string> custom = CustomKeys();
  // The key leaves whichever command the user gave it to before.
  for (auto& [other, otherKeys] : custom)
    if (chord && !otherKeys.empty() && ChordOf(otherKeys) == chord) otherKeys.clear();
  custom[id] = keys;
  Bindings() = MergeKeyBindings(DefaultKeyBindings(), custom);
  return true;
}

// Changes memory only; the stored section stays until SaveKeyBindings.
void ResetKeyBindings() { Bindings() = DefaultKeyBindings(); }

void LoadKeyBindings() {
  // A value that is not text reads as the marker, which no key text equals.
  const std::string missing = "\n";
  std::map<int, std::string> custom;
  // Only the commands the section names are read: asking the store for each of the table's
  // commands was a lookup of the section per command, at every start.
  const std::vector<std::string> names =
      platform::registry::ValueNames(platform::registry::CurrentUser, AccelSectionKey());
  const std::set<std::string> named(names.begin(), names.end());
  for (const auto& e : CommandTable()) {
    if (!IsSingleCommand(e.id)) continue;
    const std::string entry = std::to_string(e.id);
    if (!named.count(entry)) continue;
    const std::string keys = platform::profile::GetString(kAccelSection, entry, missing);
    // An empty stored text is kept, since it means that the user removed the key; only the marker
    // is skipped.
    if (keys != missing) custom[e.id] = keys;
  }
  // Stored keys go through the same merge as new ones, so duplicates or unreadable text in the
  // section can't put one chord on two customised commands.
  Bindings() = MergeKeyBindings(DefaultKeyBindings(), custom);
}

bool SaveKeyBindings() {
  // Commands set back to their defaults leave the section with the rest.
  platform::registry::DeleteKey(platform::registry::CurrentUser, AccelSectionKey());
  bool saved = true;
  // The write stands before the "&& saved", so one failure does not stop the remaining keys from
  // being written, yet the result stays false.
  for (const auto& [id, keys] : CustomKeys())
    saved = platform::profile::WriteString(kAccelSection, std::to_string(id), keys) && saved;
  return saved;
}

// Uses the command's first binding, the same one KeysOf puts in the menu label. The entry is
// filled only on true and carries the id as passed in, not a toolkit id.
bool CAcceleratorLookup::FindCommandAccelerator(int commandId, wxAcceleratorEntry& entry) {
  for (const auto& b : KeyBindings()) {
    if (b.id != commandId) continue;
    int flags = 0, key = 0;
    if (!ParseKeys(b.keys, flags, key)) return false;
    entry.Set(flags, key, commandId);
    return true;
  }
  return false;
}

// Reads the modifiers held at the moment of the call, so it suits a key event being handled now;
// the overload below takes them from the caller instead.
bool CAcceleratorLookup::MatchesKeyState(int keyCode, const wxAcceleratorEntry& entry) {
  int modifiers = 0;
  if (wxGetKeyState(WXK_CONTROL)) modifiers |= wxACCEL_CTRL;
  if (wxGetKeyState(WXK_SHIFT)) modifiers |= wxACCEL_SHIFT;
  if (wxGetKeyState(WXK_ALT)) modifiers |= wxACCEL_ALT;
  return MatchesKeyState(keyCode, modifiers, entry);
}

bool CAcceleratorLookup::MatchesKeyState(int keyCode, int modifiers,
                                         const wxAcceleratorEntry& entry) {
  const int mask = wxACCEL_CTRL | wxACCEL_SHIFT | wxACCEL_ALT;
  return keyCode == entry.GetKeyCode() && (modifiers & mask) == (entry.GetFlags() & mask);
}

