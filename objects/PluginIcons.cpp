/*
 * Draws two small plug-in pictures in code and reads icons from files. Each drawn picture starts
 * as a fully transparent image on which opaque rectangles are laid, later ones covering earlier
 * ones. The file reader gives an invalid icon on failure and leaves the fallback to its caller.
 */
#include "objects/PluginIcons.h"

#include <wx/bitmap.h>
#include <wx/imagbmp.h>
#include <wx/log.h>

#include <algorithm>
#include <cmath>

namespace {

struct Rgb {
  unsigned char r, g, b;
};

void Fill(wxImage& img, int x0, int y0, int x1, int y1, Rgb c) {
  for (int y = std::max(0, y0); y < std::min(img.GetHeight(), y1); ++y)
    for (int x = std::max(0, x0); x < std::min(img.GetWidth(), x1); ++x) {
      img.SetRGB(x, y, c.r, c.g, c.b);
      img.SetAlpha(x, y, 255);
    }
}

wxImage Blank(int side) {
  wxImage img(side, side);
  // InitAlpha starts the pixels opaque, so the loop below has to clear them.
  img.InitAlpha();
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) img.SetAlpha(x, y, 0);
  return img;
}

}  // namespace

wxImage MakePluginIconImage() {
  // A plug: a body with two prongs and a cable.
  wxImage img = Blank(32);
  const Rgb body{0x2F, 0x5F, 0xA8}, edge{0x1A, 0x33, 0x5C}, metal{0xC8, 0xC8, 0xC8};
  Fill(img, 8, 2, 12, 11, metal);
  Fill(img, 20, 2, 24, 11, metal);
  Fill(img, 4, 10, 28, 24, edge);
  // One pixel smaller on each side than the edge rectangle, which stays visible as an outline.
  Fill(img, 5, 11, 27, 23, body);
  Fill(img, 13, 24, 19, 31, edge);
  return img;
}

wxImage MakeFindPluginsIconImage() {
  // An arrow pointing right.
  wxImage img = Blank(16);
  const Rgb green{0x2E, 0x8B, 0x3A};
  Fill(img, 2, 6, 9, 10, green);
  // The head loses a row at both ends per column: rows 2 to 13 at i = 0, rows 7 and 8 at i = 5.
  for (int i = 0; i < 6; ++i) Fill(img, 9 + i, 2 + i, 10 + i, 14 - i, green);
  return img;
}

wxIcon GetDefaultPluginIcon() {
  wxIcon icon;
  icon.CopyFromBitmap(wxBitmap(MakePluginIconImage()));
  return icon;
}

wxIcon LoadIconFile(const std::string& path) {
  // Registered only when absent; wxImage owns the handler afterwards.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO)) wxImage::AddHandler(new wxICOHandler);
  wxImage image;
  {
    wxLogNull quiet;  // a damaged icon is replaced by the designer's own, without a message
    if (!image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_ICO) || !image.IsOk())
      return wxIcon();
  }
  wxIcon icon;
  icon.CopyFromBitmap(wxBitmap(image));
  return icon;
}
