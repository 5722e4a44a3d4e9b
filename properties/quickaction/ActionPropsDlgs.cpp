/*
 * Builds the panels that edit one quick action each and moves its fields between the action and
 * the controls. The base class fixes the order: SetAction, then Create, which makes the controls
 * and loads them; SaveToAction later writes them back through the derived class's SaveControls.
 * The action is borrowed and edited in place. Derived classes cast it without a check, so it must
 * be of the kind for which CreateActionPropsDlg made the panel. File panels and address panels
 * each share a base and differ only in small overrides.
 */
#include "properties/quickaction/ActionPropsDlgs.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "properties/pages/KWS50Edit.h"
#include "properties/pages/PageIcons.h"
#include "properties/pages/PageServices.h"

namespace {

// The action keeps UTF-8 and the controls keep wxString: W converts on load, U on save.
wxString W(const std::string& s) { return wxString::FromUTF8(s); }
std::string U(const wxString& s) { return s.ToStdString(wxConvUTF8); }

}  // namespace

// ---- Shared ----

bool CActionPropsBaseDlg::Create(wxWindow* parent) {
  // The controls must exist before LoadFromAction, since LoadControls uses their pointers without
  // a test. The sizer is set first too, because some loaders call Layout.
  if (!parent || !wxPanel::Create(parent, wxID_ANY)) return false;
  auto* top = new wxBoxSizer(wxVERTICAL);
  CreateControls(top);
  SetSizer(top);
  LoadFromAction();
  return true;
}

void CActionPropsBaseDlg::LoadFromAction() {
  if (m_pAction) LoadControls(*m_pAction);
}

void CActionPropsBaseDlg::SaveToAction() {
  if (m_pAction) SaveControls(*m_pAction);
}

