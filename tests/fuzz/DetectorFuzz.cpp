// A detector module (a zip holding "_config.xml").
#include "builder/MissingTech.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

int FuzzDetector(const uint8_t* data, size_t size) {
  CDetectorModuleInfo info;
  // Most inputs are refused; only a crash or a leak is a finding.
  (void)info.LoadFromModule(kwfuzz::WriteTemp("fuzz.det", data, size));
  return 0;
}

}  // namespace

KW_FUZZ_TARGET(detector, FuzzDetector)
