/*
 * Turns a picture into a window shape by comparing each pixel with one transparent colour.
 * CreateFromPixels keeps the result in two forms: a wxRegion joined from horizontal runs, and one
 * byte per pixel, which IsVisible reads. It clears the old shape first and sets m_bValid last, so
 * a refused picture leaves no shape behind.
 */
#include "platform/media/MaskRegion.h"

namespace platform::media {

void MaskRegion::Clear() {
  m_region.Clear();
  m_visible.clear();
  m_width = m_height = 0;
  m_bValid = 0;
}

bool MaskRegion::CreateFromPixels(const uint8_t* pixels, int width, int height,
                                  int bytesPerPixel, size_t rowBytes, uint32_t transparentColour) {
  Clear();
  if (!pixels || width <= 0 || height <= 0 || (bytesPerPixel != 3 && bytesPerPixel != 4) ||
      rowBytes < static_cast<size_t>(width) * bytesPerPixel)
    return false;
  const uint8_t tr = transparentColour & 0xFF;
  const uint8_t tg = (transparentColour >> 8) & 0xFF;
  const uint8_t tb = (transparentColour >> 16) & 0xFF;
  m_visible.assign(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + rowBytes * y;
    int runStart = -1;
    // Goes one step past the last pixel, where visible stays false, so that a run touching the
    // right edge is closed too. In a row 5 wide with pixels 1 to 4 visible, x = 5 adds Union(1, y,
    // 4, 1).
    for (int x = 0; x <= width; ++x) {
      bool visible = false;
      if (x < width) {
        const uint8_t* p = row + static_cast<size_t>(x) * bytesPerPixel;
        visible = p[0] != tr || p[1] != tg || p[2] != tb;
        m_visible[static_cast<size_t>(y) * width + x] = visible;
      }
      if (visible && runStart < 0) runStart = x;
      if (!visible && runStart >= 0) {
        m_region.Union(runStart, y, x - runStart, 1);
        runStart = -1;
      }
    }
  }
  m_width = width;
  m_height = height;
  m_bValid = 1;
  return true;
}

bool MaskRegion::IsVisible(int x, int y) const {
  if (!m_bValid || x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
  return m_visible[static_cast<size_t>(y) * m_width + x] != 0;
}

}  // namespace platform::media
