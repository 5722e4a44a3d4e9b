// The web module: the toolkit's web view and the engine behind it.
#include <wx/versioninfo.h>
#include <wx/webview.h>

#include <cstdint>

#include "platform/module/ModuleExport.h"

KW_MODULE_DEFINE_ABI()

KW_MODULE_EXPORT bool kwmod_web_GetEngineVersion(uint16_t version[4]) {
  if (!wxWebView::IsBackendAvailable(wxASCII_STR(wxWebViewBackendDefault))) return false;
  const wxVersionInfo info = wxWebView::GetBackendVersionInfo();
  // All three parts must be zero to count as no version: 0.0.1 still passes. Both false returns
  // leave the caller's array unwritten.
  if (info.GetMajor() == 0 && info.GetMinor() == 0 && info.GetMicro() == 0) return false;
  version[0] = static_cast<uint16_t>(info.GetMajor());
  version[1] = static_cast<uint16_t>(info.GetMinor());
  version[2] = static_cast<uint16_t>(info.GetMicro());
  // The fourth element is written too, so a true result leaves none unset.
  version[3] = 0;
  return true;
}
