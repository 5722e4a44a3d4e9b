/*
 * Joins menu commands, editor commands and keys. A fixed table pairs designer menu ids with the
 * editor command numbers they run, and the hot-key table binds keys to those same numbers, so a
 * menu item finds its key text by going from id to editor command to that command's first key. The
 * order of bindings matters, because the first entry of a command is the one menus show. Keys are
 * held as Windows virtual-key codes, so wx key codes must be translated before a lookup. The
 * bindings can be packed into a byte string for the preferences and read back.
 */
#include "scripting/CodeEditorCommands.h"

#include <wx/defs.h>

#include <algorithm>
#include <cstring>

using namespace codecmd;

// The table is built on the first call and lives until the program ends, so a pointer to one of
// its rows stays valid.
const std::vector<CCodeEditorCommand>& CodeEditorCommands() {
  // The macro rows run in step: id 32996 + n runs editor command 214 + n, so 33005 runs 223, which
  // is kPlayMacro10. Global Functions has editor command 0, so no hot key can stand for it.
  static const std::vector<CCodeEditorCommand> table = {
      {edcmd::kCut, kCut, "Cu&t", nullptr, nullptr, true},
      {edcmd::kCopy, kCopy, "&Copy", nullptr, nullptr, true},
      {edcmd::kPaste, kPaste, "&Paste", nullptr, nullptr, true},
      {edcmd::kDelete, kDelete, "&Delete", nullptr, nullptr, true},
      {edcmd::kSelectAll, kSelectAll, "Select &All", nullptr, nullptr, true},
      {edcmd::kUndo, kUndo, "&Undo", nullptr, nullptr, true},
      {edcmd::kRedo, kRedo, "&Redo", nullptr, nullptr, true},
      {edcmd::kFind, kFind, "&Find...", nullptr, nullptr, true},
      {edcmd::kReplace, kReplace, "R&eplace...", nullptr, nullptr, true},
      {edcmd::kToggleWhiteSpace, kToggleWhiteSpace, "Show &White Space", nullptr, nullptr, true},
      {edcmd::kLineCut, kLineCut, "Cut &Line", nullptr, nullptr, false},
      {edcmd::kLineDelete, kLineDelete, "Delete Li&ne", nullptr, nullptr, false},
      {edcmd::kProperties, kProperties, "Editor &Properties...", nullptr, nullptr, true},
      {edcmd::kToggleBookmark, kToggleBookmark, "&Toggle Bookmark", nullptr, nullptr, true},
      {edcmd::kClearBookmarks, kClearBookmarks, "&Clear All Bookmarks", nullptr, nullptr, true},
      {edcmd::kPrevBookmark, kPrevBookmark, "&Previous Bookmark", nullptr, nullptr, true},
      {edcmd::kNextBookmark, kNextBookmark, "&Next Bookmark", nullptr, nullptr, true},
      {edcmd::kFirstBookmark, kFirstBookmark, "&First Bookmark", nullptr, nullptr, true},
      {edcmd::kLastBookmark, kLastBookmark, "&Last Bookmark", nullptr, nullptr, true},
      {edcmd::kRecordMacro, kRecordMacro, "&Record Macro", nullptr, nullptr, true},
      {32996, 214, "Play Macro &1", nullptr, nullptr, true},
      {32997, 215, "Play Macro &2", nullptr, nullptr, true},
      {32998, 216, "Play Macro &3", nullptr, nullptr, true},
      {32999, 217, "Play Macro &4", nullptr, nullptr, true},
      {33000, 218, "Play Macro &5", nullptr, nullptr, true},
      {33001, 219, "Play Macro &6", nullptr, nullptr, true},
      {33002, 220, "Play Macro &7", nullptr, nullptr, true},
      {33003, 221, "Play Macro &8", nullptr, nullptr, true},
      {33004, 222, "Play Macro &9", nullptr, nullptr, true},
      {33005, 223, "Play Macro 1&0", nullptr, nullptr, true},
      {edcmd::kEditAction, kEditAction, "&Edit Action...", "Edit Action",
       "Edit the currently selected action", true},
      {edcmd::kSyntaxCheck, kSyntaxCheck, "&Syntax Check", "Syntax Check",
       "Perform a syntax check on the script", true},
      {edcmd::kToggleDoubleClick, kToggleDoubleClick, "&Double-click Edits Action",
       "Toggle Double-click Edit",
       "Toggle whether double-clicking an action opens the action editor", false},
      {edcmd::kImportRegistry, kImportRegistry, "Import Re&gistry Values...",
       "Import Registry Values", "Import Registry values to actions", true},
      {edcmd::kImportRegFile, kImportRegFile, "Import .RE&G File...", "Import .REG File",
       "Import a .REG file to actions", true},
      {edcmd::kImportScript, kImportScript, "&Import Script...", "Import Script",
       "Import script from a file", true},
      {edcmd::kExportScript, kExportScript, "E&xport Script...", "Export Script",
       "Export script to a file", true},
      {edcmd::kPrint, kPrint, "&Print...", "Print", "Print the script", true},
      {edcmd::kInsertVariable, kInsertVariable, "Insert &Variable...", nullptr, nullptr, true},
      {edcmd::kInsertFilePath, kInsertFilePath, "Insert File &Path...", nullptr, nullptr, true},
      {edcmd::kInsertFolderPath, kInsertFolderPath, "Insert F&older Path...", nullptr, nullptr,
       true},
      {edcmd::kActionWizard, kActionWizard, "Action &Wizard...", "Action Wizard",
       "Insert a new action using the Action Wizard", true},
      {edcmd::kInsertReference, kInsertReference, "&File Reference...", "Insert Reference",
       "Insert a file reference from the files in your project", true},
      {edcmd::kInsertObjectReference, kInsertObjectReference, "&Object Reference...",
       "Insert Object Reference", "Insert an object reference into the script", true},
      {edcmd::kInsertPageReference, kInsertPageReference, "P&age Reference...",
       "Insert Page Reference", "Insert a page reference into the script", true},
      {edcmd::kInsertMenuHandler, kInsertMenuHandler, "&Menu Handler...", "Insert Menu Handler",
       "Insert a menu bar command handler into the script", true},
      {edcmd::kGlobalFunctions, 0, "&Global Functions...", nullptr, nullptr, false},
  };
  return table;
}

