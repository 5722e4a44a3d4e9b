#include "objects/PluginHost.h"

#include <wx/string.h>

bool CObjectPluginDll::Load(const std::string& path) {
  m_path = path;
  m_messageHookState = -1;
  return m_library.Load(path);
}

std::string CObjectPluginDll::GetPluginFolder() const {
  std::string folder = m_path;
  const auto slash = folder.find_last_of('/');
  folder.erase(slash == std::string::npos ? 0 : slash);
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string CObjectPluginDll::QueryText(const char* exportName, int32_t firstSize) const {
  const auto fn = m_library.GetFunction<PluginTextFn>(exportName);
  if (!fn) return {};
  return PluginSizeProtocol::Query(firstSize, [fn](char* buf, int32_t* size) {
    return fn(buf, size);
  });
}

std::string CObjectPluginDll::GetPluginName() const {
  return QueryText(PluginExport::kGetPluginName, kNameBufferSize);
}

std::string CObjectPluginDll::GetPluginVersion() const {
  return QueryText(PluginExport::kGetPluginVersion, kVersionBufferSize);
}

std::string CObjectPluginDll::GetAuthorInfo() const {
  return QueryText(PluginExport::kGetAuthorInfo, kAuthorBufferSize);
}

std::string CObjectPluginDll::GetPluginActionXml() const {
  return QueryText(PluginExport::kGetPluginActionXml, kActionXmlBufferSize);
}

std::string CObjectPluginDll::GetFonts(CQXPluginObject* instance) const {
  const auto fn = m_library.GetFunction<PluginGetFontsFn>(PluginExport::kObjectGetFonts);
  if (!fn) return {};
  return PluginSizeProtocol::Query(kFontsBufferSize, [fn, instance](char* buf, int32_t* size) {
    return fn(instance, buf, size);
  });
}

CQXPluginObject* CObjectPluginDll::CreatePluginObject() const {
  const auto fn = m_library.GetFunction<PluginCreateObjectFn>(PluginExport::kObjectCreateObject);
  return fn ? fn() : nullptr;
}

void CObjectPluginDll::DeletePluginObject(CQXPluginObject* instance) const {
  if (!instance) return;
  if (const auto fn =
          m_library.GetFunction<PluginDeleteObjectFn>(PluginExport::kObjectDeleteObject))
    fn(instance);
}

bool CObjectPluginDll::ShowHelpForPlugin(wxWindow* mainWindow) const {
  const auto fn =
      m_library.GetFunction<PluginShowHelpForPluginFn>(PluginExport::kShowHelpForPlugin);
  return fn && fn(GetPluginFolder().c_str(), mainWindow) != 0;
}

bool CObjectPluginDll::ShowHelpForAction(const std::string& actionName,
                                         wxWindow* mainWindow) const {
  const auto fn =
      m_library.GetFunction<PluginShowHelpForActionFn>(PluginExport::kShowHelpForAction);
  return fn && fn(actionName.c_str(), GetPluginFolder().c_str(), mainWindow) != 0;
}

bool CObjectPluginDll::TranslateMessage(void* message) {
  if (m_messageHookState == 0 || !m_library.IsLoaded()) return false;
  const auto fn =
      m_library.GetFunction<PluginTranslateMessageFn>(PluginExport::kObjectTranslateMessage);
  if (!fn) {
    m_messageHookState = 0;
    return false;
  }
  m_messageHookState = 1;
  return fn(message) != 0;
}

namespace {

bool SamePathNoCase(const std::string& a, const std::string& b) {
  if (a == b) return true;
  const wxString wa = wxString::FromUTF8(a), wb = wxString::FromUTF8(b);
  // A path that is not valid UTF-8 converts to "": it matches only itself.
  if (wa.empty() || wb.empty()) return false;
  return wa.CmpNoCase(wb) == 0;
}

}  // namespace

CObjectPluginDll* CObjectPluginDllList::GetPluginDll(const std::string& path) {
  for (const auto& dll : m_dlls)
    if (SamePathNoCase(dll->GetPath(), path)) return dll.get();
  auto dll = std::make_unique<CObjectPluginDll>();
  if (!dll->Load(path)) return nullptr;
  m_dlls.push_back(std::move(dll));
  return m_dlls.back().get();
}

int CObjectPluginDllList::RemoveAll() {
  // In load order, as the libraries came.
  for (auto& dll : m_dlls) dll.reset();
  m_dlls.clear();
  return 0;
}

int CObjectPluginDllList::TranslateMessage(void* message) {
  for (const auto& dll : m_dlls) dll->TranslateMessage(message);
  return 0;
}

std::string GetObjectPluginName(const std::string& path) {
  CObjectPluginDll dll;
  if (!dll.Load(path)) return {};
  return dll.GetPluginName();
}
