#pragma once
// Small helpers that the kinds' design-time drawing shares.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>

#include "foundation/DirectDraw.h"
#include "foundation/TextDraw.h"
#include "objects/DesignObjectType.h"
#include "objects/QXFont.h"

namespace kwobjects {

inline wxColour ToWxColour(COLORREF c) {
  return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The font description the text helpers draw and measure with.
inline STextFont ToTextFont(const CQXFont& font) {
  STextFont f;
  f.Height = font.Height;
  f.Weight = font.Weight;
  f.Italic = font.Italic != 0;
  f.Underline = font.Underline != 0;
  f.StrikeOut = font.StrikeOut != 0;
  f.CharSet = font.CharacterSet;
  f.FaceName = font.FontName;
  f.AntiAlias = font.AntiAlias != 0;
  f.Escapement = font.Orientation;
  return f;
}

// The dc's clipping box, or its whole area when it has none, in logical coordinates.
inline wxRect ClipBoxOf(wxDC& dc) {
  wxRect clip;
  GetDrawingClipBox(dc, clip);
  if (clip.IsEmpty())
    clip = wxRect(dc.DeviceToLogicalX(0), dc.DeviceToLogicalY(0),
                  dc.DeviceToLogicalXRel(dc.GetSize().x), dc.DeviceToLogicalYRel(dc.GetSize().y));
  return clip;
}

// Draws the part visible (within rect) of a bitmap made for rect at its place on the page:
// a partly visible object blits only what shows.
inline void DrawVisiblePart(wxDC& dc, const wxBitmap& bitmap, const wxRect& rect,
                            const wxRect& visible) {
  if (visible == rect) {
    dc.DrawBitmap(bitmap, rect.x, rect.y, true);
    return;
  }
  const wxRect part(visible.x - rect.x, visible.y - rect.y, visible.width, visible.height);
  dc.DrawBitmap(bitmap.GetSubBitmap(part), visible.x, visible.y, true);
}

// Everything a kind's drawing depends on, as the key of its kept picture (foundation/
// KeptPicture.h): values are written whole and texts with their length, so that two different
// sets of inputs never give one key.
class CDrawKey {
 public:
  template <class T>
    requires std::is_arithmetic_v<T>
  CDrawKey& operator<<(T value) {
    m_key.append(reinterpret_cast<const char*>(&value), sizeof value);
    return *this;
  }
  CDrawKey& operator<<(std::string_view text) {
    *this << text.size();
    m_key.append(text);
    return *this;
  }
  CDrawKey& operator<<(const std::string& text) { return *this << std::string_view(text); }
  CDrawKey& operator<<(const void* p) { return *this << reinterpret_cast<std::uintptr_t>(p); }
  CDrawKey& operator<<(const wxColour& c) {
    return *this << (c.IsOk() ? c.GetRGBA() : 0u) << c.IsOk();
  }
  CDrawKey& operator<<(const CQXFont& f) {
    return *this << f.Height << f.Weight << f.Italic << f.Underline << f.StrikeOut
                 << f.CharacterSet << f.FontName << f.AntiAlias << f.Orientation;
  }
  const std::string& Get() const { return m_key; }

 private:
  std::string m_key;
};

}  // namespace kwobjects
