#pragma once
// Field transfer for Serialize code that stores and loads the same fields in the same order.
#include <cstdint>
#include <string>

#include "platform/framework/Archive.h"

namespace kwobjects {

inline void Transfer(platform::Archive& ar, int32_t& v) {
  if (ar.IsStoring())
    ar.WriteInt32(v);
  else
    v = ar.ReadInt32();
}

inline void Transfer(platform::Archive& ar, uint32_t& v) {
  if (ar.IsStoring())
    ar.WriteUInt32(v);
  else
    v = ar.ReadUInt32();
}

inline void Transfer(platform::Archive& ar, uint8_t& v) {
  if (ar.IsStoring())
    ar.WriteUInt8(v);
  else
    v = ar.ReadUInt8();
}

inline void Transfer(platform::Archive& ar, std::string& v) {
  if (ar.IsStoring())
    ar.WriteString(v);
  else
    v = ar.ReadString();
}

// The 4-byte version word that opens every record: written as 1, skipped unchecked on loading.
inline void TransferVersion(platform::Archive& ar) {
  if (ar.IsStoring())
    ar.WriteInt32(1);
  else
    (void)ar.ReadInt32();
}

}  // namespace kwobjects
