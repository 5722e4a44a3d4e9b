#pragma once
// The user's design-grid settings ("GridSettings" of "Preferences.xml").
#include <cstdint>
#include <vector>

class CXmlDocument;
class wxDC;
class wxWindow;

class CGridSettings {
 public:
  CGridSettings() { SetDefaults(); }
  virtual ~CGridSettings() = default;

  void SetDefaults();
  [[nodiscard]] bool WriteXml(CXmlDocument& doc) const;
  // "GridSettings" as the current element or a child of it; false, changing nothing, without.
  bool ReadXml(CXmlDocument& doc);

  // Draws the grid over the page (0, 0)-(W, H) of the project window's size; the DC's origin
  // is the page's top-left corner. Nothing while Show is 0 or without a DC or window. Cell and
  // block sizes below 2 become 10 here and stay so.
  void Draw(wxDC* dc, wxWindow* window);
  // The grid's lines for a W x H page: cell lines, then block lines, horizontal ones first.
  struct SLine {
    int x1, y1, x2, y2;
    bool block;
  };
  std::vector<SLine> Lines(int32_t width, int32_t height);

  int32_t Show = 0;
  uint32_t CellColor = 0xC0C0C0;
  uint32_t BlockColor = 0x808080;
  int32_t CellSize = 10;
  int32_t BlockSize = 10;
  int32_t Style = 0;
  int32_t Snap = 0;
  int32_t SnapAlign = 0;
};
