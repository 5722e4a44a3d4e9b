/*
 * Builds the mask on a private copy of the picture and derives the transparent region by
 * subtracting the visible one from the picture's full rectangle.
 */
#include "resources/media/MaskRegion.h"

void CMaskRegion::Clear() {
  platform::media::MaskRegion::Clear();
  m_transparent.Clear();
}

bool CMaskRegion::CreateFromImage(const CRasterImage& image, const RasterSize* size,
                                  uint32_t transparentColour) {
  Clear();
  CRasterImage work;
  if (image.IsEmpty() || work.CopyFrom(image) != KITERR_NONE) return false;
  if (work.m_nBitsPerPixel != 24 && work.ConvertTo24Bit() != KITERR_NONE) return false;
  if (size && (size->cx != work.GetWidth() || size->cy != work.GetHeight()) &&
      work.Resize(*size) != KITERR_NONE)
    return false;
  // A picture that yields no visible region still counts as success; m_transparent then stays
  // empty from the Clear above.
  if (!CreateFromPixels(work.GetPixels(), work.GetWidth(), work.GetHeight(), 3, work.GetRowBytes(),
                        transparentColour))
    return true;
  m_transparent = wxRegion(0, 0, work.GetWidth(), work.GetHeight());
  if (const wxRegion* visible = GetRegion()) m_transparent.Subtract(*visible);
  return true;
}
