/*
 * Lets the user tick which installed action plug-ins a project uses and writes the choice back to
 * the project. EntriesOf turns the installed list into rows, the model sorts and ticks them, and
 * the dialog shows them in a check list whose row numbers equal the model's indices. On OK the
 * ticks are gathered into the project's list, which the dialog holds by reference.
 * EditProjectActionPlugins wraps this in an undo step, taken before the dialog runs and discarded
 * on Cancel. The About box, the chooser and the modal run go through replaceable functions.
 */
#include "settings/menubar/ActionPluginsDlg.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cctype>
#include <numeric>

#include "document/ActionPluginList.h"
#include "document/CheckPointInfo.h"
#include "document/DesignDoc.h"
#include "foundation/ResizePropSheet.h"
#include "objects/PluginAboutDlg.h"

namespace {

// Orders without regard to case, then by the original bytes, so that names differing only in case
// have a fixed order: "alpha", "Beta", "beta".
bool LessByName(const SActionPluginEntry& a, const SActionPluginEntry& b) {
  const auto lower = [](const std::string& s) {
    std::string t = s;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 can be in a plain char.
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  const std::string la = lower(a.name), lb = lower(b.name);
  return la != lb ? la < lb : a.name < b.name;
}

}  // namespace

CActionPluginsModel::CActionPluginsModel(std::vector<SActionPluginEntry> entries,
                                         const std::vector<std::string>& projectList)
    : m_entries(std::move(entries)) {
  // Sorting must come before the ticks are computed: m_ticked runs parallel to m_entries and
  // nothing reorders either afterwards.
  std::stable_sort(m_entries.begin(), m_entries.end(), LessByName);
  for (const auto& e : m_entries)
    m_ticked.push_back(std::find(projectList.begin(), projectList.end(), e.relativePath) !=
                       projectList.end());
}

// Each entry keeps the plug-in's address for the About box, so the plug-in list must stay
// unchanged while the entries are in use.
std::vector<SActionPluginEntry> CActionPluginsModel::EntriesOf(const CActionPluginList& plugins) {
  std::vector<SActionPluginEntry> entries;
  for (size_t i = 0; i < plugins.GetCount(); ++i) {
    const CActionPlugin& p = plugins.GetAt(i);
    entries.push_back(
        {p.GetPluginName(), p.RelativePath, p.GetAuthorInfo(), p.GetPluginVersion(), &p});
  }
  return entries;
}

// Built from the rows alone, so a path in the project's list that has no installed plug-in drops
// out on OK.
std::vector<std::string> CActionPluginsModel::TickedPaths() const {
  std::vector<std::string> paths;
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (m_ticked[i]) paths.push_back(m_entries[i].relativePath);
  return paths;
}

// Returns a reference to a function kept in a static, so assigning to the result replaces the
// About box for the whole process.
std::function<void(wxWindow*, const SActionPluginEntry&)>& CActionPluginsDlg::AboutRunner() {
  static std::function<void(wxWindow*, const SActionPluginEntry&)> runner =
      [](wxWindow* parent, const SActionPluginEntry& entry) {
        CPluginAboutDlg dlg(parent);
        dlg.m_nKind = CPluginAboutDlg::kActionPlugin;
        dlg.m_strInformation = entry.author;
        dlg.m_strSummary =
            CPluginAboutDlg::FormatSummary(entry.name, entry.relativePath, entry.version);
        const CActionPlugin* plugin = entry.plugin;
        // The entry holds a const pointer while the About dialog's member takes a mutable one.
        dlg.m_pPlugin = const_cast<CActionPlugin*>(plugin);
        // Reports true only when there is a plug-in and it showed help itself.
        dlg.m_actionPluginHelp = [plugin, parent] {
          return plugin && plugin->ShowHelpForPlugin(wxGetTopLevelParent(parent)) != 0;
        };
        dlg.ShowModal();
      };
  return runner;
}

// The project's list is read here for the ticks and kept by reference for OK, so it must outlive
// the dialog.
CActionPluginsDlg::CActionPluginsDlg(wxWindow* parent, std::vector<SActionPluginEntry> entries,
                                     std::vector<std::string>& projectList)
    : wxDialog(parent, IDD, "Action Plugins", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_model(std::move(entries), projectList),
      m_projectList(projectList) {
  m_list = new wxCheckListBox(this, IDC_LIST, wxDefaultPosition, wxSize(320, 160));
  // Rows are appended in model order to a list box without a sorting style; the handlers rely on
  // row i being entry i.
  for (size_t i = 0; i < m_model.GetCount(); ++i) {
    m_list->Append(wxString::FromUTF8(m_model.GetAt(i).name));
    m_list->Check(static_cast<unsigned>(i), m_model.IsTicked(i));
  }
  auto* about = new wxBitmapButton(
      this, IDC_ABOUT, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_BUTTON, wxSize(16, 16)));
  about->SetToolTip("About plugin");
  auto* add = new wxButton(this, IDC_ADD, "&Add...");
  add->SetToolTip("Add a plugin the project does not use yet");
  auto* more = new wxBitmapButton(
      this, IDC_FIND_MORE, wxArtProvider::GetBitmap(wxART_GO_HOME, wxART_BUTTON, wxSize(16, 16)));
  more->SetToolTip("Find more plugins on the Web");
  m_author = new wxTextCtrl(this, IDC_AUTHOR, "", wxDefaultPosition, wxSize(320, 100),
                            wxTE_MULTILINE | wxTE_READONLY);

  auto* listRow = new wxBoxSizer(wxHORIZONTAL);
  listRow->Add(m_list, 1, wxEXPAND);
  auto* side = new wxBoxSizer(wxVERTICAL);
  side->Add(add, 0, wxEXPAND | wxBOTTOM, 6);
  side->Add(about, 0, wxALIGN_LEFT);
  listRow->Add(side, 0, wxLEFT | wxALIGN_TOP, 6);
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(more, 0, wxALIGN_CENTER_VERTICAL);
  bottom->AddStretchSpacer();
  bottom->Add(new wxButton(this, wxID_OK), 0, wxRIGHT, 6);
  bottom->Add(new wxButton(this, wxID_CANCEL), 0, wxRIGHT, 6);
  bottom->Add(new wxButton(this, IDC_HELP, "&Help"));
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(listRow, 0, wxEXPAND | wxALL, 10);
  top->Add(m_author, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
  top->Add(bottom, 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
  SetMinSize(GetSize());
  SetIcon(wxArtProvider::GetIcon(wxART_EXECUTABLE_FILE, wxART_FRAME_ICON));

  m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowAuthorText(); });
  // Keeps the model in step with each click, so Model() is current while the dialog is still open.
  m_list->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent& e) {
    m_model.SetTicked(static_cast<size_t>(e.GetInt()), m_list->IsChecked(e.GetInt()));
  });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { ShowAbout(); }, IDC_ABOUT);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { AddPlugin(); }, IDC_ADD);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) { CPluginAboutDlg::OpenFindMorePlugins(this); },
      IDC_FIND_MORE);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        // Tested at the click, since the caller sets m_showHelp only after construction.
        if (m_showHelp) m_showHelp("ACTION_PLUGINS");
      },
      IDC_HELP);

  // Selecting a row from code sends no event, so the author text is filled by a direct call.
  if (m_model.GetCount()) m_list->SetSelection(0);
  ShowAuthorText();
  // Comes after the layout and the minimum size, so that a remembered placement is not overwritten
  // by the fitting.
  RestoreDialogPlacement(*this, kPlacementName);
}

