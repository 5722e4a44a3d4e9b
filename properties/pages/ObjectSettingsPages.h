/*
 * Lets a user edit one object per page through public value members, with the controls themselves
 * kept private. Each class overrides the same hooks: LoadFromObject and StoreToObject move values
 * between object and members, and the two Transfer methods move them between members and controls.
 * CreateControls sets the private control pointers, so the transfers need it to have run.
 * ApplyFirstButtonFile stands apart from the pages and fills an SButtonFileFields for the button
 * page to show.
 */
#pragma once
// The settings pages of the button, label, image and Flash objects, each a small class on the
// common settings-page mechanism (SettingsPage.h).
#include <string>

#include "objects/QXFont.h"
#include "properties/pages/SettingsPage.h"

class CButtonFile;
class CKivraButtonObject;
class wxCheckBox;
class wxChoice;
class wxRadioBox;
class wxWindow;

// The font and page fields a button takes from its first button file.
struct SButtonFileFields {
  // These values are not written to the button by ApplyFirstButtonFile. The page copies them into
  // its members, and they reach the object with StoreToObject.
  std::string caption;
  int32_t style = 0;
  COLORREF up = 0, highlight = 0, down = 0, disabled = 0;
};
// At once on the first file: the normal face's size, the hand cursor and the file's font; the
// fields the page shows next. logPixelsY converts the file's point size.
void ApplyFirstButtonFile(CKivraButtonObject& button, CButtonFile& file, int logPixelsY,
                          SButtonFileFields& fields);

// Edits a button's file, caption, behaviour and caption colours. Its Browse also takes settings
// from the chosen button file, so it changes more than the file name.
class CObPropButtonSettings : public CObPropSettingsPage {
 public:
  // Control ids are scoped to their class, and pages reuse numbers: 1054 is the file edit on three
  // of them. Qualify an id with its page when looking a control up.
  enum : int {
    IDD = 1353, IDC_FILE = 1054, IDC_BROWSE = 1013, IDC_CAPTION = 1184, IDC_FONT = 1648,
    IDC_SPELL = 1650, IDC_CAPX = 1142, IDC_CAPX_SPIN = 1143, IDC_CAPY = 1146,
    IDC_CAPY_SPIN = 1147, IDC_ALIGN = 1154, IDC_STYLE = 1651, IDC_STATE = 1653,
    IDC_UPCOLOR = 1649, IDC_HIGHLIGHTCOLOR = 1658, IDC_DOWNCOLOR = 1659,
    IDC_DISABLEDCOLOR = 1660, IDC_MATCH = 1661
  };
  CObPropButtonSettings() : CObPropSettingsPage("BUTTON_SETTINGS") {}

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  void Browse();
  void MatchColors();

  std::string m_strFilename, m_strCaption;
  // -1 means that no item is chosen yet; it lies outside each radio box and is ignored there until
  // LoadFromObject supplies the real index.
  int32_t m_nStyle = -1, m_nState = -1, m_nAlign = -1, m_nCapXOff = 0, m_nCapYOff = 0;
  COLORREF m_crUp = 0, m_crHighlight = 0, m_crDown = 0, m_crDisabled = 0;

 protected:
  void LoadFromObject() override;
  void StoreToObject() override;
  void CreateControls() override;
  void ApplyRules() override;

 private:
  // The window hierarchy owns the controls, as usual in wxWidgets, so these pointers are never
  // deleted here.
  CKWS50Edit* m_pFile = nullptr;
  CSpellCheckEdit* m_pCaption = nullptr;
  SIntEdit m_capX, m_capY;
  wxRadioBox *m_pAlign = nullptr, *m_pStyle = nullptr;
  wxChoice* m_pState = nullptr;
  wxColourPickerCtrl *m_pUp = nullptr, *m_pHighlight = nullptr, *m_pDown = nullptr,
                     *m_pDisabled = nullptr;
};

// Has no ApplyRules override, since none of its controls depends on another. It does override
// OnKillActive, to refuse an empty text.
class CObPropLabelSettings : public CObPropSettingsPage {
 public:
  enum : int {
    IDD = 1355, IDC_TEXT = 1184, IDC_FONT = 1648, IDC_SPELL = 1650, IDC_ALIGN = 1154,
    IDC_ORIENTATION = 1157, IDC_NORMALCOLOR = 1649, IDC_HIGHLIGHTCOLOR = 1658,
    IDC_DOWNCOLOR = 1659, IDC_DISABLEDCOLOR = 1660, IDC_MATCH = 1661
  };
  CObPropLabelSettings() : CObPropSettingsPage("LABEL_SETTINGS") {}

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  bool OnKillActive() override;
  // The orientation radio's choice (0 to 3: 0, 90, 180, 270 degrees), applied at once.
  void SetOrientation(int choice);

