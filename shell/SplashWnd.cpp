/*
 * Shows a picture with the version text over it, either as the start-up splash or as the About
 * box, chosen by m_nAboutMode. The mode picks the picture, window style, text layout and whether
 * input closes the window. The splash also owns a modal hook that hides it while other dialogs are
 * up.
 */
#include "shell/SplashWnd.h"

#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/modalhook.h>

#include "foundation/ResizePropSheet.h"
#include "foundation/TextDraw.h"
#include "platform/framework/Version.h"
#include "shell/InstallFolder.h"

std::string ProductVersionText() { return platform::FileVersionText(); }

class CSplashWnd::CModalHook : public wxModalDialogHook {
 public:
  explicit CModalHook(CSplashWnd& splash) : m_splash(splash) { Register(); }
  ~CModalHook() override { Unregister(); }

 protected:
  int Enter(wxDialog* dialog) override {
    // Returning wxID_NONE lets the dialog open as usual; another value would be taken as its
    // result.
    if (dialog == &m_splash || m_splash.IsBeingDeleted()) return wxID_NONE;
    // Counts nested dialogs: with two open, only the step from 0 to 1 hides the splash and only
    // the step back to 0 shows it.
    if (m_nOpen++ == 0) {
      m_bWasShown = m_splash.IsShown();
      if (m_bWasShown) m_splash.Hide();
    }
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    if (dialog == &m_splash || m_nOpen == 0) return;
    if (--m_nOpen == 0 && m_bWasShown && !m_splash.IsBeingDeleted()) m_splash.Show();
  }

 private:
  CSplashWnd& m_splash;
  int m_nOpen = 0;
  bool m_bWasShown = false;
};

CSplashWnd::CSplashWnd(wxWindow* parent, int aboutMode, const std::string& versionText)
    : wxDialog(parent, IDD, "Kivra Workshop 6.0", wxDefaultPosition, wxSize(400, 300),
               wxBORDER_NONE | (aboutMode ? 0 : wxFRAME_TOOL_WINDOW | wxSTAY_ON_TOP)),
      m_nAboutMode(aboutMode),
      m_strVersion(versionText),
      m_font(FontOfPixelHeight(wxFontInfo(wxSize(0, 13)).FaceName("Verdana"))) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  const std::string path = DataFile(aboutMode ? "about.jpi" : "splash.jpi");
  // LoadFromFile returns 0 on success. The size is set before the centring below, which depends on
  // it.
  if (m_picture.LoadFromFile(path) == 0 && !m_picture.IsEmpty()) {
    SetClientSize(m_picture.GetWidth(), m_picture.GetHeight());
    m_bPictureLoaded = true;
  }
  // The About box belongs to the frame; the splash comes before it.
  if (aboutMode)
    CentreOnOwner(*this);
  else
    CentreOnScreen();
  if (!aboutMode) m_pModalHook = std::make_unique<CModalHook>(*this);
  Bind(wxEVT_PAINT, &CSplashWnd::OnPaint, this);
  Bind(wxEVT_LEFT_UP, &CSplashWnd::OnLeftUp, this);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (m_nAboutMode && (e.GetKeyCode() == WXK_ESCAPE || e.GetKeyCode() == WXK_RETURN))
      EndModal(wxID_OK);
    else
      e.Skip();
  });
}

// Defined here, where CModalHook is a complete type, as its unique_ptr needs for deletion.
CSplashWnd::~CSplashWnd() = default;

CSplashWnd::TextLayout CSplashWnd::LayoutFor(int aboutMode) {
  // wxRect counts both corner points as inside, so this area is 414 by 34 pixels.
  if (aboutMode) return {wxRect(wxPoint(23, 248), wxPoint(436, 281)), true, wxColour(255, 61, 1)};
  return {wxRect(wxPoint(10, 266), wxPoint(359, 295)), false, wxColour(207, 70, 33)};
}

std::string CSplashWnd::GetTextBlock() const {
  return "Version " + m_strVersion + "\nKivra Workshop 6.0";
}

void CSplashWnd::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  // Without its picture the window stays empty, text included.
  if (!m_bPictureLoaded) return;
  m_picture.Draw(dc, 0, 0);
  const TextLayout layout = LayoutFor(m_nAboutMode);
  dc.SetFont(m_font);
  dc.SetTextForeground(layout.colour);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.DrawLabel(wxString::FromUTF8(GetTextBlock()), layout.rect,
               (layout.centred ? wxALIGN_CENTRE_HORIZONTAL : wxALIGN_LEFT) | wxALIGN_TOP);
}

void CSplashWnd::OnLeftUp(wxMouseEvent&) {
  // EndModal is valid only in a modal loop, so a click on a window shown with Show does nothing.
  if (m_nAboutMode && IsModal()) EndModal(wxID_OK);
}
