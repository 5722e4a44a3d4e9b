#pragma once
// Shows one image file scaled to the client area, with an optional 1-pixel black border.
#include <memory>
#include <string>

#include <wx/window.h>

class CRasterImage;

class CImageFileStatic : public wxWindow {
 public:
  CImageFileStatic();
  CImageFileStatic(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);
  ~CImageFileStatic() override;
  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);

  // Re-reads the file; a missing or unreadable file leaves only the border.
  void ReadPictureFile();
  void DropPicture();
  bool IsLoaded() const { return m_bLoaded; }
  const CRasterImage* GetImage() const { return m_pImage.get(); }

  std::string m_strPath;  // native path; set before the first paint
  bool m_bBorder = true;

 private:
  void OnPaint(wxPaintEvent&);

  std::unique_ptr<CRasterImage> m_pImage;
  bool m_bLoaded = false;
};