// Saving in the destructor covers OK and Cancel alike.
CActionPluginsDlg::~CActionPluginsDlg() { SaveDialogPlacement(*this, kPlacementName); }

// Without a valid selection, as with no plug-ins installed, the box is emptied.
void CActionPluginsDlg::ShowAuthorText() {
  const int sel = m_list->GetSelection();
  if (sel == wxNOT_FOUND || static_cast<size_t>(sel) >= m_model.GetCount()) {
    m_author->ChangeValue("");
    return;
  }
  m_author->ChangeValue(wxString::FromUTF8(m_model.GetAt(static_cast<size_t>(sel)).author));
}

void CActionPluginsDlg::ShowAbout() {
  // The click moved the focus to the button; it goes back to the list before the box opens.
  m_list->SetFocus();
  const int sel = m_list->GetSelection();
  if (sel == wxNOT_FOUND || static_cast<size_t>(sel) >= m_model.GetCount()) return;
  AboutRunner()(this, m_model.GetAt(static_cast<size_t>(sel)));
}

// Starts out empty, and AddPlugin does nothing until a chooser has been assigned.
std::function<std::string(wxWindow*, const std::vector<std::string>&)>&
CActionPluginsDlg::PluginChooser() {
  static std::function<std::string(wxWindow*, const std::vector<std::string>&)> chooser;
  return chooser;
}