// Scans the table by designer id. The result points into the static table and is not the caller's
// to free; null means the id is not an editor command.
const CCodeEditorCommand* FindCodeEditorCommand(int id) {
  for (const auto& c : CodeEditorCommands())
    if (c.id == id) return &c;
  return nullptr;
}

// The reverse lookup. The test for 0 is needed because the Global Functions row holds 0: without
// it, asking for "no command" would answer 33196.
int DesignerCommandOf(int editorCommand) {
  for (const auto& c : CodeEditorCommands())
    if (c.editorCommand == editorCommand && editorCommand != 0) return c.id;
  return 0;
}

// ---------------------------------------------------------------------------------------------

namespace {
// Function keys follow each other from 112, so VK_F1 + 1 is F2 and VK_F1 + 11 is F12.
constexpr int32_t VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_ESCAPE = 27, VK_SPACE = 32,
                  VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38,
                  VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46, VK_F1 = 112;

// A single keystroke: a second key of 0 means that no chord follows.
CHotKey Key(uint8_t mod, int32_t key) { return CHotKey{mod, key, 0, 0}; }
}  // namespace

// Where a command has two keys, the order of the rows decides which one menus show: after a reset
// Undo shows Ctrl+Z, not Alt+Back.
void CHotKeyTable::ResetDefaults() {
  m_entries.clear();
  const struct {
    int command;
    uint8_t mod;
    int32_t key;
  } builtIn[] = {
      // The designer moves the first key of cut, copy, paste and redo to its own choice, so the
      // Ctrl letters come second here.
      {kUndo, HK_CTRL, 'Z'},
      {kUndo, HK_ALT, VK_BACK},
      {kRedo, HK_CTRL | HK_SHIFT, 'Z'},
      {kRedo, HK_CTRL, 'Y'},
      {kCut, HK_SHIFT, VK_DELETE},
      {kCut, HK_CTRL, 'X'},
      {kCopy, HK_CTRL, VK_INSERT},
      {kCopy, HK_CTRL, 'C'},
      {kPaste, HK_SHIFT, VK_INSERT},
      {kPaste, HK_CTRL, 'V'},
      {kSelectAll, HK_CTRL, 'A'},
      {kDelete, 0, VK_DELETE},
      {kFind, HK_CTRL, 'F'},
      {kReplace, HK_CTRL, 'H'},
      {kLineCut, HK_CTRL, 'L'},
      {kLineDelete, HK_CTRL | HK_SHIFT, 'L'},
      {kToggleWhiteSpace, HK_CTRL | HK_ALT, 'T'},
      {kToggleBookmark, HK_CTRL, VK_F1 + 1},
      {kNextBookmark, 0, VK_F1 + 1},
      {kPrevBookmark, HK_SHIFT, VK_F1 + 1},
      {kClearBookmarks, HK_CTRL | HK_SHIFT, VK_F1 + 1},
      {kRecordMacro, HK_CTRL | HK_SHIFT, 'R'},
      {kPlayMacro1, HK_CTRL | HK_SHIFT, 'P'},
      {kProperties, HK_ALT, VK_RETURN},
  };
  // Appended directly, without Register's check for a key already taken, so the list above must
  // not name a key twice: Find would answer the first row and the second would have no effect.
  for (const auto& b : builtIn) m_entries.push_back({b.command, Key(b.mod, b.key)});
}

