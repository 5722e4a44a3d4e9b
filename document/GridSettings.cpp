/*
 * Keeps the design grid's settings, stores them as XML and draws the grid. Draw takes the window
 * size from the document services, has Lines turn it into a list of segments, and strokes them in
 * list order. Lines needs no device context, so the geometry can be checked without a window.
 */
#include "document/GridSettings.h"

#include <wx/dc.h>
#include <wx/window.h>

#include "document/DocumentServices.h"
#include "document/ModelXml.h"

void CGridSettings::SetDefaults() {
  Show = 0;
  CellColor = 0xC0C0C0;
  BlockColor = 0x808080;
  CellSize = 10;
  // Counted in cells, not pixels: with 10 cells of 10 pixels a block line falls on every 100th
  // pixel.
  BlockSize = 10;
  Style = 0;
  Snap = 0;
  SnapAlign = 0;
}

bool CGridSettings::WriteXml(CXmlDocument& doc) const {
  if (!kwdoc::AddAndEnter(doc, "GridSettings")) return false;
  XmlWriteInt(doc, "Show", Show);
  XmlWriteDword(doc, "CellColor", CellColor);
  XmlWriteDword(doc, "BlockColor", BlockColor);
  XmlWriteInt(doc, "CellSize", CellSize);
  XmlWriteInt(doc, "BlockSize", BlockSize);
  XmlWriteInt(doc, "Style", Style);
  XmlWriteInt(doc, "Snap", Snap);
  XmlWriteInt(doc, "SnapAlign", SnapAlign);
  doc.LeaveElement();
  return true;
}

bool CGridSettings::ReadXml(CXmlDocument& doc) {
  // The document may stand on the element already or on its parent. Either way LeaveElement below
  // runs once, so a caller that was already inside ends up one level higher.
  if (kwdoc::CurrentElementTag(doc) != "GridSettings" && !kwdoc::EnterFromStart(doc, "GridSettings"))
    return false;
  XmlReadLong(doc, "Show", Show);
  XmlReadDword(doc, "CellColor", CellColor);
  XmlReadDword(doc, "BlockColor", BlockColor);
  XmlReadLong(doc, "CellSize", CellSize);
  XmlReadLong(doc, "BlockSize", BlockSize);
  XmlReadLong(doc, "Style", Style);
  XmlReadLong(doc, "Snap", Snap);
  XmlReadLong(doc, "SnapAlign", SnapAlign);
  doc.LeaveElement();
  return true;
}

std::vector<CGridSettings::SLine> CGridSettings::Lines(int32_t width, int32_t height) {
  // Keeps zero and negative steps out of the divisions below. The correction is stored in the
  // members, so drawing can change what WriteXml saves later.
  if (CellSize < 2) CellSize = 10;
  if (BlockSize < 2) BlockSize = 10;
  std::vector<SLine> lines;
  auto add = [&](int32_t step, bool block) {
    // Both edges count: a height of 425 with step 10 runs i from 0 to 42, which gives 43 lines,
    // the last at 420.
    for (int32_t i = 0; i <= height / step; ++i) lines.push_back({0, i * step, width, i * step, block});
    for (int32_t i = 0; i <= width / step; ++i) lines.push_back({i * step, 0, i * step, height, block});
  };
  add(CellSize, false);
  // Block lines come after the cell lines because they share positions and must be painted over
  // them.
  add(CellSize * BlockSize, true);
  return lines;
}

void CGridSettings::Draw(wxDC* dc, wxWindow* window) {
  if (!Show || !dc || !window) return;
  int32_t width = 0, height = 0;
  DocServices().GetWindowSize(width, height);
  const wxPen oldPen = dc->GetPen();
  const int oldMode = dc->GetBackgroundMode();
  dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  const wxPenStyle style = Style == 0 ? wxPENSTYLE_SOLID : wxPENSTYLE_DOT;
  // The stored colour has red in its low byte, so 0x0000FF draws red.
  auto colour = [](uint32_t bgr) {
    return wxColour(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  };
  const wxPen cell(colour(CellColor), 1, style), block(colour(BlockColor), 1, style);
  for (const SLine& l : Lines(width, height)) {
    dc->SetPen(l.block ? block : cell);
    dc->DrawLine(l.x1, l.y1, l.x2, l.y2);
  }
  // The caller's pen and background mode go back, since the device context is used further after
  // this.
  dc->SetPen(oldPen);
  dc->SetBackgroundMode(oldMode);
}
