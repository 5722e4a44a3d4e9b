#pragma once
// The shape of a player window taken from a mask picture: the visible region of all pixels that
// are not the transparent colour.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/region.h>

namespace platform::media {

class MaskRegion {
 public:
  MaskRegion() = default;
  virtual ~MaskRegion() = default;

  // Forgets the shape; the mask is not valid afterwards.
  void Clear();
  // Pixels top-down, 3 or 4 bytes each in the order red, green, blue (alpha ignored); the
  // transparent colour as 0x00BBGGRR. False (mask invalid) for a picture that cannot be used.
  bool CreateFromPixels(const uint8_t* pixels, int width, int height, int bytesPerPixel,
                        size_t rowBytes, uint32_t transparentColour);
  // The visible region, or null while the mask is not valid.
  const wxRegion* GetRegion() const { return m_bValid ? &m_region : nullptr; }
  // Whether the pixel lies in the visible region (false outside the mask's size).
  bool IsVisible(int x, int y) const;
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }

  int m_bValid = 0;

 private:
  wxRegion m_region;
  std::vector<uint8_t> m_visible;
  int m_width = 0;
  int m_height = 0;
};

}  // namespace platform::media
