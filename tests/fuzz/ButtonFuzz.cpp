// A button file (".btn": a zip of "_manifest.xml" and the face pictures).
#include "objects/ButtonFile.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

int FuzzButton(const uint8_t* data, size_t size) {
  CButtonFile button;
  if (!button.Load(kwfuzz::WriteTemp("fuzz.btn", data, size))) return 0;
  for (int face = 0; face < CButtonFile::kFaceCount; ++face) button.GetStateImage(face, 32, 16);
  return 0;
}

}  // namespace

KW_FUZZ_TARGET(button, FuzzButton)
