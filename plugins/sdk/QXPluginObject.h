#pragma once
// The plug-in SDK: what every object, action and transition plug-in library and both of its
// hosts (the designer and the runtime engine) agree on. Plug-ins are shared libraries with
// extern "C" exports; texts are UTF-8; every integer that crosses is 32 bits; device contexts
// and windows cross as opaque handles (a wxDC*, a wxWindow*).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class wxDC;
class wxWindow;
struct lua_State;

using QXBOOL = int32_t;

// The size that a newly inserted object gets (pixels).
struct PluginSize {
  int32_t cx = 0;
  int32_t cy = 0;
};

// A rectangle by value, edges in pixels (right and bottom exclusive).
struct PluginRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// One event of an object plug-in: a 1200-byte block that the caller allocates and the plug-in
// fills with two zero-terminated texts.
struct PluginEventInfo {
  static constexpr std::size_t kNameSize = 200;
  static constexpr std::size_t kArgsSize = 1000;
  static constexpr std::size_t kSize = kNameSize + kArgsSize;

  char name[kNameSize];  // such as "On PosChange"
  char args[kArgsSize];  // "number e_Key, table e_Modifiers"; empty without arguments

  // Plug-in side: zero-fills the record and copies both texts, cutting each to fit with its
  // zero. False when a text had to be cut.
  static bool Fill(char* record, const char* eventName, const char* luaArgs) {
    std::memset(record, 0, kSize);
    const bool nameFits = CopyCut(record, kNameSize, eventName);
    const bool argsFit = CopyCut(record + kNameSize, kArgsSize, luaArgs);
    return nameFits && argsFit;
  }
  // Host side: reads both texts, never past their fields, whatever the plug-in wrote.
  static void Read(const char* record, std::string& eventName, std::string& luaArgs) {
    eventName.assign(record, strnlen(record, kNameSize));
    luaArgs.assign(record + kNameSize, strnlen(record + kNameSize, kArgsSize));
  }

 private:
  static bool CopyCut(char* field, std::size_t size, const char* text) {
    const std::size_t len = text ? std::strlen(text) : 0;
    const std::size_t n = len < size ? len : size - 1;
    if (n) std::memcpy(field, text, n);
    field[n] = '\0';
    return n == len;
  }
};
static_assert(sizeof(PluginEventInfo) == PluginEventInfo::kSize);

// The one way in which a text leaves a plug-in: a caller-allocated buffer and the address of
// an int holding its size.
namespace PluginSizeProtocol {

// Largest text a host accepts from a plug-in; a plug-in asking for more gets "" instead of an
// allocation it chose.
inline constexpr int32_t kMaxTextSize = 16 * 1024 * 1024;

// Plug-in side. When the text with its zero does not fit (or there is no buffer), stores the
// text's length in *size and returns -1 without writing the buffer; otherwise zero-fills the
// whole buffer, copies the text and returns its length.
inline int32_t Return(const char* text, char* buf, int32_t* size) {
  if (!size) return -1;
  const std::size_t len = text ? std::strlen(text) : 0;
  const int32_t len32 =
      len > static_cast<std::size_t>(INT32_MAX - 1) ? INT32_MAX - 1 : static_cast<int32_t>(len);
  if (!buf || *size <= len32) {
    *size = len32;
    return -1;
  }
  std::memset(buf, 0, static_cast<std::size_t>(*size));
  if (len) std::memcpy(buf, text, len);
  return len32;
}
inline int32_t Return(const std::string& text, char* buf, int32_t* size) {
  return Return(text.c_str(), buf, size);
}

// Host side. `call(buf, &size)` is the export or operation; the first buffer holds `firstSize`
// bytes. On -1 the buffer is regrown once to the stored length plus one and the call is made
// exactly once more; a second -1, or a length that is negative or above kMaxTextSize, gives "".
// The text ends at its first zero, and at the latest at the last byte of the buffer the host
// allocated, whatever the plug-in wrote there or did to the size variable.
template <class Call>
std::string Query(int32_t firstSize, Call&& call) {
  if (firstSize < 1) firstSize = 1;
  std::vector<char> buf(static_cast<std::size_t>(firstSize), '\0');
  int32_t size = firstSize;
  if (call(buf.data(), &size) == -1) {
    if (size < 0 || size >= kMaxTextSize) return {};
    const int32_t retrySize = size + 1;
    buf.assign(static_cast<std::size_t>(retrySize), '\0');
    size = retrySize;
    if (call(buf.data(), &size) == -1) return {};
  }
  buf.back() = '\0';
  return std::string(buf.data());
}

}  // namespace PluginSizeProtocol

// Names of the exports (undecorated, extern "C").
namespace PluginExport {
inline constexpr char kGetPluginName[] = "qxPlg_GetPluginName";
inline constexpr char kGetPluginVersion[] = "qxPlg_GetPluginVersion";
inline constexpr char kGetAuthorInfo[] = "qxPlg_GetAuthorInfo";
inline constexpr char kGetPluginActionXml[] = "qxPlg_GetPluginActionXML";
inline constexpr char kShowHelpForPlugin[] = "qxPlg_ShowHelpForPlugin";
inline constexpr char kShowHelpForAction[] = "qxPlg_ShowHelpForAction";
inline constexpr char kGetDependencies[] = "qxPlg_GetDependencies";
inline constexpr char kObjectCreateObject[] = "qxPlg_Object_CreateObject";
inline constexpr char kObjectDeleteObject[] = "qxPlg_Object_DeleteObject";
inline constexpr char kObjectGetFonts[] = "qxPlg_Object_GetFonts";
inline constexpr char kObjectTranslateMessage[] = "qxPlg_Object_TranslateMessage";
inline constexpr char kGetQXPluginObjectVersion[] = "qxPlg_GetQXPluginObjectVersion";
inline constexpr char kGetLuaVersion[] = "qxPlg_GetLuaVersion";
inline constexpr char kTransitionGetSettings[] = "qxPlg_Transition_GetSettings";
inline constexpr char kTransitionDoPageTransition[] = "qxPlg_Transition_DoPageTransition";
}  // namespace PluginExport