// Starts from the built-in keys, because the steps below remove and replace entries that must
// already be there.
void CHotKeyTable::InstallDesignerDefaults() {
  ResetDefaults();
  UnregisterFirstOf(kSelectAll);
  Unregister(Key(HK_CTRL, 'A'));
  Register(kSelectAll, Key(HK_CTRL, 'A'));
  Register(kUndo, Key(HK_CTRL, 'Z'));
  Register(kTip, Key(HK_CTRL | HK_SHIFT, VK_SPACE));
  Register(kFindSelected, Key(HK_CTRL | HK_SHIFT, 'F'));
  Register(kEditAction, Key(HK_CTRL, 'E'));
  Register(kActionWizard, Key(HK_CTRL, 'W'));
  Register(kInsertPageReference, Key(HK_CTRL, 'B'));
  Register(kInsertObjectReference, Key(HK_CTRL, 'I'));
  Register(kInsertMenuHandler, Key(HK_CTRL, 'M'));
  Register(kInsertReference, Key(HK_CTRL, 'K'));
  const std::pair<int, int32_t> clip[] = {{kCut, 'X'}, {kCopy, 'C'}, {kPaste, 'V'}, {kRedo, 'Y'}};
  // Cut comes in with Shift+Del and Ctrl+X. Dropping the first leaves Ctrl+X, which Register takes
  // out and appends again, so Ctrl+X ends as its one key. Copy, paste and redo go the same way.
  for (auto [command, key] : clip) {
    UnregisterFirstOf(command);
    Register(command, Key(HK_CTRL, key));
  }
  Register(kSyntaxCheck, Key(0, VK_F1 + 11));
  Register(kImportScript, Key(HK_CTRL, 'O'));
  Register(kExportScript, Key(HK_CTRL, 'S'));
  Register(kPrint, Key(HK_CTRL, 'P'));
  UnregisterFirstOf(kReplace);
  Register(kReplace, Key(HK_CTRL, 'H'));
}

// Adds the key after the command's other keys, so it becomes the one shown in menus only when the
// command has no earlier key. Registering a key again moves it to the end of the table.
void CHotKeyTable::Register(int command, const CHotKey& key) {
  // One key runs one command: a new binding takes the key from whoever had it.
  Unregister(key);
  m_entries.push_back({command, key});
}

// Compares both strokes with their modifiers, so removing Ctrl+K leaves a chord that begins with
// Ctrl+K in place.
void CHotKeyTable::Unregister(const CHotKey& key) {
  std::erase_if(m_entries, [&](const Entry& e) { return e.key == key; });
}

// Takes away the key that menus show; the command's next key, if it has one, moves into its place.
// Nothing happens for a command without keys.
void CHotKeyTable::UnregisterFirstOf(int command) {
  const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [&](const Entry& e) { return e.command == command; });
  if (it != m_entries.end()) m_entries.erase(it);
}