  std::string m_strText;
  // m_nOrientation is an index from 0 to 3, not an angle; the object holds degrees.
  int32_t m_nAlign = -1, m_nOrientation = -1;
  COLORREF m_crNormal = 0, m_crHighlight = 0, m_crDown = 0, m_crDisabled = 0;

 protected:
  void LoadFromObject() override;
  void StoreToObject() override;
  void CreateControls() override;

 private:
  CSpellCheckEdit* m_pText = nullptr;
  wxRadioBox *m_pAlign = nullptr, *m_pOrientation = nullptr;
  wxColourPickerCtrl *m_pNormal = nullptr, *m_pHighlight = nullptr, *m_pDown = nullptr,
                     *m_pDisabled = nullptr;
};

// Overrides OnKillActive to keep opacity within 0 to 100. Storing reloads the image only if a
// transparency or opacity value changed.
class CObPropImageSettings : public CObPropSettingsPage {
 public:
  enum : int {
    IDD = 1358, IDC_FILE = 1054, IDC_BROWSE = 1013, IDC_USETRANS = 1692, IDC_TRANSCOLOR = 1691,
    IDC_TOLERANCE = 1144, IDC_TOLERANCE_SPIN = 1145, IDC_OPACITY = 1116,
    IDC_OPACITY_SPIN = 1118, IDC_HTMODE = 1693, IDC_LABEL_COLOR = 1695, IDC_LABEL_TOLERANCE = 1696
  };
  CObPropImageSettings() : CObPropSettingsPage("IMAGE_SETTINGS") {}

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  bool OnKillActive() override;
  void Browse();

  std::string m_strFilename;
  // m_bUseTransColor is an integer flag like the object's field, with 0 for off. Tolerance and
  // opacity are percentages, and opacity starts at 100, fully opaque.
  int32_t m_bUseTransColor = 0, m_nTolerance = 0, m_nOpacity = 100, m_nHTMode = -1;
  COLORREF m_crTrans = 0;

 protected:
  void LoadFromObject() override;
  void StoreToObject() override;
  void CreateControls() override;
  void ApplyRules() override;

 private:
  CKWS50Edit* m_pFile = nullptr;
  wxCheckBox* m_pUseTrans = nullptr;
  wxColourPickerCtrl* m_pTrans = nullptr;
  SIntEdit m_tolerance, m_opacity;
  wxChoice* m_pHTMode = nullptr;
  // Held as plain wxWindow pointers because the labels are only ever enabled or greyed.
  wxWindow *m_pColorLabel = nullptr, *m_pToleranceLabel = nullptr;
};

// Edits a movie's file, display and playback options. It has no OnKillActive override, as its
// values come from choices, check boxes, a picker and a free file name.
class CObPropFlashSettings : public CObPropSettingsPage {
 public:
  enum : int {
    IDD = 1361, IDC_FILE = 1054, IDC_BROWSE = 1013, IDC_ALIGN = 1714, IDC_MENU = 1715,
    IDC_OVERRIDEBG = 1712, IDC_BGCOLOR = 1565, IDC_QUALITY = 1696, IDC_SCALE = 1703,
    IDC_DEVICEFONT = 1716, IDC_AUTOSTART = 1701, IDC_LOOP = 1704
  };
  CObPropFlashSettings() : CObPropSettingsPage("FLASH_SETTINGS") {}

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  void Browse();

  std::string m_strFilename;
  // The four indexes start at -1, nothing chosen, while the flags start at 0, off.
  int32_t m_nAlign = -1, m_nMenu = -1, m_bOverrideBG = 0, m_nQuality = -1, m_nScale = -1;
  int32_t m_bDeviceFont = 0, m_bAutoStart = 0, m_bLoop = 0;
  COLORREF m_crBG = 0;

 protected:
  void LoadFromObject() override;
  void StoreToObject() override;
  void CreateControls() override;
  void ApplyRules() override;

 private:
  CKWS50Edit* m_pFile = nullptr;
  wxChoice *m_pAlign = nullptr, *m_pMenu = nullptr, *m_pQuality = nullptr, *m_pScale = nullptr;
  wxCheckBox *m_pOverride = nullptr, *m_pDeviceFont = nullptr, *m_pAutoStart = nullptr,
             *m_pLoop = nullptr;
  wxColourPickerCtrl* m_pBG = nullptr;
};
