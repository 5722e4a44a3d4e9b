// A version 3 project (".kw3", a framework archive of the old records).
#include "import/V3Records.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

int FuzzV3(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterV3RecordClasses(), true);
  (void)registered;
  CV3Project project;
  if (LoadV3Project(kwfuzz::WriteTemp("fuzz.kw3", data, size), project) != V3_LOAD_OK) return 0;
  // What loads is written again and reads back.
  const std::vector<uint8_t> stored = StoreV3Project(project);
  CV3Project again;
  if (LoadV3Project(kwfuzz::WriteTemp("again.kw3", stored.data(), stored.size()), again) !=
      V3_LOAD_OK)
    __builtin_trap();
  return 0;
}

}  // namespace

KW_FUZZ_TARGET(v3, FuzzV3)
