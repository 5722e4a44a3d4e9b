#pragma once
// Resizable property sheets: one that remembers its placement under a name and reports the page
// that was active when it closed, and one with tab pictures that keeps its size and position in
// a profile section.
#include <string>

#include <wx/bitmap.h>
#include <wx/imaglist.h>
#include <wx/propdlg.h>

// Keeps the position a window has when it is first shown: a window manager may put a new
// window where it likes and ignore the position asked for before it was mapped (openbox does
// with a main window, and again as the frame's layout settles), so the manager's moves within a
// moment of showing are undone. A move or resize of the program's own (told through Asked) or
// a drag of the author's ends the hold.
class CPositionHold {
 public:
  // Call just before showing the window; the hold lives as long as the window. keepSize holds
  // its size as well.
  void Start(wxTopLevelWindow& window, bool keepSize = false);
  // What the window's own DoSetSize is asked for (wxDefaultCoord: unchanged).
  void Asked(const wxWindow& window, int x, int y, int width, int height);

 private:
  wxPoint m_wanted;
  wxSize m_wantedSize;
  long long m_until = 0;
  bool m_bHeld = false;
};

class CQXResizePropSheet : public wxPropertySheetDialog {
 public:
  CQXResizePropSheet() = default;
  CQXResizePropSheet(const wxString& caption, wxWindow* parent, int firstPage = 0,
                     long resizeFlags = 0);
  ~CQXResizePropSheet() override;
  bool Create(const wxString& caption, wxWindow* parent, int firstPage = 0);

  // Builds the button row (OK, Cancel and, when asked, Apply and Help) under the pages.
  void CreateSheetButtons(long flags = wxOK | wxCANCEL);

  bool Show(bool show = true) override;
  int ShowModal() override;
  void EndModal(int code) override;
  bool Destroy() override;

  // Fields the caller sets before showing the sheet.
  std::string m_strPlacementName;   // profile section of the placement; empty: not kept
  wxBitmap m_tabBitmap;             // a strip of 16 x 16 pictures, one per page in page order
  wxColour m_clrTabMask{255, 0, 255};
  int m_nReserved = 0;
  int m_nLastActivePage = 0;        // the page active when the sheet closed

  static constexpr const char* kPlacementValue = "WindowPlacement";

 protected:
  // A move of the program's own ends the hold of the shown position.
  void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

 private:
  void InitSheet();
  void SaveState();

  CPositionHold m_positionHold;

  int m_nFirstPage = 0;
  bool m_bInitialised = false;
  bool m_bSaved = false;
  wxImageList m_tabImages;
};

class CBitmapPropertySheet : public wxPropertySheetDialog {
 public:
  CBitmapPropertySheet() = default;
  CBitmapPropertySheet(const wxString& caption, wxWindow* parent, int firstPage = 0);
  ~CBitmapPropertySheet() override;
  bool Create(const wxString& caption, wxWindow* parent, int firstPage = 0);
  void CreateSheetButtons(long flags = wxOK | wxCANCEL | wxHELP);

  wxBitmap SetTabBitmap(const wxBitmap& strip) { return m_tabBitmap = strip; }
  int SetPictureWidth(int width) { return m_nPictureWidth = width; }
  wxColour SetMaskColour(const wxColour& colour) { return m_clrMask = colour; }
  void SetProfileSection(const std::string& section) {
    m_strProfileSection = section;
    m_bRememberPlacement = true;
  }

  bool Show(bool show = true) override;
  int ShowModal() override;
  void EndModal(int code) override;
  bool Destroy() override;

  int* m_pActivePage = nullptr;
  bool m_bResizable = false;
  int m_nMinWidth = -1;
  int m_nMinHeight = -1;

 protected:
  void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

 private:
  void InitSheet();
  void SaveState();

  CPositionHold m_positionHold;

  wxImageList m_tabImages;
  wxBitmap m_tabBitmap;
  int m_nPictureWidth = 13;
  wxColour m_clrMask{255, 0, 255};
  std::string m_strProfileSection;
  bool m_bRememberPlacement = false;
  int m_nFirstPage = 0;
  bool m_bInitialised = false;
  bool m_bSaved = false;
};

// The placement text kept in the profile: "x,y,width,height,maximized".
std::string FormatPlacement(const wxRect& rect, bool maximized);
bool ParsePlacement(const std::string& text, wxRect* rect, bool* maximized);
// Centres the window on the top-level window it belongs to (the application's main window when
// it has no parent, the screen when that is not shown), kept on that display. A dialog whose
// parent is a pane's control is centred on the frame, not on the control.
void CentreOnOwner(wxTopLevelWindow& window);
// A dialog's placement under the profile section's "WindowPlacement": restoring centres the
// window on its owner first, so a missing, damaged or off-screen entry leaves it there.
void RestoreDialogPlacement(wxTopLevelWindow& window, const std::string& section);
void SaveDialogPlacement(const wxTopLevelWindow& window, const std::string& section);
