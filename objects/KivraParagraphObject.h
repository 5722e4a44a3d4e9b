#pragma once
#include <memory>

#include <wx/bitmap.h>

#include "foundation/KeptPicture.h"
#include "foundation/RasterImage.h"
#include "foundation/TextDraw.h"
#include "objects/KivraBaseObject.h"
#include "objects/QXFont.h"

// One scroll bar of a paragraph as last drawn: the bar, its two buttons (up/left first), the
// thumb, and the scroll range in lines (vertical) or ten-pixel columns (horizontal).
struct SParagraphScrollBar {
  STextRect Bar, First, Second, Thumb;
  int Position = 0;
  int Total = 100;
  int Visible = 0;
  int Minimum = 0;
  bool Shown = false;
  bool ThumbShown = false;
};

// A block of text that wraps into its rectangle, with its own scroll bars, background and
// border.
class CKivraParagraphObject : public CKivraBaseObject {
  KW_DECLARE_SERIAL(CKivraParagraphObject)

 public:
  static constexpr SEventDef kEvents[] = {
      {"On Click", ""}, {"On Right-Click", ""}, {"On Enter", ""}, {"On Leave", ""}};
  static constexpr const char* kDefaultText =
      "The quick brown fox jumps over the lazy dog. The quick brown fox jumps over the lazy "
      "dog. The quick brown fox jumps over the lazy dog. The quick brown fox jumps over the "
      "lazy dog.";

  // The skin tiles, by index in the skin image.
  enum : int {
    TILE_UP, TILE_UP_PRESSED, TILE_DOWN, TILE_DOWN_PRESSED, TILE_LEFT, TILE_LEFT_PRESSED,
    TILE_RIGHT, TILE_RIGHT_PRESSED, TILE_VTHUMB_TOP, TILE_VTHUMB_MIDDLE, TILE_VTHUMB_BOTTOM,
    TILE_VTHUMB_SHORT, TILE_HTHUMB_LEFT, TILE_HTHUMB_MIDDLE, TILE_HTHUMB_RIGHT,
    TILE_HTHUMB_SHORT, TILE_VTRACK, TILE_HTRACK, TILE_CORNER, TILE_COUNT
  };

  CKivraParagraphObject();
  ~CKivraParagraphObject() override;

  void Serialize(platform::Archive& ar) override;
  void Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) override;
  // Frees the skin and the kept picture so that the next Draw loads and paints again.
  void ReloadResources() override {
    FreeScrollBarSkin();
    m_kept.Clear();
  }
  // Prunes to the kind's names, adds the missing ones through CreateDefaultEvents, orders.
  void RebuildEvents() override {
    RebuildEventsWith(kEvents, [this] { CreateDefaultEvents(); });
  }
  bool ReadXml(CXmlDocument& doc) override;
  bool WriteXml(CXmlDocument& doc) override;

  // The kind's own lookup, the base's rule (first match, case ignored); the kind's default
  // events are found through it.
  virtual CQXEvent* FindEvent(std::string_view name) const {
    return CKivraBaseObject::FindEvent(name);
  }
  void CreateDefaultEvents() {
    AddMissingEventsBy(kEvents, [this](std::string_view name) { return FindEvent(name); });
  }

  // Background, border, scroll bars and text into the rectangle with the dc's font; updates
  // the scroll state.
  void DrawParagraph(wxDC& dc, int left, int top, int right, int bottom, const std::string& text,
                     unsigned format);
  // (Re)loads the skin tiles of SBSkin; the standard look stays when the skin is unusable.
  void LoadScrollBarSkin();
  void FreeScrollBarSkin();
  // The smallest size the tracker allows while resizing.
  wxSize GetMinimumTrackSize() const;

  // The geometry of a vertical bar at the right edge R from T to barBottom, for a content of
  // contentLength pixels of which clientLength show, in units of unit pixels, at position.
  static SParagraphScrollBar VerticalBarGeometry(int right, int top, int barBottom, int tile,
                                                 int contentLength, int clientLength, int unit,
                                                 int position);
  // The same for a horizontal bar at the bottom edge from left to barRight.
  static SParagraphScrollBar HorizontalBarGeometry(int left, int bottom, int barRight, int tile,
                                                   int contentLength, int clientLength,
                                                   int unit, int position);

  std::string Text;
  COLORREF NormalColor = 0;
  COLORREF HighlightColor = 0;
  COLORREF MouseDownColor = 0;
  COLORREF DisabledColor = 0xC0C0C0;
  COLORREF BorderColor = 0;
  COLORREF BackColor = 0xFFFFFF;
  // 1: no background is painted.
  int32_t TransBG = 1;
  // Scroll bars: 0 automatic, 1 always, 2 never (a horizontal 2 also wraps at words).
  int32_t VSMode = 0;
  int32_t HSMode = 2;
  // 0 the standard look; otherwise the scroll-bar skin named SBSkin.
  int32_t SBStyle = 0;
  std::string SBSkin;
  int32_t Border = 0;
  CQXFont Font;
  int32_t Alignment = 0;
  std::string MouseOverSound;
  std::string MouseClickSound;
  int32_t MouseOverSndMode = 0;
  int32_t MouseClickSndMode = 0;

  // Not stored: the scroll state of the last drawing and the skin.
  SParagraphScrollBar VScroll;
  SParagraphScrollBar HScroll;
  int TileSize = 16;
  std::unique_ptr<CRasterImage> SkinTiles[TILE_COUNT];
  int SkinLoaded = 0;
  int UpPressed = 0, DownPressed = 0, LeftPressed = 0, RightPressed = 0;

 private:
  void DrawTile(wxDC& dc, int index, int x, int y);
  void DrawStandardButton(wxDC& dc, const STextRect& r, bool pressed, int arrow);
  void DrawBar(wxDC& dc, const SParagraphScrollBar& bar, bool vertical, bool contentOverflows);

  wxBitmap m_tileBitmaps[TILE_COUNT];
  // Counts the skin's loads and frees, so that tiles of another skin are never taken for the
  // kept ones.
  uint32_t m_nSkinChanges = 0;
  CKeptPicture m_kept;
  // The scroll state the kept picture was painted with.
  SParagraphScrollBar m_keptVScroll, m_keptHScroll;
};
