#pragma once
// The font dialog of the objects' property pages: face, style, size, strike-out, underline,
// and the anti-alias choice the design objects keep beside the font. It works on the Windows
// font structure as the pages exchange it; the desktop's own font chooser cannot hold the
// extra check box, so the dialog is the program's own.
#include <cstdint>

#include <wx/dialog.h>

#include "objects/QXFont.h"

class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxListBox;
class wxStaticText;

class CQXFontDialog : public wxDialog {
 public:
  enum : int { IDD = 221, IDC_FACE = 1136, IDC_STYLE = 1137, IDC_SIZE = 1138,
               IDC_STRIKEOUT = 1040, IDC_UNDERLINE = 1041, IDC_ANTIALIAS = 1700 };
  // logFont: the initial font (null: the default one).
  CQXFontDialog(const SLogFont* logFont, wxWindow* parent);

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  // The chosen font after OK.
  const SLogFont& GetLogFont() const { return m_logFont; }
  int GetPointSize() const { return m_nPointSize; }

  int32_t AntiAlias = 1;

 private:
  void UpdateSample();

  SLogFont m_logFont;
  int m_nPointSize = 10;
  wxListBox* m_pFace = nullptr;
  wxChoice* m_pStyle = nullptr;
  wxComboBox* m_pSize = nullptr;
  wxCheckBox *m_pStrike = nullptr, *m_pUnderline = nullptr, *m_pAntiAlias = nullptr;
  wxStaticText* m_pSample = nullptr;
};