class CQXPluginObject;

// Signatures of the exports, for the hosts' symbol lookups.
extern "C" {
using PluginTextFn = int32_t (*)(char* buf, int32_t* size);
using PluginShowHelpForPluginFn = uint8_t (*)(const char* pluginFolder, wxWindow* parent);
using PluginShowHelpForActionFn = uint8_t (*)(const char* actionName, const char* pluginFolder,
                                              wxWindow* parent);
using PluginCreateObjectFn = CQXPluginObject* (*)();
using PluginDeleteObjectFn = void (*)(CQXPluginObject* object);
using PluginGetFontsFn = int32_t (*)(CQXPluginObject* object, char* buf, int32_t* size);
using PluginTranslateMessageFn = uint8_t (*)(void* message);
using PluginGetObjectVersionFn = int32_t (*)();
using PluginGetLuaVersionFn = const char* (*)();
using PluginTransitionGetSettingsFn = int32_t (*)(const char* currentSettings, wxWindow* mainWindow,
                                                  char* buf, int32_t* size);
}

// Marks a plug-in's export: visible, undecorated.
#define KW_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// The object that an object plug-in creates for every design object of its kind. The virtual
// operations are declared in their contract order; a plug-in overrides them, never reorders.
class CQXPluginObject {
 public:
  static constexpr std::size_t kTypeNameSize = 100;
  static constexpr int32_t kInterfaceVersion = 1;

  CQXPluginObject() { std::memset(m_szTypeName, 0, sizeof m_szTypeName); }
  CQXPluginObject(const CQXPluginObject&) = delete;
  CQXPluginObject& operator=(const CQXPluginObject&) = delete;

  // Called only through the plug-in's own delete export, so that its heap frees the object.
  virtual ~CQXPluginObject() = default;
  virtual PluginSize GetDefaultSize() { return {100, 100}; }
  virtual QXBOOL HasWindow() { return 0; }
  // The object's focusable child window.
  virtual wxWindow* GetWindowHandle() { return nullptr; }
  virtual void DrawDesign(wxDC* dc, wxWindow* parent, PluginRect rect, QXBOOL visible,
                          QXBOOL enabled) {}
  virtual void DrawRuntime(wxDC* dc, wxWindow* parent, PluginRect rect, QXBOOL visible,
                           QXBOOL enabled) {}
  // The next drawing call creates the child windows again.
  virtual void DestroyWindow() {}
  // The object's whole state as one text, under PluginSizeProtocol.
  virtual int32_t GetProperties(char* buf, int32_t* size) {
    return PluginSizeProtocol::Return("", buf, size);
  }
  virtual void SetProperties(const char* text) {}
  // The plug-in's own modal settings dialog; 1 when the author confirmed.
  virtual QXBOOL ShowPropertiesDialog(const char* pluginFolder) { return 1; }
  // Fills a PluginEventInfo record for index 0 to count-1; 0 (record untouched) otherwise.
  virtual QXBOOL GetEventInfo(int32_t index, char* record) { return 0; }
  virtual int32_t GetEventCount() { return 0; }
  virtual int32_t RegisterLuaFunctions(lua_State* L) {
    m_pLuaState = L;
    return 0;
  }
  virtual QXBOOL QueryRuntimeFlagA() { return 1; }
  virtual QXBOOL QueryRuntimeFlagB() { return 1; }
  virtual QXBOOL QueryRuntimeFlagC() { return 1; }
  // Whether the object takes part in the page's tab order.
  virtual QXBOOL AcceptsFocus() { return 0; }
  virtual void SetFocus() {}
  virtual void Show(QXBOOL show) {}
  virtual void Reserved1(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
  virtual void Reserved2(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
  virtual void Reserved3(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
  virtual void Reserved4(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
  virtual void Reserved5(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
  virtual void Reserved6(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
  virtual void Reserved7(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
  virtual void Reserved8(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

  // Runs the engine's script of this object's event, with `locals` (Lua text declaring the
  // event's local variables) run first. Nothing without the engine's state, so never in the
  // designer. Defined in plugins/sdk/QXPluginLua.h, which a plug-in includes to use it.
  inline void FireEvent(const char* eventName, const char* locals);

  // The type name under PluginSizeProtocol; Lua code that is handed an object address asks it
  // before treating the object as its own kind.
  int32_t GetObjectTypeName(char* buf, int32_t* size) const {
    char name[kTypeNameSize + 1] = {};
    std::memcpy(name, m_szTypeName, kTypeNameSize);
    return PluginSizeProtocol::Return(name, buf, size);
  }

 protected:
  // Cut to fit with its zero.
  void SetObjectTypeName(const char* name) {
    std::memset(m_szTypeName, 0, sizeof m_szTypeName);
    std::strncpy(m_szTypeName, name, kTypeNameSize - 1);
  }

  lua_State* m_pLuaState = nullptr;  // the engine's state; never set in the designer
  char m_szTypeName[kTypeNameSize];
};
