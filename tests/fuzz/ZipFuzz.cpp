// A zip archive: its directory and every member read with and without the data password.
#include <vector>

#include "platform/zip/Zip.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

int FuzzZip(const uint8_t* data, size_t size) {
  platform::zip::Reader reader;
  if (reader.Open(kwfuzz::WriteTemp("fuzz.zip", data, size)) != platform::zip::kOk) return 0;
  std::vector<char> buffer(1 << 16);
  size_t got = 0;
  for (const platform::zip::Entry& e : reader.Entries()) {
    reader.ReadToBuffer(e.index, buffer.data(), buffer.size(), got, {});
    reader.ReadToBuffer(e.index, buffer.data(), buffer.size(), got, "password");
    if (e.index > 64) break;
  }
  return 0;
}

}  // namespace

KW_FUZZ_TARGET(zip, FuzzZip)
