#pragma once
// The picture-only start screen shown when the designer starts without a project: Create,
// Open, Restore (the most recent project) and Exit. Escape cancels it.
#include <string>

#include <wx/dialog.h>

#include "foundation/RasterImage.h"

class CImageHoverButton;

class CWelcomeDlg : public wxDialog {
 public:
  enum { IDD = 276, IDC_CREATE = 1018, IDC_OPEN = 1169, IDC_RESTORE = 1651, IDC_EXIT = 1171 };
  enum Action { kCancelled = -1, kCreate = 0, kOpen = 1, kRestore = 2, kExit = 3 };

  explicit CWelcomeDlg(wxWindow* parent);

  // Set by the creator before ShowModal.
  std::string m_strArchivePath;
  std::string m_strRestoreTooltip;
  bool m_bRestoreDisabled = false;

  int ShowModal() override;
  int GetAction() const { return m_nAction; }
  // Loads the pictures once; false at the first that fails (after its message).
  bool LoadImages();
  bool LoadArchiveImage(const std::string& member, CRasterImage& target);
  CImageHoverButton* GetButton(int index) const { return m_buttons[index]; }
  const CRasterImage& GetBackground() const { return m_background; }
  // The archive's password: the setting "IntroArchivePassword" (section "Settings").
  static std::string ArchivePassword();

 private:
  void Choose(int action);
  void Arrange();
  void OnPaint(wxPaintEvent&);
  void OnLeftDown(wxMouseEvent&);
  void OnMotion(wxMouseEvent&);
  void OnLeftUp(wxMouseEvent&);

  CRasterImage m_background;
  CImageHoverButton* m_buttons[4] = {};
  int m_nAction = kCreate;
  bool m_bImagesLoaded = false;
  bool m_bDragging = false;
  wxPoint m_dragStart;
};
