/*
 * Draws a still picture of a video player from stored settings. SetAppearance, Create, LoadMovie
 * and LoadSkin only record state; Render lays it out from scratch on each call, and Paint puts
 * that image at the window's rectangle once Create has succeeded. The button size set by LoadSkin
 * drives the layout, since the bar's height, the button spacing and the slider all follow from it.
 * Whatever LoadMovie leaves behind, a frame or an error text, fills the picture area.
 */
#include "platform/media/VideoWindow.h"

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace platform::media {
namespace {

constexpr int kSkinImages = 15;
// Indexes into m_skin. Tiles 0 to 8 are three buttons with three faces each, so the normal face of
// button i is tile 3 * i.
constexpr int kChannelLeft = 9;
constexpr int kChannelMiddle = 10;
constexpr int kChannelRight = 11;
constexpr int kThumb = 12;

wxColour Colour(uint32_t c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

void VideoWindow::SetAppearance(int sizeMode, int showControls, int showSlider,
                                int timeDisplayMode, uint32_t backColour, uint32_t ctrlBackColour,
                                uint32_t ctrlForeColour) {
  m_sizeMode = sizeMode;
  m_showControls = showControls;
  m_showSlider = showSlider;
  m_timeDisplayMode = timeDisplayMode;
  m_backColour = backColour;
  m_ctrlBackColour = ctrlBackColour;
  m_ctrlForeColour = ctrlForeColour;
}

int VideoWindow::Create(const wxRect& rect, bool border) {
  // A refused rectangle changes nothing: an earlier successful Create stays in force.
  if (rect.width <= 0 || rect.height <= 0) return 0;
  m_rect = rect;
  m_border = border;
  m_created = true;
  return 1;
}

bool VideoWindow::LoadMovie(const std::string& path) {
  m_frame = StillFrame();
  m_error.clear();
  // Outside still-frame mode the path is not opened, so success says nothing about the file.
  if (!m_stillFrame) return true;
  if (CaptureStillFrame(path, m_frame, m_error)) return true;
  m_error = "Unable to load the movie: " + m_error;
  return false;
}

bool VideoWindow::LoadSkin(const wxImage& strip) {
  FreeSkinImages();
  if (!strip.IsOk()) return false;
  const int h = strip.GetHeight();
  // Taken over before the width is checked: a strip 24 high with the wrong width is refused, yet
  // the drawn buttons become 24 high.
  m_buttonSize = h;
  if (h >= 49) {
    m_buttonSize = kButtonSize;
    return false;
  }
  if (h <= 0 || strip.GetWidth() != kSkinImages * h) return false;
  for (int i = 0; i < kSkinImages; ++i) m_skin.push_back(strip.GetSubImage(wxRect(i * h, 0, h, h)));
  m_skinLoaded = true;
  return true;
}

void VideoWindow::FreeSkin() {
  FreeSkinImages();
  m_skinName.clear();
}

// Keeps the skin name and the button size. The flag must fall together with the images, because
// Render indexes m_skin whenever it is set.
void VideoWindow::FreeSkinImages() {
  m_skin.clear();
  m_skinLoaded = false;
}

void VideoWindow::GetTimeDisplayRect(int& left, int& right) const {
  const int inner = m_border ? kBorderWidth : 0;
  // For a bordered window 200 wide, right is 200 - 1 - 2 = 197 and left is 197 - 56 = 141.
  right = m_rect.width - inner - 2;
  left = right - kTimeDisplayWidth;
}

wxImage VideoWindow::Render(const MaskRegion* mask) const {
  const int w = std::max(1, m_rect.width), h = std::max(1, m_rect.height);
  wxBitmap bitmap(w, h, 24);
  {
    // The inner block ends the memory DC's hold on the bitmap before the bitmap is converted to an
    // image.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(Colour(m_backColour)));
    dc.Clear();
    const int inner = m_border ? kBorderWidth : 0;
    const int b = m_buttonSize;
    const int barHeight = m_controlBar ? b + 12 : 0;
    wxRect picture(inner, inner, w - 2 * inner, h - 2 * inner - barHeight);
    if (m_frame.width > 0 && picture.width > 0 && picture.height > 0) {
      // The last argument makes wxImage borrow the pixels without freeing them; m_frame stays
      // their owner, and they are only read.
      wxImage frame(m_frame.width, m_frame.height,
                    const_cast<unsigned char*>(m_frame.rgb.data()), true);
      wxSize size(m_frame.width, m_frame.height);
      if (m_sizeMode != 0) {
        // The smaller ratio makes both sides fit: a 640 x 480 frame in a 320 x 180 area gets
        // min(0.5, 0.375) and becomes 240 x 180, with 40 pixels free on either side.
        const double scale = std::min(double(picture.width) / m_frame.width,
                                      double(picture.height) / m_frame.height);
        size = wxSize(std::max(1, int(m_frame.width * scale)), std::max(1, int(m_frame.height * scale)));
      }
      wxImage scaled = frame.Scale(size.x, size.y, wxIMAGE_QUALITY_BILINEAR);
      // At its own size a movie can be larger than the area; its offset is then negative, and the
      // clipping keeps it off the bar and the border.
      dc.SetClippingRegion(picture);
      dc.DrawBitmap(wxBitmap(scaled), picture.x + (picture.width - size.x) / 2,
                    picture.y + (picture.height - size.y) / 2);
      dc.DestroyClippingRegion();
    } else if (!m_error.empty()) {
      dc.SetTextForeground(*wxWHITE);
      dc.DrawLabel(wxString::FromUTF8(m_error), picture, wxALIGN_CENTRE);
    }
    if (m_controlBar) {
      const wxRect bar(inner, h - inner - barHeight, w - 2 * inner, barHeight);
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(Colour(m_ctrlBackColour)));
      dc.DrawRectangle(bar);
      dc.SetBrush(wxBrush(Colour(m_ctrlForeColour)));
      dc.SetPen(wxPen(Colour(m_ctrlForeColour)));
      int x = bar.x + 4;
      const int y = bar.y + 6;
      // At design time every button shows its normal face and the thumb stands at the start.
      auto skin = [&](int index, int left, int top, int width) {
        const wxImage& tile = m_skin[static_cast<size_t>(index)];
        dc.DrawBitmap(wxBitmap(width == b ? tile : tile.Scale(width, b)), left, top, true);
      };
      if (m_showControls) {
        if (m_skinLoaded) {
          for (int i = 0; i < 3; ++i) skin(3 * i, x + i * (b + 2), y, b);
        } else {
          const wxPoint play[] = {{x + 3, y + 2}, {x + b - 3, y + b / 2}, {x + 3, y + b - 2}};
          dc.DrawPolygon(3, play);
          dc.DrawRectangle(x + b + 2 + 3, y + 2, 3, b - 4);
          dc.DrawRectangle(x + b + 2 + b - 6, y + 2, 3, b - 4);
          dc.DrawRectangle(x + 2 * (b + 2) + 3, y + 3, b - 6, b - 6);
        }
        x += 3 * (b + 2);
      }
      int left = 0, right = 0;
      GetTimeDisplayRect(left, right);
      if (m_showSlider) {
        const int end = (m_timeDisplayMode ? left : right) - 4;
        if (end > x && m_skinLoaded) {
          skin(kChannelLeft, x, y, std::min(b, end - x));
          // The middle tiles fill the gap between the end pieces, the last one squeezed to fit.
          // With b = 16, x = 59 and end = 137 they start at 75, 91 and 107, the last 14 wide, and
          // the right end starts at 121.
          for (int at = x + b; at < end - b; at += b) skin(kChannelMiddle, at, y, std::min(b, end - b - at));
          if (end - x >= 2 * b) skin(kChannelRight, end - b, y, b);
          skin(kThumb, x, y, std::min(b, end - x));
        } else if (end > x) {
          dc.DrawLine(x, y + b / 2, end, y + b / 2);
          dc.DrawRectangle(x, y + 2, 4, b - 4);
        }
      }
      if (m_timeDisplayMode) {
        dc.SetTextForeground(Colour(m_ctrlForeColour));
        dc.DrawLabel("00:00", wxRect(left, y, right - left, b), wxALIGN_CENTRE);
      }
    }
    if (m_border) {
      dc.SetPen(*wxBLACK_PEN);
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.DrawRectangle(0, 0, w, h);
    }
  }
  wxImage image = bitmap.ConvertToImage();
  if (mask && mask->m_bValid) {
    image.InitAlpha();
    unsigned char* alpha = image.GetAlpha();
    // Mask and window share their top left corner and are not scaled to each other, so the part of
    // a window beyond a smaller mask becomes transparent.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) alpha[y * w + x] = mask->IsVisible(x, y) ? 255 : 0;
  }
  return image;
}

void VideoWindow::Paint(wxDC& dc, const MaskRegion* mask) const {
  if (!m_created) return;
  dc.DrawBitmap(wxBitmap(Render(mask)), m_rect.x, m_rect.y, true);
}

}  // namespace platform::media