CKWS50Edit* CActionPropsBaseDlg::AddPathRow(wxSizer* top, const wxString& label, int editId,
                                            int browseId, const wxString& tooltip,
                                            wxWindow** button) {
  top->Add(new wxStaticText(this, wxID_ANY, label), 0, wxLEFT | wxRIGHT | wxTOP, 4);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // The box is read-only, so the button is the author's way to fill it; the caller gets it back
  // through the last parameter to bind its own handler.
  auto* edit = new CKWS50Edit(this, editId, wxEmptyString, wxTE_READONLY);
  edit->SetMinSize(wxSize(260, -1));
  auto* browse = MakeIconButton(this, browseId, PageIcon::Browse, tooltip);
  row->Add(edit, 1, wxALIGN_CENTER_VERTICAL);
  row->Add(browse, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
  top->Add(row, 0, wxEXPAND | wxALL, 4);
  if (button) *button = browse;
  return edit;
}

wxTextCtrl* CActionPropsBaseDlg::AddTextRow(wxSizer* top, const wxString& label, int editId) {
  top->Add(new wxStaticText(this, wxID_ANY, label), 0, wxLEFT | wxRIGHT | wxTOP, 4);
  // No wxTE_PROCESS_ENTER: Enter belongs to the sheet's default button.
  auto* edit = new wxTextCtrl(this, editId);
  edit->SetMinSize(wxSize(260, -1));
  top->Add(edit, 0, wxEXPAND | wxALL, 4);
  return edit;
}

void CActionPropsBaseDlg::AddRunModeButtons(wxSizer* top) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "Window:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  // The loop index is the stored run mode: 0 normal, 1 minimized, 2 maximized. wxRB_GROUP on the
  // first button starts a group that the next two join, which makes them exclusive.
  static const char* const names[3] = {"Normal", "Minimized", "Maximized"};
  static const int ids[3] = {IDC_RUN_NORMAL, IDC_RUN_MINIMIZED, IDC_RUN_MAXIMIZED};
  for (int i = 0; i < 3; ++i) {
    m_pRunMode[i] = new wxRadioButton(this, ids[i], names[i], wxDefaultPosition, wxDefaultSize,
                                      i == 0 ? wxRB_GROUP : 0);
    row->Add(m_pRunMode[i], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  }
  top->Add(row, 0, wxALL, 4);
}

void CActionPropsBaseDlg::AddExitCheck(wxSizer* top) {
  m_pExit = new wxCheckBox(this, IDC_EXIT, "Exit the application afterwards");
  top->Add(m_pExit, 0, wxALL, 4);
}

void CActionPropsBaseDlg::SetRunMode(int32_t mode) {
  // An unknown mode, such as 7, is shown as Normal and stored as 0 at the next save. The pointer
  // test covers a panel that made no such buttons.
  if (mode < 0 || mode > 2) mode = 0;
  if (m_pRunMode[mode]) m_pRunMode[mode]->SetValue(true);
}

int32_t CActionPropsBaseDlg::GetRunMode() const {
  for (int i = 0; i < 3; ++i)
    if (m_pRunMode[i] && m_pRunMode[i]->GetValue()) return i;
  return 0;
}

void CActionPropsBaseDlg::BrowseFile(CKWS50Edit* box, const std::string& resourceType) {
  // Saved first so that the action already holds what was typed in other boxes, such as a
  // program's arguments, while the chooser is open. Without a chosen file the box stays as it was;
  // a new path is saved at once, since ChangeValue sends no text event.
  SaveToAction();
  std::string relative;
  // Documents and programs are the author's own: the gallery has none to offer.
  if (!BrowseProjectFile(this, resourceType, "", relative, nullptr, true)) return;
  box->ChangeValue(W(MakeStoredPath(relative)));
  SaveToAction();
}

void CActionPropsBaseDlg::BrowseFolder(CKWS50Edit* box) {
  SaveToAction();
  std::string relative;
  if (!PageServices().ChooseProjectFolder(this, relative)) return;
  box->ChangeValue(W(MakeStoredPath(relative)));
  SaveToAction();
}

// ---- Show Page ----

void CActionPropsJumpToPage::CreateControls(wxSizer* top) {
  top->Add(new wxStaticText(this, wxID_ANY, "Show this page:"), 0, wxLEFT | wxRIGHT | wxTOP, 4);
  m_pJumpType = new wxChoice(this, IDC_JUMPTYPE);
  // The position in this list is the stored JumpType, 0 to 6. Reordering it would change the
  // meaning of saved actions, and ApplyRules counts on "Specific Page" being 6.
  for (const char* name : {"First Page", "Previous Page", "Next Page", "Last Page",
                           "Back in History", "Forward in History", "Specific Page"})
    m_pJumpType->Append(name);
  m_pJumpType->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyRules(); });
  top->Add(m_pJumpType, 0, wxEXPAND | wxALL, 4);
  m_pPageLabel = new wxStaticText(this, IDC_PAGE_LABEL, "Page:");
  top->Add(m_pPageLabel, 0, wxLEFT | wxRIGHT | wxTOP, 4);
  m_pPage = new wxChoice(this, IDC_PAGE);
  // Read once, when the panel is built. The choice is filled in the same order, so an index into
  // m_pages is also a selection.
  m_pages = PageServices().GetPageNames();
  for (const std::string& name : m_pages) m_pPage->Append(W(name));
  if (!m_pages.empty()) m_pPage->SetSelection(0);
  m_pPage->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    m_pMissing->Hide();
    Layout();
  });
  top->Add(m_pPage, 0, wxEXPAND | wxALL, 4);
  m_pMissing = new wxStaticText(this, wxID_ANY, wxEmptyString);
  m_pMissing->SetForegroundColour(wxColour(192, 0, 0));
  top->Add(m_pMissing, 0, wxALL, 4);
}

void CActionPropsJumpToPage::LoadControls(CAutorunActionBase& action) {
  auto& jump = static_cast<CAutorunActionJumpToPage&>(action);
  // A JumpType outside 0 to 6 selects nothing, and SaveControls then leaves it as it is.
  m_pJumpType->SetSelection(jump.JumpType >= 0 && jump.JumpType < 7 ? jump.JumpType : wxNOT_FOUND);
  const int page = FindJumpTargetPage(m_pages, jump.TargetPage);
  // An empty target does not count as missing. With pages "Home" and "Info", a target found at
  // index 1 selects "Info", an empty one that matches nothing selects "Home", and an unknown "Old"
  // selects nothing and shows the warning.
  const bool missing = page < 0 && !jump.TargetPage.empty();
  // A page that is gone stays named in the action until the author picks another one.
  m_pPage->SetSelection(missing ? wxNOT_FOUND : (page >= 0 ? page : (m_pages.empty() ? wxNOT_FOUND : 0)));
  m_pMissing->SetLabel(missing ? W("The page \"" + jump.TargetPage + "\" no longer exists.")
                               : wxString());
  m_pMissing->Show(missing);
  ApplyRules();
  Layout();
}

