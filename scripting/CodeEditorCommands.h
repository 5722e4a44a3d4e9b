#pragma once
// The code editor's commands in one table: each designer command id, the editor command whose
// first hot key its menu item shows, and the commands the editor registers under a name (they
// can be bound to hot keys). Menus, the context menu, hot keys and the preferences file all
// name commands through this table.
#include <cstdint>
#include <string>
#include <vector>

namespace codecmd {
// Editor commands (the numbers the hot-key table and macros store).
enum : int {
  kUndo = 129,
  kSelectAll = 137,
  kRedo = 139,
  kPaste = 140,
  kLineCut = 125,
  kLineDelete = 147,
  kReplace = 169,
  kFindSelected = 176,
  kFind = 178,
  kToggleWhiteSpace = 185,
  kDelete = 195,
  kCut = 197,
  kCopy = 198,
  kToggleBookmark = 204,
  kPrevBookmark = 205,
  kNextBookmark = 206,
  kClearBookmarks = 207,
  kFirstBookmark = 208,
  kLastBookmark = 209,
  kGoToEnd = 212,
  kRecordMacro = 213,
  kPlayMacro1 = 214,
  kPlayMacro10 = 223,
  kProperties = 224,
  kTip = 243,
  kEditAction = 1001,
  kSyntaxCheck = 1002,
  kToggleDoubleClick = 1003,
  kImportRegistry = 1004,
  kImportRegFile = 1005,
  kImportScript = 1006,
  kExportScript = 1007,
  kPrint = 1008,
  kInsertVariable = 1009,
  kInsertFilePath = 1010,
  kInsertFolderPath = 1011,
  kActionWizard = 1012,
  kInsertReference = 1013,
  kInsertObjectReference = 1014,
  kInsertPageReference = 1015,
  kInsertMenuHandler = 1016,
};
}  // namespace codecmd

// Designer command ids of the editor's menus.
namespace edcmd {
enum : int {
  kCut = 33163,
  kCopy = 33164,
  kPaste = 33165,
  kDelete = 33274,
  kSelectAll = 33108,
  kUndo = 33171,
  kRedo = 33172,
  kFind = 33166,
  kReplace = 33167,
  kToggleWhiteSpace = 33168,
  kLineCut = 33169,
  kLineDelete = 33170,
  kProperties = 33197,
  kToggleBookmark = 32989,
  kClearBookmarks = 32992,
  kPrevBookmark = 32990,
  kNextBookmark = 32991,
  kFirstBookmark = 32993,
  kLastBookmark = 32994,
  kRecordMacro = 32995,
  kPlayMacro1 = 32996,
  kPlayMacro10 = 33005,
  kEditAction = 33200,
  kSyntaxCheck = 33272,
  kToggleDoubleClick = 33239,
  kImportRegistry = 33080,
  kImportRegFile = 33273,
  kImportScript = 33193,
  kExportScript = 33194,
  kPrint = 33195,
  kInsertVariable = 32834,
  kInsertFilePath = 33240,
  kInsertFolderPath = 33241,
  kActionWizard = 33218,
  kInsertReference = 32885,
  kInsertObjectReference = 33285,
  kInsertPageReference = 33286,
  kInsertMenuHandler = 33291,
  kGlobalFunctions = 33196,
  kCodeTemplateFirst = 1800,
  kCodeTemplateLast = 2300,
};
}  // namespace edcmd

struct CCodeEditorCommand {
  int id;               // designer command id
  int editorCommand;    // the editor command it runs; its first hot key is shown in menus
  const char* caption;  // menu text
  const char* name;     // registered name (commands 1001 to 1016 only), else null
  const char* description;
  bool showsHotKey;  // false: the menu item shows no hot key
};

const std::vector<CCodeEditorCommand>& CodeEditorCommands();
const CCodeEditorCommand* FindCodeEditorCommand(int id);
// The designer command that an editor command stands for; 0 for none.
int DesignerCommandOf(int editorCommand);

// Modifier bits of a hot key.
enum : uint8_t { HK_SHIFT = 1, HK_CTRL = 2, HK_ALT = 4 };

// A hot key: a key (Windows virtual-key code) with modifiers, optionally followed by a second
// one (a chord).
struct CHotKey {
  uint8_t mod1 = 0;
  int32_t key1 = 0;
  uint8_t mod2 = 0;
  int32_t key2 = 0;
  bool operator==(const CHotKey&) const = default;
};

// The hot keys of the editor commands. Serialized as the "HOTKEYS" buffer of the preferences:
// records of command, then the four hot-key fields, each a little-endian 32-bit value.
class CHotKeyTable {
 public:
  struct Entry {
    int command;
    CHotKey key;
  };

  // The editor's built-in hot keys (what "reset" gives).
  void ResetDefaults();
  // The designer's own defaults on top of the built-in ones.
  void InstallDesignerDefaults();
  void Register(int command, const CHotKey& key);
  // Removes the binding of that key, whatever command holds it.
  void Unregister(const CHotKey& key);
  void UnregisterFirstOf(int command);
  // The command bound to a key (no chord), or 0.
  int Find(const CHotKey& key) const;
  // Whether a key starts a chord.
  bool StartsChord(uint8_t mod, int32_t key) const;
  std::vector<CHotKey> KeysOf(int command) const;
  const std::vector<Entry>& Entries() const { return m_entries; }

  std::string Serialize() const;
  // False, and the table unchanged, for a buffer that is not a whole number of records.
  bool Deserialize(const std::string& bytes);

 private:
  std::vector<Entry> m_entries;
};

// "Ctrl+Shift+F": the names of Ctrl, Shift and Alt as set, each with "+", then the key's name.
std::string HotKeyText(const CHotKey& key);
// The name of a virtual key ("F12", "Page Up", "A"); empty when it has none.
std::string KeyName(int32_t virtualKey);
// The text shown beside a designer command in menus: the first hot key of its editor command,
// or empty.
std::string CommandHotKeyText(const CHotKeyTable& table, int designerCommand);
// A wx key code (letters upper-case) as a Windows virtual-key code; 0 when it has none.
int32_t VirtualKeyFromWx(int wxKeyCode);
