#pragma once
// The settings pages of plug-in, video and web browser objects, on the common settings-page
// mechanism (SettingsPage.h). The plug-in page hands over to the plug-in's own properties
// dialog and About box; the video page edits the movie, playback, control bar and window mask
// (its rules are window-free in MediaPageRules.h); the web page edits the start address.
#include <functional>
#include <string>

#include "properties/pages/MediaPageRules.h"
#include "properties/pages/SettingsPage.h"

class CObjectPluginDll;
class CPluginAboutDlg;
class wxCheckBox;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class CObPropPluginSettings : public CObPropSettingsPage {
 public:
  enum : int { IDD = 1366, IDC_NAME = 1760, IDC_PROPERTIES = 1049, IDC_ABOUT = 1617 };
  CObPropPluginSettings() : CObPropSettingsPage("PLUGIN_SETTINGS") {}

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override { return true; }
  // The plug-in's own dialog; what it changes stays in the plug-in's instance.
  void ShowPluginProperties();
  // The About box with the plug-in's name, file, version, author text and its ".ico" icon.
  void ShowAboutPlugin();
  // The object's plug-in library, found only among the scanned plug-in files; null without an
  // instance or when the file is not there.
  CObjectPluginDll* FindPluginDll() const;

  std::string m_strName;
  // Runs the filled About box; null: modally.
  static std::function<void(CPluginAboutDlg&)> s_showAbout;

 protected:
  void LoadFromObject() override;
  // The plug-in keeps its properties in its instance; the sheet reloads the object after OK.
  void StoreToObject() override {}
  void CreateControls() override;

 private:
  wxTextCtrl* m_pName = nullptr;
};

class CObPropVideoSettings : public CObPropSettingsPage {
 public:
  enum : int {
    IDD = 1360, IDC_FILE = 1054, IDC_BROWSE = 1013, IDC_BACKCOLOR = 1702, IDC_SIZEMODE = 1703,
    IDC_CONTROLBAR = 1708, IDC_TIMEDISPLAY = 1695, IDC_CTRLBACKCOLOR = 1706,
    IDC_CTRLFORECOLOR = 1707, IDC_SHOWCONTROLS = 1709, IDC_SHOWSLIDER = 1710,
    IDC_AUTOSTART = 1701, IDC_LOOP = 1704, IDC_SHOWBORDER = 1705, IDC_APPLYMASK = 1883,
    IDC_MASKFILE = 1884, IDC_MASKBROWSE = 1885, IDC_FITTRANS = 1888, IDC_LABEL_TIME = 1732,
    IDC_LABEL_COLORS = 1733
  };
  CObPropVideoSettings() : CObPropSettingsPage("VIDEO_SETTINGS") {}

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  void BrowseMovie();
  void BrowseMask();
  // The Show Controls box as the author has left it, saved or not.
  bool ShowsControls() const;

  SVideoPageValues m_values;
  // The text of the selected control-bar entry; empty without a selection.
  std::string m_strControlBar;

 protected:
  void LoadFromObject() override;
  void StoreToObject() override;
  void CreateControls() override;
  void ApplyRules() override;

 private:
  void FillControlBarList();

  CKWS50Edit *m_pFile = nullptr, *m_pMask = nullptr;
  wxColourPickerCtrl *m_pBack = nullptr, *m_pCtrlBack = nullptr, *m_pCtrlFore = nullptr;
  wxChoice *m_pSizeMode = nullptr, *m_pControlBar = nullptr, *m_pTimeDisplay = nullptr;
  wxCheckBox *m_pShowControls = nullptr, *m_pShowSlider = nullptr, *m_pAutoStart = nullptr,
             *m_pLoop = nullptr, *m_pShowBorder = nullptr, *m_pApplyMask = nullptr,
             *m_pFitTrans = nullptr;
  wxWindow *m_pMaskBrowse = nullptr, *m_pTimeLabel = nullptr, *m_pColorsLabel = nullptr;
};

class CObPropWebSettings : public CObPropSettingsPage {
 public:
  enum : int { IDD = 1356, IDC_ADDRESS = 1499, IDC_BROWSE = 1013 };
  CObPropWebSettings() : CObPropSettingsPage("WEB_SETTINGS") {}

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  void Browse();

  std::string m_strInitialPage;

 protected:
  void LoadFromObject() override;
  void StoreToObject() override;
  void CreateControls() override;

 private:
  CKWS50Edit* m_pAddress = nullptr;
};