void CActionPropsJumpToPage::SaveControls(CAutorunActionBase& action) {
  auto& jump = static_cast<CAutorunActionJumpToPage&>(action);
  const int type = m_pJumpType->GetSelection();
  // No selection means keep: an unknown type or the name of a missing page survives the save. The
  // page is stored whatever the jump type is, so switching away from "Specific Page" does not lose
  // it.
  if (type != wxNOT_FOUND) jump.JumpType = type;
  const int page = m_pPage->GetSelection();
  if (page != wxNOT_FOUND) jump.TargetPage = U(m_pPage->GetString(page));
}

int CActionPropsJumpToPage::CheckSettings(std::string* message) const {
  // This reads the action, not the controls, so SaveToAction must run first for the latest choices
  // to count. No action, or one of another kind, gives 0.
  const auto* jump = dynamic_cast<const CAutorunActionJumpToPage*>(GetAction());
  return jump ? CheckJumpTarget(*jump, m_pages, message) : 0;
}

void CActionPropsJumpToPage::ApplyRules() {
  // Disabling only greys the page choice; its selection stays and is still saved.
  const bool specific = m_pJumpType->GetSelection() == 6;
  m_pPage->Enable(specific);
  m_pPageLabel->Enable(specific);
}

// ---- Explore Folder ----

void CActionPropsExploreFolder::CreateControls(wxSizer* top) {
  wxWindow* browse = nullptr;
  m_pFolder = AddPathRow(top, "Folder to explore:", IDC_FOLDER, IDC_BROWSE, "Browse for folder", &browse);
  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseFolder(m_pFolder); });
  AddRunModeButtons(top);
  AddExitCheck(top);
}

void CActionPropsExploreFolder::LoadControls(CAutorunActionBase& action) {
  auto& a = static_cast<CAutorunActionExploreFolder&>(action);
  m_pFolder->ChangeValue(W(a.Folder));
  SetRunMode(a.RunMode);
  // Exit is a number in the action: any nonzero value ticks the box, and a save writes 1 or 0.
  m_pExit->SetValue(a.Exit != 0);
}

void CActionPropsExploreFolder::SaveControls(CAutorunActionBase& action) {
  auto& a = static_cast<CAutorunActionExploreFolder&>(action);
  a.Folder = U(m_pFolder->GetValue());
  a.RunMode = GetRunMode();
  a.Exit = m_pExit->GetValue() ? 1 : 0;
}

// ---- Files ----

void CActionPropsFileDlg::CreateControls(wxSizer* top) {
  wxWindow* browse = nullptr;
  m_pFile = AddPathRow(top, "File:", IDC_FILE, m_nBrowseId, m_tooltip, &browse);
  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseFile(m_pFile, m_resourceType); });
  if (m_bRunModes) AddRunModeButtons(top);
  AddExitCheck(top);
}

void CActionPropsFileDlg::LoadControls(CAutorunActionBase& action) {
  // FileOf points at the field inside the action, so one override per kind serves both load and
  // save; a null pointer would skip the path.
  if (std::string* file = FileOf(action)) m_pFile->ChangeValue(W(*file));
  // The cast fits because, of the file panels, only Open Document passes runModes as true. Another
  // that did so would need its own way to reach RunMode.
  if (m_bRunModes) SetRunMode(static_cast<CAutorunActionOpenDocument&>(action).RunMode);
  m_pExit->SetValue(action.Exit != 0);
}

void CActionPropsFileDlg::SaveControls(CAutorunActionBase& action) {
  if (std::string* file = FileOf(action)) *file = U(m_pFile->GetValue());
  if (m_bRunModes) static_cast<CAutorunActionOpenDocument&>(action).RunMode = GetRunMode();
  action.Exit = m_pExit->GetValue() ? 1 : 0;
}

std::string* CActionPropsOpenDocument::FileOf(CAutorunActionBase& action) {
  return &static_cast<CAutorunActionOpenDocument&>(action).File;
}
std::string* CActionPropsPrintDocument::FileOf(CAutorunActionBase& action) {
  return &static_cast<CAutorunActionPrintDocument&>(action).File;
}
std::string* CActionPropsPlayMultimedia::FileOf(CAutorunActionBase& action) {
  return &static_cast<CAutorunActionPlayMultimedia&>(action).File;
}

// ---- Run Program ----

void CActionPropsRunProgram::CreateControls(wxSizer* top) {
  wxWindow *browseFile = nullptr, *browseFolder = nullptr;
  m_pFile = AddPathRow(top, "Program:", IDC_FILE, IDC_BROWSE_FILE, "Browse for file", &browseFile);
  browseFile->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseFile(m_pFile, ""); });
  m_pArgs = AddTextRow(top, "Arguments:", IDC_ARGS);
  // The folder is independent of the program: choosing a program fills only its own box.
  m_pWorkDir = AddPathRow(top, "Working folder:", IDC_WORKDIR, IDC_BROWSE_FOLDER,
                          "Browse for folder", &browseFolder);
  browseFolder->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseFolder(m_pWorkDir); });
  AddRunModeButtons(top);
  AddExitCheck(top);
}

