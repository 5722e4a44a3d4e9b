#pragma once
// The Slider plug-in's object: one horizontal trackbar per design object, with a range from
// Minimum to Maximum. The position lives in the trackbar only.
#include <wx/bitmap.h>
#include <wx/window.h>
// After the window header: it needs what that one includes first.
#include <wx/weakref.h>

#include <cstdint>

#include "plugins/sdk/QXPluginObject.h"

class CSliderWnd;
class CSliderTrackbar;

inline constexpr char kSliderTypeName[] = "QX_SLIDER_OBJECT";
inline constexpr char kSliderHelpFile[] = "Slider_Help.htm";

class CSliderObject : public CQXPluginObject {
 public:
  static constexpr std::size_t kPropertiesBufferSize = 1000;
  static constexpr int32_t kEventCount = 3;

  CSliderObject();
  ~CSliderObject() override;

  PluginSize GetDefaultSize() override { return {100, 50}; }
  QXBOOL HasWindow() override { return 1; }
  wxWindow* GetWindowHandle() override;
  // With the view's DC the trackbar's look is painted into it (in the DC's coordinates, which
  // the host maps to the view's client area) and no window is placed; without one, an inert
  // trackbar window is placed on the view.
  void DrawDesign(wxDC* dc, wxWindow* parent, PluginRect rect, QXBOOL visible,
                  QXBOOL enabled) override;
  void DrawRuntime(wxDC* dc, wxWindow* parent, PluginRect rect, QXBOOL visible,
                   QXBOOL enabled) override;
  void DestroyWindow() override { DestroySliderWnd(); }
  int32_t GetProperties(char* buf, int32_t* size) override;
  void SetProperties(const char* text) override;
  QXBOOL ShowPropertiesDialog(const char* pluginFolder) override;
  QXBOOL GetEventInfo(int32_t index, char* record) override;
  int32_t GetEventCount() override { return kEventCount; }
  int32_t RegisterLuaFunctions(lua_State* L) override;
  QXBOOL QueryRuntimeFlagA() override { return 0; }
  QXBOOL QueryRuntimeFlagB() override { return 0; }
  QXBOOL QueryRuntimeFlagC() override { return 1; }
  QXBOOL AcceptsFocus() override { return 1; }
  void SetFocus() override;
  void Show(QXBOOL show) override;

  void DestroySliderWnd();
  // The trackbar while the slider window and its trackbar are both live, else null.
  CSliderTrackbar* GetLiveTrackbar() const;
  CSliderWnd* GetSliderWnd() const { return m_pSliderWnd.get(); }
  lua_State* GetLuaState() const { return m_pLuaState; }

  // What the Lua library does to the slider; each returns false without a live trackbar.
  // The setters fire "On PosChange" with the position the trackbar ends up at.
  bool SetRangeFromScript(int32_t minimum, int32_t maximum);
  bool SetPositionFromScript(int32_t position);
  bool GetTrackbarPosition(int32_t& position) const;
  bool GetTrackbarRange(int32_t& minimum, int32_t& maximum) const;
  void FirePosChange(int32_t position);

  int32_t m_nMinimum = 0;
  int32_t m_nMaximum = 100;

 private:
  // Creates the window when it is not live and moves it to the rectangle; false when the
  // window could not be created.
  bool PlaceWindow(wxWindow* parent, const PluginRect& rect, bool designMode, bool visible,
                   bool enabled);

  // The painted look, kept while size and range stay.
  wxBitmap m_designLook;
  int32_t m_nLookMinimum = 0;
  int32_t m_nLookMaximum = 0;

  PluginEventInfo m_events[kEventCount];
  char m_szProperties[kPropertiesBufferSize];
  // A child window of the host's window, which may destroy it first.
  wxWeakRef<CSliderWnd> m_pSliderWnd;
};
