#pragma once
// The preview's picture: the file fitted into the area above a 20-pixel strip that tells its
// size as stored ("%dx%d %d bpp"), centred on a checkerboard. Large JPEGs are decoded at the
// reduced scale that still covers the fitted size, when the file is set, never while painting.
#include <wx/window.h>

#include <string>

#include "foundation/OffscreenDC.h"
#include "foundation/RasterImage.h"

// The size a picture is shown at in an area: its own when it fits, else scaled by the whole
// per cent that fits both sides.
RasterSize FitPictureSize(int width, int height, int areaWidth, int areaHeight);
// "%dx%d %d bpp".
std::string PictureSizeText(int width, int height, int bitsPerPixel);

class CImagePreviewCtrl : public wxWindow {
 public:
  static constexpr int kStripHeight = 20;

  CImagePreviewCtrl(wxWindow* parent, wxWindowID id = 8284, const wxString& name = "Preview");

  // Loads and fits the picture; a file that cannot be loaded leaves the control empty.
  bool SetImageFile(const std::string& path);
  bool IsLoaded() const { return m_bLoaded; }
  // The picture as shown (fitted).
  const CRasterImage& GetImage() const { return m_image; }
  int GetFileWidth() const { return m_nFileWidth; }
  int GetFileHeight() const { return m_nFileHeight; }
  int GetFileBits() const { return m_nFileBits; }
  const std::string& GetPath() const { return m_strPath; }

  // Loads path fitted into an area of that size; the file's own size and depth come back.
  [[nodiscard]] static int LoadFitted(const std::string& path, int areaWidth, int areaHeight,
                                      CRasterImage& out, int& fileWidth, int& fileHeight,
                                      int& fileBits);

 private:
  void Fit();
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnMotion(wxMouseEvent& event);

  CRasterImage m_image;
  int m_nFileWidth = 0;
  int m_nFileHeight = 0;
  int m_nFileBits = 0;
  std::string m_strPath;
  bool m_bLoaded = false;
  bool m_bRefitPending = false;
  CCheckerBackground m_checker;
};