// Both strokes must match, so a chord is found when the caller fills in all four fields, and a
// single key does not match the start of a chord. 0 stands for an unbound key.
int CHotKeyTable::Find(const CHotKey& key) const {
  for (const Entry& e : m_entries)
    if (e.key == key) return e.command;
  return 0;
}

// A second key other than 0 is what marks a chord. The editor asks this before Find, so a key that
// starts a chord hides a single-key binding of the same key.
bool CHotKeyTable::StartsChord(uint8_t mod, int32_t key) const {
  for (const Entry& e : m_entries)
    if (e.key.mod1 == mod && e.key.key1 == key && e.key.key2 != 0) return true;
  return false;
}

// In table order, so the front element is the key that menus show.
std::vector<CHotKey> CHotKeyTable::KeysOf(int command) const {
  std::vector<CHotKey> keys;
  for (const Entry& e : m_entries)
    if (e.command == command) keys.push_back(e.key);
  return keys;
}

std::string CHotKeyTable::Serialize() const {
  std::string out;
  // Shifting writes the low byte first whatever the machine's own byte order: command 137 becomes
  // the bytes 89 00 00 00.
  auto put = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  for (const Entry& e : m_entries) {
    put(static_cast<uint32_t>(e.command));
    put(e.key.mod1);
    put(static_cast<uint32_t>(e.key.key1));
    put(e.key.mod2);
    put(static_cast<uint32_t>(e.key.key2));
  }
  return out;
}

// Reads into a list of its own and swaps it in only when the last record has passed, so a refused
// buffer changes nothing. An empty buffer is accepted and empties the table.
bool CHotKeyTable::Deserialize(const std::string& bytes) {
  // Five fields of four bytes each, in the order Serialize writes them.
  constexpr size_t kRecord = 20;
  if (bytes.size() % kRecord != 0) return false;
  auto get = [&](size_t at) {
    uint32_t v = 0;
    // The step through unsigned char keeps a byte of 0x80 or more from being sign-extended, which
    // would set the higher bits of the value as well.
    for (int i = 0; i < 4; ++i)
      v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return v;
  };
  std::vector<Entry> entries;
  for (size_t at = 0; at < bytes.size(); at += kRecord) {
    Entry e;
    e.command = static_cast<int>(get(at));
    // Only the three modifier bits are kept: Shift 1, Ctrl 2 and Alt 4.
    e.key.mod1 = static_cast<uint8_t>(get(at + 4) & 7);
    e.key.key1 = static_cast<int32_t>(get(at + 8));
    e.key.mod2 = static_cast<uint8_t>(get(at + 12) & 7);
    e.key.key2 = static_cast<int32_t>(get(at + 16));
    // The first key must be 1 to 255. The second may also be 0, which means no chord. One record
    // out of range refuses the whole buffer.
    if (e.key.key1 <= 0 || e.key.key1 > 255 || e.key.key2 < 0 || e.key.key2 > 255) return false;
    entries.push_back(e);
  }
  m_entries = std::move(entries);
  return true;
}

// Digits and capital letters have virtual-key codes equal to their ASCII codes. A small letter
// must not be passed in: 'a' is 97, which is the code of "Num 1".
std::string KeyName(int32_t vk) {
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
    return std::string(1, static_cast<char>(vk));
  if (vk >= 96 && vk <= 105) return "Num " + std::to_string(vk - 96);
  // 112 gives "F1" and 123 gives "F12".
  if (vk >= 112 && vk <= 123) return "F" + std::to_string(vk - 111);
  static const struct {
    int32_t vk;
    const char* name;
  } names[] = {
      {1, "Left Button"},  {2, "Right Button"}, {3, "Ctrl+Break"},    {4, "Middle Button"},
      {8, "Back"},         {9, "Tab"},          {12, "Clear"},        {13, "Enter"},
      {16, "Shift"},       {17, "Ctrl"},        {18, "Alt"},          {19, "Pause"},
      {20, "Caps Lock"},   {27, "Esc"},         {32, "Space"},        {33, "Page Up"},
      {34, "Page Down"},   {35, "End"},         {36, "Home"},         {37, "Left Arrow"},
      {38, "Up Arrow"},    {39, "Right Arrow"}, {40, "Down Arrow"},   {41, "Select"},
      {42, "Print"},       {43, "Execute"},     {44, "Snapshot"},     {45, "Ins"},
      {46, "Del"},         {47, "Help"},        {91, "Left Windows"}, {92, "Right Windows"},
      {93, "Application"}, {106, "Num *"},      {107, "Num +"},       {108, "Separator"},
      {109, "Num -"},      {110, "Num ."},      {111, "Num /"},       {144, "Num Lock"},
      {145, "Scrl Lock"},  {246, "Attn"},       {247, "Crsel"},       {248, "Exsel"},
      {249, "Ereof"},      {250, "Play"},       {251, "Zoom"},        {252, "No Name"},
      {253, "Pa1"},        {254, "Oem Clear"},
  };
  for (const auto& n : names)
    if (n.vk == vk) return n.name;
  return {};
}

