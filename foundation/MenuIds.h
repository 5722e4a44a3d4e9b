#pragma once
// The one mapping between the program's command numbers and the toolkit's item ids. Menu
// commands are numbered up to 59999, the toolkit's menu and window ids stop at 32767 (it asserts
// on larger ones): every menu item, tool and accelerator carries its command number mapped into
// the toolkit's range, and whoever receives the item's event maps it back.

// The toolkit ids the mapped command numbers occupy.
constexpr int kFirstWxCommandId = 100;
constexpr int kLastWxCommandId = 26400;

namespace menuids {
struct SIdSegment {
  int first, last, wxBase;
};
// Numbers below 20701 keep their value.
inline constexpr SIdSegment kSegments[] = {{32768, 35001, 21000}, {57600, 59999, 24000}};
}  // namespace menuids

constexpr int ToWxId(int commandId) {
  for (const auto& s : menuids::kSegments)
    if (commandId >= s.first && commandId <= s.last) return commandId - s.first + s.wxBase;
  return commandId;
}

constexpr int FromWxId(int wxId) {
  for (const auto& s : menuids::kSegments)
    if (wxId >= s.wxBase && wxId <= s.wxBase + (s.last - s.first)) return wxId - s.wxBase + s.first;
  return wxId;
}
