/*
 * Keeps a slider's range and shows it either as a bitmap in the design view or as a live trackbar
 * window. The window is made on the first draw that needs it and receives the stored range then.
 * Since the host's window may destroy it first, it is held by a weak reference and its trackbar is
 * fetched anew for each use. The position is not stored here, so it goes with the window. Script
 * setters change the trackbar and then fire "On PosChange" with the value read back from it.
 */
#include "plugins/slider/SliderObject.h"

#include <wx/app.h>
#include <wx/dc.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plugins/sdk/QXPluginLua.h"
#include "plugins/slider/SliderLook.h"
#include "plugins/slider/SliderLua.h"
#include "plugins/slider/SliderPropertiesDlg.h"
#include "plugins/slider/SliderWnd.h"

namespace {

// A decimal number from the start of the token, as the old runtime's atoi read it: blanks,
// a sign, digits up to the first other character; none give 0, overflow the nearest limit.
int32_t ReadDecimal(const std::string& token) {
  // The 64-bit value allows the comparison with the 32-bit limits before narrowing: "3000000000"
  // becomes 2147483647 instead of wrapping.
  const long long value = std::strtoll(token.c_str(), nullptr, 10);
  if (value < INT32_MIN) return INT32_MIN;
  if (value > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(value);
}

}  // namespace

CSliderObject::CSliderObject() {
  SetObjectTypeName(kSliderTypeName);
  // The name and the parameter must match what FirePosChange sends: the same event name and a
  // local called e_Pos. The array order is the index order of GetEventInfo.
  PluginEventInfo::Fill(reinterpret_cast<char*>(&m_events[0]), "On PosChange", "number e_Pos");
  PluginEventInfo::Fill(reinterpret_cast<char*>(&m_events[1]), "On Key",
                        "number e_Key, table e_Modifiers");
  PluginEventInfo::Fill(reinterpret_cast<char*>(&m_events[2]), "On Focus", "");
  std::memset(m_szProperties, 0, sizeof m_szProperties);
}

// The weak reference does not own the window, and the window was given this object as its owner,
// so it must go before the object does.
CSliderObject::~CSliderObject() { DestroySliderWnd(); }

CSliderTrackbar* CSliderObject::GetLiveTrackbar() const {
  CSliderWnd* wnd = m_pSliderWnd.get();
  return wnd ? wnd->GetTrackbar() : nullptr;
}

wxWindow* CSliderObject::GetWindowHandle() { return GetLiveTrackbar(); }

// Clearing the reference makes the next PlaceWindow create a new window. Without a live window the
// call does no harm and may be repeated.
void CSliderObject::DestroySliderWnd() {
  if (CSliderWnd* wnd = m_pSliderWnd.get()) {
    wnd->Hide();
    wnd->Destroy();
  }
  m_pSliderWnd = nullptr;
}

// The three flags count only when the window is created here; a live one is just moved, resized
// and repainted.
bool CSliderObject::PlaceWindow(wxWindow* parent, const PluginRect& rect, bool designMode,
                                bool visible, bool enabled) {
  const wxRect area(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  if (!m_pSliderWnd.get()) {
    if (!parent) return false;
    auto* wnd = new CSliderWnd;
    wnd->m_bDesignMode = designMode;
    wnd->m_bEnabled = enabled;
    if (!wnd->Create(parent, area, visible)) {
      // A half-made toolkit window goes through Destroy; one never made is simply freed.
      if (wnd->GetHandle())
        wnd->Destroy();
      else
        delete wnd;
      return false;
    }
    // The reference is set only after Create has succeeded, so GetLiveTrackbar cannot return the
    // trackbar of a half-made window.
    m_pSliderWnd = wnd;
    wnd->SetOwner(this);
    if (CSliderTrackbar* trackbar = wnd->GetTrackbar())
      trackbar->SetSliderRange(m_nMinimum, m_nMaximum);
  }
  m_pSliderWnd->SetSize(area);
  m_pSliderWnd->Refresh();
  return true;
}

// Takes one of three ways: hidden removes the window, a usable DC gets the bitmap, and otherwise a
// design-mode window is placed. The DC way removes the window too, as it would cover the painting.
void CSliderObject::DrawDesign(wxDC* dc, wxWindow* parent, PluginRect rect, QXBOOL visible,
                               QXBOOL enabled) {
  if (!visible) {
    DestroySliderWnd();
    return;
  }
  if (dc && dc->IsOk()) {
    DestroySliderWnd();
    const wxSize size(rect.right - rect.left, rect.bottom - rect.top);
    if (size.x <= 0 || size.y <= 0) return;
    // Only size and range decide whether to render again: moving the slider reuses the bitmap,
    // while going from 100 to 120 pixels wide draws a new one. IsOk covers the first call, when
    // there is no bitmap yet.
    if (!m_designLook.IsOk() || m_designLook.GetWidth() != size.x ||
        m_designLook.GetHeight() != size.y || m_nLookMinimum != m_nMinimum ||
        m_nLookMaximum != m_nMaximum) {
      // The position lives in the trackbar, which starts at 0 moved into the range.
      m_designLook = RenderTrackbarLook(size, m_nMinimum, m_nMaximum, 0, true);
      m_nLookMinimum = m_nMinimum;
      m_nLookMaximum = m_nMaximum;
    }
    if (m_designLook.IsOk()) dc->DrawBitmap(m_designLook, rect.left, rect.top, false);
    return;
  }
  if (!PlaceWindow(parent, rect, true, true, true)) DestroySliderWnd();
}

void CSliderObject::DrawRuntime(wxDC* dc, wxWindow* parent, PluginRect rect, QXBOOL visible,
                                QXBOOL enabled) {
  if (!PlaceWindow(parent, rect, false, visible != 0, enabled != 0)) {
    DestroySliderWnd();
    return;
  }
  // PlaceWindow applies visibility only to a new window, so a live one gets the current state here
  // on each draw.
  Show(visible);
}

// Writes the form that SetProperties reads, "0,100" for the default range.
int32_t CSliderObject::GetProperties(char* buf, int32_t* size) {
  std::memset(m_szProperties, 0, sizeof m_szProperties);
  std::snprintf(m_szProperties, sizeof m_szProperties, "%d,%d", m_nMinimum, m_nMaximum);
  return PluginSizeProtocol::Return(m_szProperties, buf, size);
}

// Fills the minimum, then the maximum, from the first two tokens that are not empty: ",5,,9" gives
// 5 and 9, while "7" changes only the minimum. Null or empty text changes nothing. Only the stored
// range is written, not a live trackbar's.
void CSliderObject::SetProperties(const char* text) {
  if (!text) return;
  int32_t* targets[] = {&m_nMinimum, &m_nMaximum};
  std::size_t next = 0;
  const std::string all(text);
  std::size_t start = 0;
  // A trailing comma leaves start equal to the size, which substr still accepts and answers with
  // an empty token.
  while (next < 2 && start <= all.size()) {
    const std::size_t comma = all.find(',', start);
    const std::string token =
        all.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!token.empty()) *targets[next++] = ReadDecimal(token);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

QXBOOL CSliderObject::ShowPropertiesDialog(const char* pluginFolder) {
  std::string folder = pluginFolder ? pluginFolder : "";
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  CSliderPropertiesDlg dlg(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
  dlg.m_nMinimum = m_nMinimum;
  dlg.m_nMaximum = m_nMaximum;
  dlg.m_strHelpPath = folder + "/" + kSliderHelpFile;
  // Anything but OK leaves the range as it was and returns 0.
  if (dlg.ShowModal() != wxID_OK) return 0;
  m_nMinimum = dlg.m_nMinimum;
  m_nMaximum = dlg.m_nMaximum;
  return 1;
}

// The caller's record must have room for PluginEventInfo::kSize bytes.
QXBOOL CSliderObject::GetEventInfo(int32_t index, char* record) {
  if (index < 0 || index >= kEventCount || !record) return 0;
  std::memcpy(record, &m_events[index], PluginEventInfo::kSize);
  return 1;
}

int32_t CSliderObject::RegisterLuaFunctions(lua_State* L) {
  CQXPluginObject::RegisterLuaFunctions(L);
  if (L) OpenSliderLibrary(L);
  return 0;
}

void CSliderObject::SetFocus() {
  if (CSliderTrackbar* trackbar = GetLiveTrackbar()) trackbar->SetFocus();
}

void CSliderObject::Show(QXBOOL show) {
  if (CSliderTrackbar* trackbar = GetLiveTrackbar()) trackbar->Show(show != 0);
  if (CSliderWnd* wnd = m_pSliderWnd.get()) wnd->Show(show != 0);
}

// The event's parameter is passed as Lua source, such as "local e_Pos = 42;". The longest number
// makes 26 characters, well within the buffer.
void CSliderObject::FirePosChange(int32_t position) {
  char locals[64];
  std::snprintf(locals, sizeof locals, "local e_Pos = %d;", position);
  FireEvent("On PosChange", locals);
}

// The range is stored even without a trackbar, so a window created later starts with it; the event
// is fired only when there is one.
bool CSliderObject::SetRangeFromScript(int32_t minimum, int32_t maximum) {
  m_nMinimum = minimum;
  m_nMaximum = maximum;
  CSliderTrackbar* trackbar = GetLiveTrackbar();
  if (!trackbar) return false;
  trackbar->SetSliderRange(minimum, maximum);
  // The position is read back after the range change, since the new range may have moved it.
  FirePosChange(trackbar->GetSliderPos());
  return true;
}

// Without a trackbar the position is dropped, as no member holds it for later.
bool CSliderObject::SetPositionFromScript(int32_t position) {
  CSliderTrackbar* trackbar = GetLiveTrackbar();
  if (!trackbar) return false;
  trackbar->SetSliderPos(position);
  trackbar->Refresh();
  FirePosChange(trackbar->GetSliderPos());
  return true;
}

bool CSliderObject::GetTrackbarPosition(int32_t& position) const {
  const CSliderTrackbar* trackbar = GetLiveTrackbar();
  if (!trackbar) return false;
  position = trackbar->GetSliderPos();
  return true;
}

// Reads the trackbar's own range, which can differ from the members after SetProperties or the
// dialog has changed them.
bool CSliderObject::GetTrackbarRange(int32_t& minimum, int32_t& maximum) const {
  const CSliderTrackbar* trackbar = GetLiveTrackbar();
  if (!trackbar) return false;
  trackbar->GetSliderRange(minimum, maximum);
  return true;
}
