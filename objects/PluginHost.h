#pragma once
// The designer's side of object plug-in libraries: the scanned list of plug-in files, one
// loaded library with its exports bound by name at each call, and the document's cache of the
// libraries used so far. Only files found by the scan are ever loaded.
#include <wx/icon.h>

#include <memory>
#include <string>
#include <vector>

#include "objects/PluginInstance.h"
#include "platform/plugin/Library.h"
#include "plugins/sdk/QXPluginObject.h"

class wxWindow;

// One loaded object plug-in library. A missing export gives "", null or 0, never a message.
class CObjectPluginDll {
 public:
  // First buffer sizes of the text queries.
  static constexpr int32_t kNameBufferSize = 100;
  static constexpr int32_t kVersionBufferSize = 100;
  static constexpr int32_t kAuthorBufferSize = 10000;
  static constexpr int32_t kActionXmlBufferSize = 10000;
  static constexpr int32_t kFontsBufferSize = 500;

  CObjectPluginDll() = default;
  virtual ~CObjectPluginDll();

  // False when the file cannot be loaded as a library of this platform.
  [[nodiscard]] bool Load(const std::string& path);
  bool IsLoaded() const { return m_library.IsLoaded(); }
  const std::string& GetPath() const { return m_path; }
  // The library's folder, without a trailing separator.
  std::string GetPluginFolder() const;

  std::string GetPluginName() const;
  std::string GetPluginVersion() const;
  std::string GetAuthorInfo() const;
  std::string GetPluginActionXml() const;
  std::string GetFonts(CQXPluginObject* instance) const;

  // The caller owns the instance but frees it only through DeletePluginObject of this library.
  CQXPluginObject* CreatePluginObject() const;
  void DeletePluginObject(CQXPluginObject* instance) const;

  bool ShowHelpForPlugin(wxWindow* mainWindow) const;
  bool ShowHelpForAction(const std::string& actionName, wxWindow* mainWindow) const;
  // Offers a message to the optional hook; after one failed lookup it is never looked up again.
  bool TranslateMessage(void* message);

  // Text export of this library under the size protocol; "" when it is missing.
  std::string QueryText(const char* exportName, int32_t firstSize) const;

  // Expires when this library goes: instances that outlive it must not call into it.
  std::weak_ptr<const bool> GetLifeToken() const { return m_alive; }

 private:
  platform::Library m_library;
  std::string m_path;
  int m_messageHookState = -1;  // -1 not asked yet, 1 exported, 0 not exported
  std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

// One ".kwo" file of the object plug-in folder, as the insert menu shows it.
class CObjectPluginFile {
 public:
  virtual ~CObjectPluginFile() = default;

  std::string Path;      // full native path of the library
  std::string DllFile;   // the path relative to the plug-in folder, stored form ("Sub\\X.kwo")
  std::string Name;      // the plug-in's display name, else the file's title
  std::string IconFile;  // the companion ".ico" file, or "" when there is none
  int CommandId = 0;
  wxIcon Icon;  // the companion icon, else the designer's plug-in icon
};

// The object plug-in files, listed once when the document is constructed; the main frame
// builds its "Plugins" insert menu from it and maps the commands back to files.
class CObjectPluginFileList {
 public:
  static constexpr int kFirstCommandId = 20300;
  static constexpr int kLastCommandId = 20700;

  CObjectPluginFileList() = default;
  virtual ~CObjectPluginFileList() = default;
  CObjectPluginFileList(const CObjectPluginFileList&) = delete;
  CObjectPluginFileList& operator=(const CObjectPluginFileList&) = delete;

  // Rebuilds the list from the folder and its sub-folders. A missing folder shows "Failed to
  // locate Plugins folder." and leaves the list empty.
  void Scan(const std::string& folder);
  // The same with the document's object plug-in folder.
  void Scan();
  // Empties the list; the next scan numbers from kFirstCommandId again.
  int RemoveAll();

