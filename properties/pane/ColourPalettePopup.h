#pragma once
// The colour row's drop-down: forty swatches and "More Colors..." in a pop-up under the row's
// value cell. The pointer or the keyboard (arrows, Enter, Escape) picks; the pop-up then closes
// and deletes itself, and the choice reaches the owner from the owner's own event queue, so
// that whatever the choice starts (an apply, a rebuild, a modal dialog) never runs inside the
// pop-up's handlers.
#include <array>
#include <functional>

#include <wx/popupwin.h>

#include "objects/DesignObjectType.h"

class wxButton;

class CColourPalettePopup : public wxPopupTransientWindow {
 public:
  static constexpr int kWidth = 158;
  static constexpr int kColumns = 8;
  static constexpr COLORREF kNoColour = 0xFFFFFFFF;
  using Picked = std::function<void(COLORREF)>;

  // current: the row's colour (kNoColour for none, a blanked row), framed when it is one of the swatches.
  CColourPalettePopup(wxWindow* owner, COLORREF current, Picked picked, std::function<void()> more);
  ~CColourPalettePopup() override;

  // Below the cell (screen coordinates), its right edge on the cell's, the keyboard in it.
  void ShowUnder(const wxRect& cell);

  // The pop-up that is open, if any.
  static CColourPalettePopup* Current();
  static const std::array<COLORREF, 40>& Palette();

  int Highlighted() const { return m_highlight; }
  // Whether Enter presses "More Colors..." (Tab moves there from the swatches and back).
  bool MoreHighlighted() const { return m_moreHighlighted; }
  // A swatch's rectangle in screen coordinates.
  wxRect SwatchScreenRect(int index) const;
  wxButton* MoreButton() const { return m_more; }

 private:
  class CSwatches;
  void Pick(int index);
  void PickMore();
  void HighlightMore(bool on);
  void Close();
  void OnDismiss() override;

  wxWindow* m_owner;
  Picked m_picked;
  std::function<void()> m_moreAction;
  CSwatches* m_swatches = nullptr;
  wxButton* m_more = nullptr;
  int m_highlight = -1;
  bool m_moreHighlighted = false;
  bool m_closing = false;
};
