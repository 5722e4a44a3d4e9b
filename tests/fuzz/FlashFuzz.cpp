// The Flash movie header (plain, zlib and LZMA compressed).
#include "foundation/FlashMovieInfo.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

int FuzzFlash(const uint8_t* data, size_t size) {
  CFlashMovieInfo info;
  if (!info.Open(kwfuzz::WriteTemp("fuzz.swf", data, size))) return 0;
  int height = 0, width = 0;
  info.GetFrameSize(&height, &width);
  return 0;
}

}  // namespace

KW_FUZZ_TARGET(flash, FuzzFlash)
