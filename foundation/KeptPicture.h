#pragma once
// What an object paints within its rectangle, kept as a picture from frame to frame: a page
// redrawn frame after frame paints each unchanged object once and then only copies it.
//
// Only what does not depend on what lies beneath is kept. The painting is tried over black and
// over white, in a ring around the rectangle too: pixels that come out the same over both
// (painted opaquely) are kept, those that show the background over both (left alone) are left
// alone by the copy, and those in between (smoothed edges) are painted again, clipped to where
// they lie, whenever the pixels beneath them changed, and otherwise given as they came out over
// the same pixels before. A painting that shows in the ring, or blends too many pixels, is
// painted directly each frame, and so is everything on a dc whose drawing could differ from
// the picture's: no cairo image underneath, a scale or turn, other font options, another
// raster operation. The painting must not change the dc's clipping region; its pen, brush, font
// and text settings are given back after it. A picture is made only the second time in a row
// that a painting comes in one state: a first frame, or each step of a move, is painted as it
// is (making a picture paints twice).
//
//   m_kept.Draw(dc, rect, key, [&](wxDC& into) { PaintAll(into); });
//
// The key names everything the painting depends on besides the dc's pen, brush, font, text
// colours and background mode, which the picture compares itself; another key paints anew.
#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/pen.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class wxDC;
class wxImage;

class CKeptPicture {
 public:
  CKeptPicture() = default;
  ~CKeptPicture();
  CKeptPicture(const CKeptPicture&) = delete;
  CKeptPicture& operator=(const CKeptPicture&) = delete;

  // Paints rect of dc: a copy of the kept picture when key and the dc's state are those it was
  // made for, otherwise through paint (which draws at rect in dc's logical coordinates and
  // may run more than once).
  void Draw(wxDC& dc, const wxRect& rect, const std::string& key,
            const std::function<void(wxDC&)>& paint);
  // Forgets the picture: the next Draw paints.
  void Clear();
  // Whether a picture is kept (false also when the last painting could not be kept).
  bool IsKept() const { return m_surface != nullptr; }
  // How many pictures were painted directly for a new key or state since the last call
  // (main thread): drawing them once more in the same state makes their pictures.
  static unsigned TakeSeenOnce();

 private:
  // The dc's state that painting may read, beside the key.
  struct SState {
    std::string key;
    wxRect rect;
    wxPen pen;
    wxBrush brush;
    wxFont font;
    wxColour textForeground, textBackground;
    int backgroundMode = 0;
    unsigned long fontOptions = 0;
    int antialias = 0;
    bool operator==(const SState&) const;
    // Gives dc this state's pen, brush and text settings (the font is the caller's to give).
    void ApplyTo(wxDC& dc) const;
  };
  // A pixel the picture leaves out, where it lies, with the last one beneath it and what
  // painting made of that.
  struct SBlended {
    int x = 0, y = 0;
    bool known = false;
    uint32_t under = 0, shown = 0;
  };
  void Make(const SState& state, const std::function<void(wxDC&)>& paint);
  // One trial painting of area with the state's dc settings over a background of one grey,
  // read back as R, G, B; false when it cannot be made as the dc itself would draw it.
  static bool PaintOver(uint8_t grey, const wxRect& area, const SState& state,
                        const std::function<void(wxDC&)>& paint, wxImage& out);
  // Paints on dc itself, and gives the dc back the state's pen, brush, font and text settings.
  static void PaintDirectly(wxDC& dc, const SState& state,
                            const std::function<void(wxDC&)>& paint);
  // Gives the pixels the picture leaves out (context: the dc's cairo context).
  void ShowBlended(wxDC& dc, void* context, const std::function<void(wxDC&)>& paint);

  SState m_state;
  bool m_bKnown = false;          // the picture (or that none can be kept) is made for m_state
  bool m_bSeen = false;           // m_state was painted directly, once
  static unsigned s_seenOnce;
  void* m_surface = nullptr;      // cairo_surface_t* of the kept picture, or null
  wxRect m_copy;                  // what the copy covers, within the picture
  std::vector<wxRect> m_repaint;  // boxes around the pixels the picture leaves out
  wxRect m_blendedBox;            // the box around those
  std::vector<SBlended> m_blended;
};
