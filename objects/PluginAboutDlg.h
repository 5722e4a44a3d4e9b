#pragma once
// The about box of an object or action plug-in: its icon, a summary (name, file, version), the
// author's information, the plug-in's help and a link to more plug-ins on the maker's site.
#include <wx/dialog.h>
#include <wx/icon.h>

#include <functional>
#include <string>

class CObjectPluginDll;
class wxButton;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;

class CPluginAboutDlg : public wxDialog {
 public:
  enum : int {
    IDC_FIND_MORE = 1052,
    IDC_PLUGIN_HELP = 1051,
    IDC_ICON = 1341,
    IDC_INFORMATION = 1580,
    IDC_SUMMARY = 1579,
  };
  enum : int { kObjectPlugin = 0, kActionPlugin = 1 };

  explicit CPluginAboutDlg(wxWindow* parent);

  // "Plugin Name: %s\r\nFile: %s\r\nVersion: %s", as every caller fills the summary.
  static std::string FormatSummary(const std::string& name, const std::string& file,
                                   const std::string& version);
  // The profile value (section "Settings") with the address of the maker's plug-in page.
  static std::string GetFindMorePluginsUrl();
  // Opens that page in the browser, or says to `parent` why it could not.
  static void OpenFindMorePlugins(wxWindow* parent);

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  // Set by the caller before the dialog is shown. An invalid icon shows the designer's plug-in
  // icon; the caller keeps its icon.
  wxIcon m_hIcon;
  int m_nKind = kObjectPlugin;
  // The target of the help button: the object plug-in's library for kind 0; for kind 1 the
  // action plug-in, whose help m_actionPluginHelp shows.
  void* m_pPlugin = nullptr;
  std::function<bool()> m_actionPluginHelp;
  std::string m_strInformation;
  std::string m_strSummary;

 private:
  void OnInitDialog(wxInitDialogEvent& event);
  void OnPluginHelp(wxCommandEvent& event);
  void OnFindMorePlugins(wxCommandEvent& event);

  wxButton* m_linkButton = nullptr;
  wxStaticBitmap* m_iconStatic = nullptr;
  wxStaticText* m_summaryStatic = nullptr;
  wxTextCtrl* m_informationEdit = nullptr;
};
