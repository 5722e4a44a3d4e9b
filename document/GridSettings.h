#pragma once
// The user's design-grid settings ("GridSettings" of "Preferences.xml").
#include <cstdint>


class CXmlDocument;

class CGridSettings {
 public:
  CGridSettings() { SetDefaults(); }
  virtual ~CGridSettings() = default;

  void SetDefaults();
  bool WriteXml(CXmlDocument& doc) const;
  // "GridSettings" as the current element or a child of it; false, changing nothing, without.
  bool ReadXml(CXmlDocument& doc);

  int32_t Show = 0;
  uint32_t CellColor = 0xC0C0C0;
  uint32_t BlockColor = 0x808080;
  int32_t CellSize = 10;
  int32_t BlockSize = 10;
  int32_t Style = 0;
  int32_t Snap = 0;
  int32_t SnapAlign = 0;
};
