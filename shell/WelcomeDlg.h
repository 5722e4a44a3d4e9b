#pragma once
// The picture-only start screen shown when the designer starts without a project: Create,
// Open, Restore (the most recent project) and Exit, centred on the main window. Escape or
// closing the window ends it with the action still Create. Tab and the arrow keys move between
// the buttons (the current one shows its hover picture); Enter and Space press it.
#include <string>

#include <wx/dialog.h>

#include "foundation/RasterImage.h"

class CImageHoverButton;

class CWelcomeDlg : public wxDialog {
 public:
  enum { IDD = 276, IDC_CREATE = 1018, IDC_OPEN = 1169, IDC_RESTORE = 1651, IDC_EXIT = 1171 };
  // kCancelled is never the dialog's own answer: a replaced run (tests) returns it to end the
  // flow without a choice.
  enum Action { kCancelled = -1, kCreate = 0, kOpen = 1, kRestore = 2, kExit = 3 };
  // The template's size, kept when the background cannot be loaded.
  static constexpr int kTemplateWidth = 502, kTemplateHeight = 320;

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
  // The button Enter or Space presses (index 0..3).
  int GetKeyboardButton() const { return m_nKeyButton; }
  const CRasterImage& GetBackground() const { return m_background; }
  // The archive's password: the setting "IntroArchivePassword" (section "Settings").
  static std::string ArchivePassword();
  // Where a window of that size lies centred on the owner's rectangle (before it is kept on
  // the screen).
  static wxPoint CentredOn(const wxRect& owner, const wxSize& size);

 private:
  void Choose(int action);
  void Arrange();
  // Centred on the owner, wholly on the screen.
  void Place();
  void OnCharHook(wxKeyEvent& event);
  // Moves the keyboard's button by step (+1, -1) over the enabled buttons, wrapping.
  void MoveKeyboardButton(int step);
  void ShowKeyboardButton();

  CRasterImage m_background;
  class wxSizerItem* m_pSizeItem = nullptr;
  CImageHoverButton* m_buttons[4] = {};
  int m_nAction = kCreate;
  int m_nKeyButton = kCreate;
  bool m_bImagesLoaded = false;
};
