#pragma once
// The "Settings" page of a page's properties sheet: the page's name, its transition and the
// transition's settings, its background (solid colour, gradient, or image with a style and a
// colour behind it) and the pages it inherits its background and objects from. The rules live
// in the headless functions below; the page is a thin view over SPagePropValues.
#include <cstdint>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "objects/DesignObjectType.h"

class CDesignDoc;
class CKWS50Edit;
class CKivraMenuPage;
class wxBitmapButton;
class wxChoice;
class wxColourPickerCtrl;
class wxRadioButton;
class wxStaticText;

inline constexpr const char* kNoneChoice = "None";

// What the page shows and edits; written into the page only at OK.
struct SPagePropValues {
  std::string name;
  std::string imageFile;
  int32_t backgroundType = -1;  // 0 solid colour, 1 gradient, 2 image
  int32_t imageStyle = -1;      // 0 fit to page, 1 tile, 2 actual size
  COLORREF solid = 0, gradient1 = 0, gradient2 = 0, behindImage = 0;
  std::string transition;          // the chosen list entry; kNoneChoice for none
  std::string transitionSettings;  // the pending settings text
  std::string inheritBG;           // list entries; kNoneChoice for none
  std::string inheritObs;
};

SPagePropValues LoadPagePropValues(const CKivraMenuPage& page);

// A drop-down list and its selection.
struct SChoiceList {
  std::vector<std::string> entries;
  int selection = 0;
};
// "None", then every other page's name in page-table order. The stored name is selected when
// an entry equals it; a stored name no page has any more is kept as an entry of its own, so
// that OK writes it back unchanged.
SChoiceList InheritChoices(const CDesignDoc& doc, const std::string& pageName,
                           const std::string& stored);
// "None", then the display names of the installed transitions; an uninstalled stored
// transition is kept the same way.
SChoiceList TransitionChoices(const CDesignDoc& doc, const std::string& stored);

// A refusal of the page's checks: the message, its title and whether it is an error (else a
// notice with the exclamation icon). Empty message: the values pass.
struct SPagePropRefusal {
  std::string message;
  std::string title;
  bool error = false;
  int field = 0;  // 0 the name, 1 the image file
};
SPagePropRefusal CheckPagePropValues(const SPagePropValues& values, const CKivraMenuPage& page,
                                     const CDesignDoc& doc);
// OnOK's writing of the values into the page (the script references follow a new name).
void ApplyPagePropValues(const SPagePropValues& values, CKivraMenuPage& page, CDesignDoc& doc);

class CPagePropSettings : public wxPanel {
 public:
  enum : int {
    IDD = 1362, IDC_NAME = 1184, IDC_TRANSITION = 1729, IDC_TRANS_SETTINGS = 1728,
    IDC_SOLID = 1718, IDC_GRADIENT = 1719, IDC_IMAGE = 1720, IDC_SOLIDCOLOR = 1565,
    IDC_GRADIENT1 = 1566, IDC_GRADIENT2 = 1722, IDC_FILELABEL = 1478, IDC_FILE = 1054,
    IDC_BROWSE = 1013, IDC_FIT = 1724, IDC_TILE = 1725, IDC_ACTUAL = 1726,
    IDC_BEHINDLABEL = 1865, IDC_BEHINDCOLOR = 1567, IDC_INHERITBG = 1730, IDC_INHERITOBS = 1731
  };
  static constexpr const char* kHelpTopic = "PAGE_SETTINGS";

  CPagePropSettings() = default;
  // The sheet sets the page (and the document it belongs to) before the window is created.
  void SetPage(CKivraMenuPage* page, CDesignDoc* doc) {
    m_pPage = page;
    m_pDoc = doc;
  }
  bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);

  // The checks; false keeps the page (the author has been told why).
  bool OnKillActive();
  void OnOK();
  void ShowHelp();

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  void UpdateBackgroundControls();
  void OnBrowseImage();
  void OnTransitionSettings();

  SPagePropValues m_values;

 private:
  void CreateControls();

  CKivraMenuPage* m_pPage = nullptr;
  CDesignDoc* m_pDoc = nullptr;
  CKWS50Edit* m_pName = nullptr;
  CKWS50Edit* m_pFile = nullptr;
  wxChoice *m_pTransition = nullptr, *m_pInheritBG = nullptr, *m_pInheritObs = nullptr;
  wxBitmapButton *m_pTransSettings = nullptr, *m_pBrowse = nullptr;
  wxRadioButton* m_pType[3] = {};
  wxRadioButton* m_pStyle[3] = {};
  wxColourPickerCtrl *m_pSolid = nullptr, *m_pGradient1 = nullptr, *m_pGradient2 = nullptr,
                     *m_pBehind = nullptr;
  wxStaticText *m_pFileLabel = nullptr, *m_pBehindLabel = nullptr;
};
