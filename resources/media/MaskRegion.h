#pragma once
// A window's shape from a mask picture: the visible region of every pixel that is not the
// transparent colour, and the transparent rest of the picture's rectangle. The picture is
// brought to 24 bits and to the window's size first; the caller's picture is left unchanged.
#include <wx/region.h>

#include <cstdint>

#include "foundation/RasterImage.h"
#include "platform/media/MaskRegion.h"

class CMaskRegion : public platform::media::MaskRegion {
 public:
  CMaskRegion() = default;
  ~CMaskRegion() override = default;

  // False when the picture cannot be converted or resized (the mask stays cleared); true
  // otherwise. size: the target size, or null for the picture's own. The colour is 0x00BBGGRR.
  bool CreateFromImage(const CRasterImage& image, const RasterSize* size,
                       uint32_t transparentColour);
  // Forgets both regions.
  void Clear();
  // The rest of the picture's rectangle; empty while the mask is not valid.
  const wxRegion& GetTransparentRegion() const { return m_transparent; }

 private:
  wxRegion m_transparent;
};