  std::size_t GetCount() const { return m_files.size(); }
  // The file with its name and icon: the first time a file is given, its library is loaded
  // once for its name and its icon is read. The Find functions give files without them, for
  // their path and command only; on the main thread only.
  const CObjectPluginFile& GetAt(std::size_t index) const;
  const std::string& GetFolder() const { return m_folder; }
  int GetNextCommandId() const { return m_nextCommandId; }

  const CObjectPluginFile* FindByCommandId(int commandId) const;
  // The listed file of a full path (either separator, any letter case); null for any other.
  const CObjectPluginFile* FindByPath(const std::string& path) const;
  // The listed file that a project's DLLFile names, relative to the folder and compared
  // without regard to case; absolute names and ".." parts find nothing.
  const CObjectPluginFile* FindByDllFile(const std::string& dllFile) const;

 private:
  std::vector<std::unique_ptr<CObjectPluginFile>> m_files;
  mutable std::vector<bool> m_described;
  std::string m_folder;
  int m_nextCommandId = kFirstCommandId;
};

// Every object plug-in library used so far, in load order; they stay loaded until the list
// goes. Only files of the scanned list it is given are loaded.
class CObjectPluginDllList {
 public:
  explicit CObjectPluginDllList(const CObjectPluginFileList* files = nullptr) : m_files(files) {}
  virtual ~CObjectPluginDllList() { RemoveAll(); }
  CObjectPluginDllList(const CObjectPluginDllList&) = delete;
  CObjectPluginDllList& operator=(const CObjectPluginDllList&) = delete;

  // The scanned files that may be loaded; without a list nothing loads.
  void SetFileList(const CObjectPluginFileList* files) { m_files = files; }
  const CObjectPluginFileList* GetFileList() const { return m_files; }

  // The library for a full path, loaded on first use; paths that differ only in letter case
  // share one. Null when the path is no scanned file or cannot be loaded; a failure is not
  // remembered, the next request retries.
  CObjectPluginDll* GetPluginDll(const std::string& path);
  // The library that a project's DLLFile names (see CObjectPluginFileList::FindByDllFile).
  CObjectPluginDll* GetPluginDllForFile(const std::string& dllFile);
  // Frees the libraries in load order.
  int RemoveAll();
  int TranslateMessage(void* message);
  std::size_t GetCount() const { return m_dlls.size(); }

 private:
  const CObjectPluginFileList* m_files = nullptr;
  std::vector<std::unique_ptr<CObjectPluginDll>> m_dlls;
};

// A plug-in's object instance as the plug-in object holds it: the instance is freed through
// the delete export of the library that created it.
class CHostedPluginInstance : public CPluginInstance {
 public:
  CHostedPluginInstance(CObjectPluginDll& dll, CQXPluginObject* object);
  ~CHostedPluginInstance() override;

  int GetEventCount() override;
  bool GetEventInfo(int index, std::string& name, std::string& args) override;
  std::string GetProperties() override;
  void SetProperties(const std::string& text) override;
  bool HasWindow() override;
  void DrawDesign(wxDC* dc, wxWindow* view, const wxRect& rect, bool visible,
                  bool enabled) override;
  void DestroyWindow() override;
  PluginSize GetDefaultSize() override;
  bool ShowPropertiesDialog() override;
  bool AcceptsFocus() override;
  std::string GetFonts() override;
  CObjectPluginDll* GetPluginDll() override { return m_dll.expired() ? nullptr : m_pDll; }
  CQXPluginObject* GetPluginObject() override { return m_pObject; }

 private:
  CObjectPluginDll* m_pDll;
  std::weak_ptr<const bool> m_dll;
  CQXPluginObject* m_pObject;
};

// A new instance of the plug-in that DLLFile names, or null when the file is not listed, its
// library does not load or its create export gives none.
std::unique_ptr<CPluginInstance> CreateHostedPluginInstance(CObjectPluginDllList& dlls,
                                                            const std::string& dllFile);

// The plug-in's display name without keeping the library loaded; "" when it gives none.
std::string GetObjectPluginName(const std::string& path);
