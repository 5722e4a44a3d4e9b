// Every image decoder, metafiles included: the first byte picks the decoder, the pixel format
// asked for and whether the picture is wanted at a smaller size (JPEG's DCT scaling, a WMF
// rendered at that size).
#include "platform/image/ImageCodec.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

using platform::ImageType;

int FuzzImage(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static constexpr ImageType kTypes[] = {ImageType::Bmp,  ImageType::Gif, ImageType::Jpeg,
                                         ImageType::Png,  ImageType::Pcx, ImageType::Tiff,
                                         ImageType::Psd,  ImageType::Wbmp, ImageType::Tga,
                                         ImageType::Wmf,  ImageType::Emf};
  static constexpr uint32_t kBits[] = {24, 32, 8, 1};
  const ImageType type = kTypes[data[0] % std::size(kTypes)];
  const uint32_t bits = kBits[(data[0] / std::size(kTypes)) % std::size(kBits)];
  const uint32_t wanted = data[0] / (std::size(kTypes) * std::size(kBits)) ? 16 : 0;
  ++data, --size;
  platform::ImageHeader header;
  platform::ReadImageHeader(type, data, size, header);
  platform::DecodedImage image;
  platform::DecodeImage(type, data, size, bits, 0, image, wanted, wanted);
  if (type == ImageType::Tiff) {
    platform::TiffPageCount(data, size);
    platform::ReadTiffPageHeader(data, size, 1, header);
    platform::DecodeImage(type, data, size, bits, 1, image);
  }
  (void)platform::GuessImageType(data, size);
  return 0;
}

}  // namespace

KW_FUZZ_TARGET(image, FuzzImage)
