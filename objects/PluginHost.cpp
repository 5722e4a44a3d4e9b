/*
 * Finds the object plug-ins in a folder, loads their libraries on demand and wraps the objects
 * they make. CObjectPluginFileList holds the scanned files, and CObjectPluginDllList loads only
 * what that list contains, one library per path, so a scan must come first.
 * CreateHostedPluginInstance goes from a stored file name through both lists to a
 * CHostedPluginInstance. An instance's object belongs to the library that made it, and a life
 * token tells the instance whether that library still exists.
 */
#include "objects/PluginHost.h"

#include <sys/stat.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "foundation/FileEntry.h"
#include "foundation/Paths.h"
#include "objects/DesignDocServices.h"
#include "objects/PluginIcons.h"
#include "platform/framework/Prompt.h"

namespace {

// The searches take the first match, so of two files whose paths differ only in case, the one
// listed first is found, whichever was asked for.
bool SamePathNoCase(const std::string& a, const std::string& b) {
  if (a == b) return true;
  const wxString wa = wxString::FromUTF8(a), wb = wxString::FromUTF8(b);
  // A path that is not valid UTF-8 converts to "": it matches only itself.
  if (wa.empty() || wb.empty()) return false;
  return wa.CmpNoCase(wb) == 0;
}

// Native separators, no repeated or trailing ones; empty when a component is "." or "..".
std::string NormalizedPath(const std::string& path) {
  // "/a//b/" becomes "/a/b", while "a/../b" gives "". Such paths are refused rather than resolved,
  // so a match never depends on climbing out of a folder. Only whole components count: "..a"
  // passes.
  std::string out;
  std::string component;
  auto endComponent = [&] {
    if (component == "." || component == "..") return false;
    out += component;
    component.clear();
    return true;
  };
  for (char c : path) {
    if (IsPathSeparator(c)) {
      if (!endComponent()) return {};
      if (out.empty() || out.back() != '/') out += '/';
    } else {
      component += c;
    }
  }
  // The last component has no separator behind it, so "a/.." is caught only here.
  if (!endComponent()) return {};
  // The size test keeps a lone "/" as the root.
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// True for whatever stat finds at the path, a directory included.
bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

CObjectPluginDll::~CObjectPluginDll() {
  // The body runs before the members are destroyed, so the token expires while m_library still
  // exists. Instances that outlive this object then know not to call into it.
  m_messageHookState = 0;
  m_alive.reset();
}

bool CObjectPluginDll::Load(const std::string& path) {
  m_path = path;
  // -1 means the message export has not been looked up yet; TranslateMessage changes it to 0 when
  // it is missing and 1 when it is there.
  m_messageHookState = -1;
  return m_library.Load(path);
}

// "/p/x/clock.kwo" gives "/p/x". A bare file name and a file directly under the root both give "".
std::string CObjectPluginDll::GetPluginFolder() const {
  std::string folder = m_path;
  const auto slash = folder.find_last_of('/');
  folder.erase(slash == std::string::npos ? 0 : slash);
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder;
}

// A library without the export gives "", the same as one that reports an empty text, so callers
// cannot tell the two apart.
std::string CObjectPluginDll::QueryText(const char* exportName, int32_t firstSize) const {
  const auto fn = m_library.GetFunction<PluginTextFn>(exportName);
  if (!fn) return {};
  return PluginSizeProtocol::Query(firstSize,
                                   [fn](char* buf, int32_t* size) { return fn(buf, size); });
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

// Null when the export is missing or the plug-in returns none. The object must go back to
// DeletePluginObject of the same library.
CQXPluginObject* CObjectPluginDll::CreatePluginObject() const {
  const auto fn = m_library.GetFunction<PluginCreateObjectFn>(PluginExport::kObjectCreateObject);
  return fn ? fn() : nullptr;
}

void CObjectPluginDll::DeletePluginObject(CQXPluginObject* instance) const {
  if (!instance) return;
  // A library without the delete export keeps its object allocated; nothing else may free it.
  if (const auto fn =
          m_library.GetFunction<PluginDeleteObjectFn>(PluginExport::kObjectDeleteObject))
    fn(instance);
}

bool CObjectPluginDll::ShowHelpForPlugin(wxWindow* mainWindow) const {
  const auto fn =
      m_library.GetFunction<PluginShowHelpForPluginFn>(PluginExport::kShowHelpForPlugin);
  // The folder is a temporary string that lives until the call returns, so a plug-in that wants
  // the path later has to copy it.
  return fn && fn(GetPluginFolder().c_str(), mainWindow) != 0;
}

bool CObjectPluginDll::ShowHelpForAction(const std::string& actionName,
                                         wxWindow* mainWindow) const {
  const auto fn =
      m_library.GetFunction<PluginShowHelpForActionFn>(PluginExport::kShowHelpForAction);
  return fn && fn(actionName.c_str(), GetPluginFolder().c_str(), mainWindow) != 0;
}

bool CObjectPluginDll::TranslateMessage(void* message) {
  // State 0 remembers that the export is missing and spares the lookup for each further message.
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

// ---------------------------------------------------------------------------------------------

void CObjectPluginFileList::Scan() { Scan(DesignDoc().GetObjectPluginFolder()); }

void CObjectPluginFileList::Scan(const std::string& folder) {
  // Earlier entries go even when the new folder turns out to be missing, so pointers from the Find
  // methods do not survive a scan.
  RemoveAll();
  m_folder = RemoveTrailingSeparators(StoredToNativePath(folder));
  struct stat st;
  if (m_folder.empty() || ::stat(m_folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    platform::ShowMessageBox("Failed to locate Plugins folder.");
    return;
  }
  CFileEntryArray found;
  found.m_bNoPump = 1;  // the document is still being built: nothing may run in between
  found.AddDirectory(m_folder + "/", "*.kwo", true, 0, false, nullptr, nullptr);
  // The root already ends in a separator; adding another would give "//", which no path found
  // there would start with.
  const std::string prefix = m_folder == "/" ? m_folder : m_folder + "/";
  for (int i = 0; i < found.GetSize(); ++i) {
    const CFileEntry& entry = found.GetAt(i);
    auto file = std::make_unique<CObjectPluginFile>();
    file->Path = entry.GetFilePath();
    // With folder "/p", the file "/p/sub/clock.kwo" is stored as "sub/clock.kwo". A path that does
    // not begin with the folder keeps only its file name.
    file->DllFile = NativeToStoredPath(file->Path.compare(0, prefix.size(), prefix) == 0
                                           ? file->Path.substr(prefix.size())
                                           : entry.GetFileName());
    file->Name = entry.GetFileTitle();
    // Cutting four characters relies on the "*.kwo" pattern above: "/p/clock.kwo" leads to
    // "/p/clock.ico".
    const std::string iconFile = file->Path.substr(0, file->Path.size() - 4) + ".ico";
    if (FileExists(iconFile)) file->IconFile = iconFile;
    file->CommandId = m_nextCommandId++;
    m_files.push_back(std::move(file));
  }
  // One flag per file, in step with m_files; GetAt indexes both with the same number.
  m_described.assign(m_files.size(), false);
}

// Completes the entry at its first request, although the method is const. The index is not
// checked, so it must be below the number of files.
const CObjectPluginFile& CObjectPluginFileList::GetAt(std::size_t index) const {
  CObjectPluginFile& file = *m_files[index];
  if (!m_described[index]) {
    // Set before the work, so a library that fails to load is not tried again at each call. Such
    // an entry keeps the file title as its name.
    m_described[index] = true;
    // Loading the library for its name was most of the scan, at every start, for menus that
    // are filled when they first open.
    if (std::string name = GetObjectPluginName(file.Path); !name.empty()) file.Name = name;
    if (!file.IconFile.empty()) file.Icon = LoadIconFile(file.IconFile);
    // Reached without an icon when there is no .ico file or it could not be read.
    if (!file.Icon.IsOk()) file.Icon = GetDefaultPluginIcon();
  }
  return file;
}

int CObjectPluginFileList::RemoveAll() {
  m_files.clear();
  m_described.clear();
  m_nextCommandId = kFirstCommandId;
  return 0;
}

// This search does not describe the entry: until GetAt has been called for it, Name is the file
// title and Icon is not yet filled.
const CObjectPluginFile* CObjectPluginFileList::FindByCommandId(int commandId) const {
  for (const auto& file : m_files)
    if (file->CommandId == commandId) return file.get();
  return nullptr;
}

const CObjectPluginFile* CObjectPluginFileList::FindByPath(const std::string& path) const {
  const std::string wanted = NormalizedPath(path);
  if (wanted.empty()) return nullptr;
  for (const auto& file : m_files)
    if (SamePathNoCase(file->Path, wanted)) return file.get();
  return nullptr;
}

// Accepts only paths relative to the plug-in folder. For a plug-in stored as "sub/clock.kwo",
// plain "clock.kwo" does not match, and neither does its absolute path.
const CObjectPluginFile* CObjectPluginFileList::FindByDllFile(const std::string& dllFile) const {
  if (dllFile.empty() || IsAbsolutePath(dllFile)) return nullptr;
  const std::string wanted = NormalizedPath(dllFile);
  if (wanted.empty()) return nullptr;
  for (const auto& file : m_files)
    if (SamePathNoCase(StoredToNativePath(file->DllFile), wanted)) return file.get();
  return nullptr;
}

// ---------------------------------------------------------------------------------------------

CObjectPluginDll* CObjectPluginDllList::GetPluginDll(const std::string& path) {
  // Only a scanned file loads: a project file names its plug-in, it cannot pick a library.
  const CObjectPluginFile* file = m_files ? m_files->FindByPath(path) : nullptr;
  if (!file) return nullptr;
  // Compares with the scanned spelling rather than the caller's, so requests that differ in case
  // share one library.
  for (const auto& dll : m_dlls)
    if (SamePathNoCase(dll->GetPath(), file->Path)) return dll.get();
  auto dll = std::make_unique<CObjectPluginDll>();
  // A failed load is not remembered, so the next request tries again.
  if (!dll->Load(file->Path)) return nullptr;
  m_dlls.push_back(std::move(dll));
  // The list holds pointers, so this address stays valid while more libraries are added, until
  // RemoveAll.
  return m_dlls.back().get();
}

CObjectPluginDll* CObjectPluginDllList::GetPluginDllForFile(const std::string& dllFile) {
  const CObjectPluginFile* file = m_files ? m_files->FindByDllFile(dllFile) : nullptr;
  return file ? GetPluginDll(file->Path) : nullptr;
}

// Expires the life tokens of all libraries. Instances still around afterwards leave their objects
// alone when they are destroyed.
int CObjectPluginDllList::RemoveAll() {
  // In load order, as the libraries came.
  for (auto& dll : m_dlls) dll.reset();
  m_dlls.clear();
  return 0;
}

// Each library sees the message, even after one has handled it; their answers are not passed on.
int CObjectPluginDllList::TranslateMessage(void* message) {
  for (const auto& dll : m_dlls) dll->TranslateMessage(message);
  return 0;
}

// ---------------------------------------------------------------------------------------------

CHostedPluginInstance::CHostedPluginInstance(CObjectPluginDll& dll, CQXPluginObject* object)
    : m_pDll(&dll), m_dll(dll.GetLifeToken()), m_pObject(object) {}

CHostedPluginInstance::~CHostedPluginInstance() {
  // Without its library the object cannot be freed by the heap that made it: leave it.
  if (!m_dll.expired()) m_pDll->DeletePluginObject(m_pObject);
}

// Like the other calls that go straight to m_pObject, this runs code of the library, so the
// instance must not be used once its library is gone.
int CHostedPluginInstance::GetEventCount() { return m_pObject->GetEventCount(); }

bool CHostedPluginInstance::GetEventInfo(int index, std::string& name, std::string& args) {
  // Zeroed first, so bytes the plug-in does not write are not random. When it refuses the index,
  // name and args stay as they were.
  char record[PluginEventInfo::kSize] = {};
  if (!m_pObject->GetEventInfo(index, record)) return false;
  PluginEventInfo::Read(record, name, args);
  return true;
}

std::string CHostedPluginInstance::GetProperties() {
  return PluginSizeProtocol::Query(
      300, [this](char* buf, int32_t* size) { return m_pObject->GetProperties(buf, size); });
}

void CHostedPluginInstance::SetProperties(const std::string& text) {
  m_pObject->SetProperties(text.c_str());
}

bool CHostedPluginInstance::HasWindow() { return m_pObject->HasWindow() != 0; }

void CHostedPluginInstance::DrawDesign(wxDC* dc, wxWindow* view, const wxRect& rect, bool visible,
                                       bool enabled) {
  // Right and bottom are exclusive here, while wxRect's GetRight is the last pixel inside: left 10
  // with width 50 must give 60, not 59.
  const PluginRect r{rect.GetLeft(), rect.GetTop(), rect.GetLeft() + rect.GetWidth(),
                     rect.GetTop() + rect.GetHeight()};
  m_pObject->DrawDesign(dc, view, r, visible ? 1 : 0, enabled ? 1 : 0);
}

void CHostedPluginInstance::DestroyWindow() { m_pObject->DestroyWindow(); }

PluginSize CHostedPluginInstance::GetDefaultSize() { return m_pObject->GetDefaultSize(); }

bool CHostedPluginInstance::ShowPropertiesDialog() {
  const CObjectPluginDll* dll = GetPluginDll();
  // Without a library the dialog gets an empty folder, not a null pointer.
  const std::string folder = dll ? dll->GetPluginFolder() : std::string();
  return m_pObject->ShowPropertiesDialog(folder.c_str()) != 0;
}

bool CHostedPluginInstance::AcceptsFocus() { return m_pObject->AcceptsFocus() != 0; }

std::string CHostedPluginInstance::GetFonts() {
  const CObjectPluginDll* dll = GetPluginDll();
  return dll ? dll->GetFonts(m_pObject) : std::string();
}

// Null when the file is not in the scanned list, its library does not load or it makes no object.
// On success the instance takes over the object and frees it through the library.
std::unique_ptr<CPluginInstance> CreateHostedPluginInstance(CObjectPluginDllList& dlls,
                                                            const std::string& dllFile) {
  CObjectPluginDll* dll = dlls.GetPluginDllForFile(dllFile);
  if (!dll) return nullptr;
  CQXPluginObject* object = dll->CreatePluginObject();
  if (!object) return nullptr;
  return std::make_unique<CHostedPluginInstance>(*dll, object);
}

// Loads the library just for this question, in a local that is destroyed on return. The name is
// copied into the result, so it does not point into the library.
std::string GetObjectPluginName(const std::string& path) {
  CObjectPluginDll dll;
  if (!dll.Load(path)) return {};
  return dll.GetPluginName();
}