// Builds each stroke on its own and joins a chord with a comma, as in "Ctrl+K, Ctrl+C". A key
// without a name leaves just its modifiers, such as "Ctrl+".
std::string HotKeyText(const CHotKey& key) {
  auto one = [](uint8_t mod, int32_t vk) {
    std::string text;
    if (mod & HK_CTRL) text += "Ctrl+";
    if (mod & HK_SHIFT) text += "Shift+";
    if (mod & HK_ALT) text += "Alt+";
    return text + KeyName(vk);
  };
  std::string text = one(key.mod1, key.key1);
  if (key.key2) text += ", " + one(key.mod2, key.key2);
  return text;
}

// Cut, for example, goes from id 33163 to editor command 197 and, with the designer's defaults, to
// "Ctrl+X". The text is empty for an unknown id, a row that shows no key, a row with editor
// command 0, or a command without keys.
std::string CommandHotKeyText(const CHotKeyTable& table, int designerCommand) {
  const CCodeEditorCommand* c = FindCodeEditorCommand(designerCommand);
  if (!c || !c->showsHotKey || !c->editorCommand) return {};
  const auto keys = table.KeysOf(c->editorCommand);
  return keys.empty() ? std::string() : HotKeyText(keys.front());
}

// Answers 0 for punctuation and for the modifier keys themselves, which the editor's key handler
// takes as a key to pass on to the control.
int32_t VirtualKeyFromWx(int code) {
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return code;
  // Small letters are folded to capitals, since virtual-key codes know only those: 'c' (99)
  // becomes 67.
  if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
  if (code >= WXK_F1 && code <= WXK_F12) return VK_F1 + (code - WXK_F1);
  // Keypad digits have codes of their own, 96 to 105, so a hot key on the digit row does not fire
  // from the keypad.
  if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9) return 96 + (code - WXK_NUMPAD0);
  switch (code) {
    case WXK_BACK:
      return VK_BACK;
    case WXK_TAB:
      return VK_TAB;
    // Both Enter keys give one code, so a binding on Enter answers to either.
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      return VK_RETURN;
    case WXK_ESCAPE:
      return VK_ESCAPE;
    case WXK_SPACE:
      return VK_SPACE;
    case WXK_PAGEUP:
      return VK_PRIOR;
    case WXK_PAGEDOWN:
      return VK_NEXT;
    case WXK_END:
      return VK_END;
    case WXK_HOME:
      return VK_HOME;
    case WXK_LEFT:
      return VK_LEFT;
    case WXK_UP:
      return VK_UP;
    case WXK_RIGHT:
      return VK_RIGHT;
    case WXK_DOWN:
      return VK_DOWN;
    case WXK_INSERT:
      return VK_INSERT;
    case WXK_DELETE:
      return VK_DELETE;
    case WXK_MULTIPLY:
    case WXK_NUMPAD_MULTIPLY:
      return 106;
    case WXK_ADD:
    case WXK_NUMPAD_ADD:
      return 107;
    case WXK_SUBTRACT:
    case WXK_NUMPAD_SUBTRACT:
      return 109;
    case WXK_DECIMAL:
    case WXK_NUMPAD_DECIMAL:
      return 110;
    case WXK_DIVIDE:
    case WXK_NUMPAD_DIVIDE:
      return 111;
    default:
      return 0;
  }
}
