#pragma once
// The start-up splash window and the About box: a borderless window the size of its picture
// with the program's version drawn over it.
#include <memory>
#include <string>

#include <wx/dialog.h>
#include <wx/font.h>

#include "foundation/RasterImage.h"

class CSplashWnd : public wxDialog {
 public:
  enum { IDD = 205 };
  struct TextLayout {
    wxRect rect;
    bool centred;
    wxColour colour;
  };

  // aboutMode 0: the splash ("splash.jpi"); 1: the About box ("about.jpi"), which a click closes.
  CSplashWnd(wxWindow* parent, int aboutMode, const std::string& versionText);
  ~CSplashWnd() override;

  bool IsPictureLoaded() const { return m_bPictureLoaded; }
  int GetAboutMode() const { return m_nAboutMode; }
  static TextLayout LayoutFor(int aboutMode);
  // The text block drawn over the picture.
  std::string GetTextBlock() const;

 private:
  void OnPaint(wxPaintEvent&);
  void OnLeftUp(wxMouseEvent&);

  CRasterImage m_picture;
  bool m_bPictureLoaded = false;
  int m_nAboutMode = 0;
  std::string m_strVersion;
  wxFont m_font;
  // The splash stays on top of every window; it steps aside while a dialog or message box of
  // the start is up, whose text it would hide.
  class CModalHook;
  std::unique_ptr<CModalHook> m_pModalHook;
};

// The program's version text ("%d.%d.%d.%d").
std::string ProductVersionText();
