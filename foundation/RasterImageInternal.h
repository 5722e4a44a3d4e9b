#pragma once
// Helpers shared by the sources of CRasterImage.

#include <cstddef>
#include <cstdint>

#include "foundation/RasterImage.h"

namespace rasterimpl {

inline std::uint8_t R(std::uint32_t c) { return std::uint8_t(c); }
inline std::uint8_t G(std::uint32_t c) { return std::uint8_t(c >> 8); }
inline std::uint8_t B(std::uint32_t c) { return std::uint8_t(c >> 16); }

int Nearest(const RasterPaletteEntry* pal, std::uint32_t count, int r, int g, int b);

// Chooses at most 256 colours for pixels of step bytes (R, G, B first); an exact palette when
// the pixels hold no more than 256 colours.
void ChoosePalette(const std::uint8_t* px, std::size_t count, std::size_t step,
                   RasterPaletteEntry* pal, std::uint32_t& colours);
// Maps pixels of step bytes onto the nearest entries of pal.
void MapToPalette(const std::uint8_t* px, std::size_t count, std::size_t step,
                  const RasterPaletteEntry* pal, std::uint32_t colours, std::uint8_t* out);

// Resamples pixels of channels bytes each (3 or 4) with one of the ResampleMode filters.
void ResampleRgb(const std::uint8_t* src, std::uint32_t sw, std::uint32_t sh, std::uint8_t* dst,
                 std::uint32_t dw, std::uint32_t dh, int channels, int mode);

}  // namespace rasterimpl
