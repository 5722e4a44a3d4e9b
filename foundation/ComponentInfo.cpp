/*
 * Reads component versions, file version resources and folder settings, and writes some of them
 * into a support request. Component queries go through ReadVersion, which asks a replaceable
 * source or else RealVersion; the text and comparison functions build on its result. The file
 * functions read a version resource instead and use none of that state. A mutex guards the source,
 * while the folder settings are a plain global pointer.
 */
#include "foundation/ComponentInfo.h"

#include <cstdio>
#include <mutex>

#include <unistd.h>

#include "foundation/Validation.h"
#include "foundation/XmlDocument.h"
#include "platform/resedit/PeVersion.h"
#include "platform/shell/Shell.h"
#include "platform/web/WebView.h"

namespace {

bool RealVersion(int component, uint16_t version[4]) {
  if (component != CComponentInfo::kWebBrowser) return false;  // no Flash Player here
  return platform::web::GetEngineVersion(version);
}

std::mutex g_sourceMutex;
CComponentInfo::VersionSource g_source;

// Outputs may be null and are then passed over. The others are zeroed first, so a failed read
// never leaves a caller's old numbers in place.
bool ReadVersion(int component, int* major, int* minor, int* build, int* revision) {
  for (int* p : {major, minor, build, revision})
    if (p) *p = 0;
  CComponentInfo::VersionSource source;
  {
    // The source is copied under the lock and called after it is released. A source that itself
    // calls SetVersionSource would otherwise deadlock, and a slow one would block other threads.
    std::lock_guard lock(g_sourceMutex);
    source = g_source;
  }
  uint16_t v[4] = {0, 0, 0, 0};
  // The source fills a local array, so numbers it wrote before failing do not reach the caller.
  if (!(source ? source(component, v) : RealVersion(component, v))) return false;
  if (major) *major = v[0];
  if (minor) *minor = v[1];
  if (build) *build = v[2];
  if (revision) *revision = v[3];
  return true;
}

std::string Text(int a, int b, int c, int d) {
  // Exactly enough for the longest case: four numbers of 11 characters with sign, three dots and
  // the terminating zero make 48.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", a, b, c, d);
  return buf;
}

}  // namespace

bool CComponentInfo::GetFlashPlayerVersion(int* major, int* minor, int* build, int* revision) const {
  return ReadVersion(kFlashPlayer, major, minor, build, revision);
}

bool CComponentInfo::GetWebBrowserControlVersion(int* major, int* minor, int* build,
                                                 int* revision) const {
  return ReadVersion(kWebBrowser, major, minor, build, revision);
}

std::string CComponentInfo::InstalledVersionText(int component) {
  int a = 0, b = 0, c = 0, d = 0;
  if (!ReadVersion(component, &a, &b, &c, &d)) return "0.0.0.0";
  return Text(a, b, c, d);
}

bool CComponentInfo::IsFlashPlayerNewerThan(const std::string& version) const {
  return CompareVersionStrings(InstalledVersionText(kFlashPlayer), version) == 1;
}

bool CComponentInfo::IsWebBrowserControlNewerThan(const std::string& version) const {
  return CompareVersionStrings(InstalledVersionText(kWebBrowser), version) == 1;
}

void CComponentInfo::SetVersionSource(VersionSource source) {
  std::lock_guard lock(g_sourceMutex);
  g_source = std::move(source);
}

std::string GetProductVersionString(const std::string& path) {
  if (access(path.c_str(), F_OK) != 0) return std::string();
  const auto info = platform::resedit::ReadVersionInfo(path);
  // Without a translation there is no language and code page to look the string up by, and the
  // fixed numbers are not tried either.
  if (!info || !info->translations || info->translations->empty()) return std::string();
  const auto [language, codePage] = info->translations->front();
  // An empty string counts as missing and falls through to the fixed version.
  if (const auto s = info->String(language, codePage, "ProductVersion"); s && !s->empty()) return *s;
  if (!info->fixed) return std::string();
  return platform::resedit::VersionText(info->fixed->productVersionMS, info->fixed->productVersionLS);
}

std::string GetFileVersionString(const std::string& path) {
  if (access(path.c_str(), F_OK) != 0) return std::string();
  const auto info = platform::resedit::ReadVersionInfo(path);
  if (!info || !info->fixed) return std::string();
  return platform::resedit::VersionText(info->fixed->fileVersionMS, info->fixed->fileVersionLS);
}

bool CInternetOptionsUtil::ShowInternetOptions(void*) {
  return platform::shell::OpenNetworkSettings();
}

namespace {
// Read and written without a lock, and not owned: the installed object must stay alive until it is
// replaced or removed with null.
const IDocumentFolderSettings* g_folders = nullptr;
}  // namespace

void SetDocumentFolderSettings(const IDocumentFolderSettings* settings) { g_folders = settings; }
const IDocumentFolderSettings* GetDocumentFolderSettings() { return g_folders; }

void CProductTechSupportRequest::AddExtraInfo(CXmlDocument& xml) {
  const IDocumentFolderSettings* f = g_folders;
  // Takes a pointer to one of the getters and calls it on the installed settings. Without settings
  // it gives an empty text, so the folder elements are still written.
  auto text = [f](std::string (IDocumentFolderSettings::*get)() const) {
    return f ? (f->*get)() : std::string();
  };
  xml.AddElement("KQW50-Specific", {}, false, true);
  xml.EnterElement();
  xml.AddElement("InstallFolder", text(&IDocumentFolderSettings::InstallFolder), false, true);
  xml.AddElement("ObjectPluginsFolder", text(&IDocumentFolderSettings::ObjectPluginsFolder), false, true);
  xml.AddElement("ActionPluginsFolder", text(&IDocumentFolderSettings::ActionPluginsFolder), false, true);
  xml.AddElement("TransitionsPluginsFolder", text(&IDocumentFolderSettings::TransitionsPluginsFolder), false, true);
  xml.AddElement("ProjectBaseFolder", text(&IDocumentFolderSettings::ProjectBaseFolder), false, true);
  xml.AddElement("TempFilesFolder", text(&IDocumentFolderSettings::TempFilesFolder), false, true);
  xml.AddElement("PrefsFileLocation", text(&IDocumentFolderSettings::PrefsFileLocation), false, true);
  CComponentInfo info;
  int a = 0, b = 0, c = 0, d = 0;
  // Version elements, unlike the folder ones, are left out when the version cannot be read. The
  // built-in source has no Flash Player version, so this one appears only with a replaced source.
  if (info.GetFlashPlayerVersion(&a, &b, &c, &d)) xml.AddElement("FlashVersion", Text(a, b, c, d), false, true);
  if (info.GetWebBrowserControlVersion(&a, &b, &c, &d)) xml.AddElement("IEVersion", Text(a, b, c, d), false, true);
  xml.LeaveElement();
}