void CActionPropsRunProgram::LoadControls(CAutorunActionBase& action) {
  auto& a = static_cast<CAutorunActionRunProgram&>(action);
  m_pFile->ChangeValue(W(a.File));
  m_pArgs->ChangeValue(W(a.Args));
  m_pWorkDir->ChangeValue(W(a.WorkingDir));
  SetRunMode(a.RunMode);
  m_pExit->SetValue(a.Exit != 0);
}

void CActionPropsRunProgram::SaveControls(CAutorunActionBase& action) {
  auto& a = static_cast<CAutorunActionRunProgram&>(action);
  a.File = U(m_pFile->GetValue());
  a.Args = U(m_pArgs->GetValue());
  a.WorkingDir = U(m_pWorkDir->GetValue());
  a.RunMode = GetRunMode();
  a.Exit = m_pExit->GetValue() ? 1 : 0;
}

// ---- Addresses ----

void CActionPropsAddressDlg::CreateControls(wxSizer* top) {
  m_pAddress = AddTextRow(top, m_label, m_nEditId);
  AddExitCheck(top);
}

void CActionPropsAddressDlg::LoadControls(CAutorunActionBase& action) {
  if (std::string* address = AddressOf(action)) m_pAddress->ChangeValue(W(*address));
  m_pExit->SetValue(action.Exit != 0);
}

void CActionPropsAddressDlg::SaveControls(CAutorunActionBase& action) {
  // The address is stored as typed, without trimming or a check of its form.
  if (std::string* address = AddressOf(action)) *address = U(m_pAddress->GetValue());
  action.Exit = m_pExit->GetValue() ? 1 : 0;
}

std::string* CActionPropsOpenEmail::AddressOf(CAutorunActionBase& action) {
  return &static_cast<CAutorunActionSendEmail&>(action).Email;
}
std::string* CActionPropsViewWebsite::AddressOf(CAutorunActionBase& action) {
  return &static_cast<CAutorunActionViewWebsite&>(action).Website;
}

// ---- Text ----

std::string CActionPropsTextDlg::TextOf(int32_t type) {
  switch (type) {
    case AAT_NONE: return "No action will be performed.";
    case AAT_BACKGROUND_MUSIC: return "This action will toggle the play state of the background music.";
    case AAT_EXIT: return "This action will exit the application.";
    default: return {};
  }
}

void CActionPropsTextDlg::CreateControls(wxSizer* top) {
  m_pText = new wxStaticText(this, IDC_TEXT, wxEmptyString);
  top->Add(m_pText, 0, wxALL, 8);
}

void CActionPropsTextDlg::LoadControls(CAutorunActionBase& action) {
  m_pText->SetLabel(W(TextOf(action.Type)));
  // The label was created empty, so the panel is laid out again once it has its text.
  Layout();
}

// ---- Factory ----

std::unique_ptr<CActionPropsBaseDlg> CreateActionPropsDlg(int32_t kind) {
  // The three kinds without settings share the text panel, which picks its line from the action's
  // Type, not from this argument. The returned panel has no window yet: call SetAction, then
  // Create. From then on its wxWidgets parent would delete it with its other children, so the
  // holder must delete it before the parent goes, or release it.
  switch (kind) {
    case AAT_NONE:
    case AAT_BACKGROUND_MUSIC:
    case AAT_EXIT: return std::make_unique<CActionPropsTextDlg>();
    case AAT_JUMP_TO_PAGE: return std::make_unique<CActionPropsJumpToPage>();
    case AAT_RUN_PROGRAM: return std::make_unique<CActionPropsRunProgram>();
    case AAT_OPEN_DOCUMENT: return std::make_unique<CActionPropsOpenDocument>();
    case AAT_PRINT_DOCUMENT: return std::make_unique<CActionPropsPrintDocument>();
    case AAT_SEND_EMAIL: return std::make_unique<CActionPropsOpenEmail>();
    case AAT_VIEW_WEBSITE: return std::make_unique<CActionPropsViewWebsite>();
    case AAT_EXPLORE_FOLDER: return std::make_unique<CActionPropsExploreFolder>();
    case AAT_PLAY_MULTIMEDIA: return std::make_unique<CActionPropsPlayMultimedia>();
    default: return nullptr;
  }
}
