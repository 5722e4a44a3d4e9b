#pragma once
// The designer's side of object plug-in libraries: one loaded library with its exports bound by
// name at each call, and the document's cache of the libraries used so far.
#include <memory>
#include <string>
#include <vector>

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
  virtual ~CObjectPluginDll() = default;

  // False when the file cannot be loaded as a library of this platform.
  bool Load(const std::string& path);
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

 private:
  platform::Library m_library;
  std::string m_path;
  int m_messageHookState = -1;  // -1 not asked yet, 1 exported, 0 not exported
};

// Every object plug-in library used so far, in load order; they stay loaded until the list goes.
class CObjectPluginDllList {
 public:
  CObjectPluginDllList() = default;
  virtual ~CObjectPluginDllList() { RemoveAll(); }
  CObjectPluginDllList(const CObjectPluginDllList&) = delete;
  CObjectPluginDllList& operator=(const CObjectPluginDllList&) = delete;

  // The library for the path, loaded on first use; paths that differ only in letter case share
  // one. Null when it cannot be loaded; a failure is not remembered, the next request retries.
  CObjectPluginDll* GetPluginDll(const std::string& path);
  // Frees the libraries in load order.
  int RemoveAll();
  int TranslateMessage(void* message);
  std::size_t GetCount() const { return m_dlls.size(); }

 private:
  std::vector<std::unique_ptr<CObjectPluginDll>> m_dlls;
};

// The plug-in's display name without keeping the library loaded; "" when it gives none.
std::string GetObjectPluginName(const std::string& path);
