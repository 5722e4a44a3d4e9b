/*
 * Shows what is known about one plug-in and leads to its help and to the page with more plug-ins.
 * The caller fills the public members first and then shows the dialog. On opening, OnInitDialog
 * sets the pictures and the base class's handler then calls TransferDataToWindow for the texts.
 * The help button picks its target by m_nKind.
 */
#include "objects/PluginAboutDlg.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "objects/PluginHost.h"
#include "objects/PluginIcons.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "platform/shell/Shell.h"

CPluginAboutDlg::CPluginAboutDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "About Plugin", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* head = new wxBoxSizer(wxHORIZONTAL);
  // The default icon gives the control its size for the first fit; OnInitDialog puts the final one
  // in.
  m_iconStatic = new wxStaticBitmap(this, IDC_ICON, wxBitmap(MakePluginIconImage()));
  head->Add(m_iconStatic, 0, wxALL, 8);
  m_summaryStatic =
      new wxStaticText(this, IDC_SUMMARY, "", wxDefaultPosition, wxSize(FromDIP(380), -1));
  head->Add(m_summaryStatic, 1, wxTOP | wxRIGHT | wxBOTTOM | wxEXPAND, 8);
  top->Add(head, 0, wxEXPAND);

  top->Add(new wxStaticText(this, wxID_ANY, "Plugin information:"), 0, wxLEFT | wxRIGHT, 8);
  m_informationEdit = new wxTextCtrl(this, IDC_INFORMATION, "", wxDefaultPosition,
                                     FromDIP(wxSize(440, 140)), wxTE_MULTILINE | wxTE_READONLY);
  top->Add(m_informationEdit, 1, wxALL | wxEXPAND, 8);

  top->Add(new wxStaticText(this, wxID_ANY,
                            "Plugins are developed and distributed independently of "
                            "Kivra Workshop."),
           0, wxLEFT | wxRIGHT, 8);
  top->Add(
      new wxStaticText(this, wxID_ANY, "Please direct questions about a plugin to its author."), 0,
      wxALL, 8);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 4);
  buttons->Add(new wxButton(this, IDC_PLUGIN_HELP, "Plugin Help"), 0, wxALL, 4);
  m_linkButton = new wxButton(this, IDC_FIND_MORE, "More Plugins");
  buttons->Add(m_linkButton, 0, wxALL, 4);
  buttons->AddStretchSpacer();
  top->Add(buttons, 0, wxEXPAND | wxBOTTOM, 4);

  SetSizerAndFit(top);
  // There is no Cancel button, so Escape acts as OK and also passes through
  // TransferDataFromWindow.
  SetEscapeId(wxID_OK);

  Bind(wxEVT_INIT_DIALOG, &CPluginAboutDlg::OnInitDialog, this);
  Bind(wxEVT_BUTTON, &CPluginAboutDlg::OnPluginHelp, this, IDC_PLUGIN_HELP);
  Bind(wxEVT_BUTTON, &CPluginAboutDlg::OnFindMorePlugins, this, IDC_FIND_MORE);
}

// The lines end in CR LF, which TransferDataToWindow reduces to LF for the label.
std::string CPluginAboutDlg::FormatSummary(const std::string& name, const std::string& file,
                                           const std::string& version) {
  return "Plugin Name: " + name + "\r\nFile: " + file + "\r\nVersion: " + version;
}

std::string CPluginAboutDlg::GetFindMorePluginsUrl() {
  return platform::profile::GetString("Settings", "FindMorePluginsUrl",
                                      "https://www.corvana.com/route.php?pid=kws60plugins");
}

bool CPluginAboutDlg::TransferDataToWindow() {
  // The toolkit's static text breaks lines at LF only.
  wxString summary = wxString::FromUTF8(m_strSummary);
  summary.Replace("\r\n", "\n");
  m_summaryStatic->SetLabel(summary);
  m_informationEdit->ChangeValue(wxString::FromUTF8(m_strInformation));
  // The summary was empty when the constructor fitted the dialog, so the layout and the size are
  // worked out again for the real text.
  Layout();
  GetSizer()->Fit(this);
  return true;
}

// Only the information text is read back. Its control is read-only, so the user cannot have edited
// it.
bool CPluginAboutDlg::TransferDataFromWindow() {
  m_strInformation = m_informationEdit->GetValue().utf8_string();
  return true;
}

void CPluginAboutDlg::OnInitDialog(wxInitDialogEvent& event) {
  // The base handler runs after this one returns and calls TransferDataToWindow. The pictures set
  // below are therefore in place when that method fits the dialog to its content.
  event.Skip();  // the data exchange
  wxBitmap icon;
  if (m_hIcon.IsOk()) icon.CopyFromIcon(m_hIcon);
  // Covers both an m_hIcon that was never set and one that could not be copied into a bitmap.
  if (!icon.IsOk()) icon = wxBitmap(MakePluginIconImage());
  m_iconStatic->SetBitmap(icon);
  m_linkButton->SetBitmap(wxBitmap(MakeFindPluginsIconImage()));
  m_linkButton->SetBitmapMargins(6, 0);
  m_linkButton->SetToolTip("Find more plugins on the Web");
}

void CPluginAboutDlg::OnPluginHelp(wxCommandEvent&) {
  // Without m_pPlugin the button does nothing for either kind, even if m_actionPluginHelp is set.
  if (!m_pPlugin) return;
  // The cast relies on the caller pairing the two members: kind 0 goes only with a
  // CObjectPluginDll. For the other kind the function is tested first, because calling an empty
  // std::function throws.
  if (m_nKind == kObjectPlugin)
    static_cast<CObjectPluginDll*>(m_pPlugin)->ShowHelpForPlugin(wxTheApp->GetTopWindow());
  else if (m_nKind == kActionPlugin && m_actionPluginHelp)
    m_actionPluginHelp();
}

void CPluginAboutDlg::OpenFindMorePlugins(wxWindow* parent) {
  const std::string url = GetFindMorePluginsUrl();
  // An empty sentence means there is nothing to report, so the message box appears only on
  // failure.
  const std::string why =
      platform::shell::WhyNotOpened(platform::shell::OpenUrl(url), "The web page " + url);
  if (!why.empty())
    platform::ShowMessageBox(why, platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                             "Kivra Workshop", parent);
}

void CPluginAboutDlg::OnFindMorePlugins(wxCommandEvent&) { OpenFindMorePlugins(this); }