// Passes the ticked paths to the chooser, then ticks the row whose path equals the answer. An
// empty answer, or a path that no row has, changes nothing.
void CActionPluginsDlg::AddPlugin() {
  if (!PluginChooser()) return;
  std::vector<std::string> used;
  for (size_t i = 0; i < m_model.GetCount(); ++i)
    if (m_list->IsChecked(static_cast<unsigned>(i))) used.push_back(m_model.GetAt(i).relativePath);
  const std::string chosen = PluginChooser()(this, used);
  for (size_t i = 0; i < m_model.GetCount() && !chosen.empty(); ++i) {
    if (m_model.GetAt(i).relativePath != chosen) continue;
    m_list->Check(static_cast<unsigned>(i), true);
    // Check from code sends no check event, so the model has to be told separately.
    m_model.SetTicked(i, true);
    m_list->SetSelection(static_cast<int>(i));
    ShowAuthorText();
    break;
  }
  m_list->SetFocus();
}

// Called by wxDialog's own OK handling. All ticks are read from the control again, which also
// catches rows checked from code, before the project's list is replaced.
bool CActionPluginsDlg::TransferDataFromWindow() {
  for (size_t i = 0; i < m_model.GetCount(); ++i)
    m_model.SetTicked(i, m_list->IsChecked(static_cast<unsigned>(i)));
  m_projectList = m_model.TickedPaths();
  return true;
}

std::function<int(CActionPluginsDlg&)>& ActionPluginsDlgRunner() {
  static std::function<int(CActionPluginsDlg&)> runner = [](CActionPluginsDlg& dlg) {
    return dlg.ShowModal();
  };
  return runner;
}

// The dialog writes straight into the document's list, so the undo step has to be taken before it
// runs.
bool EditProjectActionPlugins(CDesignDoc& doc, wxWindow* parent) {
  std::vector<std::string>& list = doc.m_projectInfo.ActionPlugins;
  CActionPluginsDlg dlg(parent, CActionPluginsModel::EntriesOf(doc.m_actionPlugins), list);
  dlg.m_showHelp = [&doc](const std::string& topic) { doc.EditorHooks().ShowHelpTopic(topic); };
  // The step holds the list as it was; a Cancel takes it back again, as it changes nothing.
  doc.CreateCheckpoint(CP_PROJECT_SETTINGS, "Action Plugins", false, {}, false);
  // Copied so that Cancel restores the exact list, whatever a replaced runner did to it.
  const std::vector<std::string> kept = list;
  if (ActionPluginsDlgRunner()(dlg) != wxID_OK) {
    list = kept;
    doc.DiscardNewestUndoStep();
    return false;
  }
  // The redo steps are cleared only after OK, so this function does not drop them on a Cancel.
  doc.ClearRedoList();
  doc.ReloadPluginActions();
  doc.SetModifiedFlag();
  return true;
}
