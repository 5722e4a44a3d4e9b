// The data stream "_proj.dat" as the runtime reads it: the framework archive's records of the
// project settings, pages and objects.
#include <span>

#include "document/KivraMenuPage.h"
#include "document/KivraProjectInfo.h"
#include "platform/framework/Archive.h"
#include "objects/DesignObjectFactory.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

int FuzzDataStream(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterDesignObjectClasses(), true);
  (void)registered;
  platform::Archive ar(std::span<const uint8_t>(data, size));
  ar.ReadInt32();
  ar.ReadString();
  ar.ReadInt32();
  ar.ReadInt32();
  ar.ReadString();
  ar.ReadUInt32();
  ar.ReadInt32();
  ar.ReadString();
  ar.ReadString();
  ar.ReadInt32();
  CKivraProjectInfo settings;
  settings.Serialize(ar);
  const int32_t count = ar.ReadInt32();
  for (int32_t i = 0; i < count && i < 2500 && ar.IsOk(); ++i) {
    CKivraMenuPage page;
    page.Serialize(ar);
  }
  return 0;
}

}  // namespace

KW_FUZZ_TARGET(datastream, FuzzDataStream)
