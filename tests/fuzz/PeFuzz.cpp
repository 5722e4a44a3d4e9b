// An engine file: the resource tree read, then icon and version stamped into it; what the
// writer leaves must read back.
#include "platform/resedit/PeResources.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

// A one-image icon file (the image bytes need not be a real picture).
std::string SmallIco() {
  std::string ico("\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0", 14);
  const uint32_t size = 40, offset = 22;
  for (int i = 0; i < 4; ++i) ico += char((size >> (8 * i)) & 0xFF);
  for (int i = 0; i < 4; ++i) ico += char((offset >> (8 * i)) & 0xFF);
  return ico + std::string(size, 'i');
}

int FuzzPe(const uint8_t* data, size_t size) {
  namespace re = platform::resedit;
  const std::string path = kwfuzz::WriteTemp("fuzz.exe", data, size);
  re::ResourceTree tree;
  std::string error;
  if (!re::ReadResourceTree(path, tree, error)) return 0;
  static const std::string ico = SmallIco();
  const std::string icoPath = kwfuzz::WriteTemp(
      "fuzz.ico", reinterpret_cast<const uint8_t*>(ico.data()), ico.size());
  re::VersionValues values;
  values.fileVersionMS = 0x00020000;
  values.strings = {{"CompanyName", "Fuzz"}};
  const bool stamped = re::ReplaceIconGroup(path, icoPath, 1, error) &&
                       re::ReplaceVersionResource(path, values, error);
  if (stamped) {
    re::ResourceTree again;
    if (!re::ReadResourceTree(path, again, error) || !re::IsPeImage(path)) __builtin_trap();
  }
  return 0;
}

}  // namespace

KW_FUZZ_TARGET(pe, FuzzPe)
