/*
 * Builds the folder panes: a drop-down of the folder's parents and an up button above a shell
 * list. A pick in the drop-down travels as a combo box event to the pane, which sets the list's
 * folder; the list's folder event travels back and makes the drop-down rebuild its lines. A
 * derived pane creates its list first and then hands it to Build, which lays out and connects the
 * parts.
 */
#include "resources/pickers/ShellFolderPane.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/sizer.h>

#include <cstdlib>

namespace {

// The folders from below top down to folder, each with its name; nothing when folder is not
// inside top (whole components).
void AddChain(const std::string& top, const std::string& folder, int indent,
              std::vector<SShellComboEntry>& entries) {
  // An empty base lets "/" pass the same separator test as other folders. For /a/b the loop then
  // starts at 0 and adds /a as "a" and /a/b as "b", one level deeper.
  std::string base = top == "/" ? std::string() : top;
  if (folder.compare(0, base.size(), base) != 0) return;
  if (folder.size() > base.size() && folder[base.size()] != '/') return;
  size_t pos = base.size();
  while (pos < folder.size()) {
    const size_t start = pos + 1;
    size_t end = folder.find('/', start);
    if (end == std::string::npos) end = folder.size();
    // Empty components, from a doubled or trailing slash, add no entry and no indent.
    if (end > start) entries.push_back({folder.substr(0, end), folder.substr(start, end - start),
                                        indent++});
    pos = end;
  }
}

bool Inside(const std::string& folder, const std::string& top) {
  return !top.empty() && folder.compare(0, top.size(), top) == 0 &&
         (folder.size() == top.size() || folder[top.size()] == '/');
}

}  // namespace

std::vector<SShellComboEntry> ShellComboEntries(const std::string& folder,
                                                const std::string& home) {
  std::vector<SShellComboEntry> entries{{"", "Computer", 0}};
  // A home of "" or "/" gets no Home line, since everything would lie inside it. The folder's
  // chain appears once, either under Home or under File System: with home /home/u, the folder
  // /home/u/pics gives Computer, Home, pics, File System.
  const bool inHome = home.size() > 1 && Inside(folder, home);
  if (home.size() > 1) {
    entries.push_back({home, "Home", 1});
    if (inHome) AddChain(home, folder, 2, entries);
  }
  entries.push_back({"/", "File System", 1});
  if (!inHome && !folder.empty()) AddChain("/", folder, 2, entries);
  return entries;
}

// ---- CShellFolderCombo ----

CShellFolderCombo::CShellFolderCombo(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ShellCombo") {
  m_pBox = new wxBitmapComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                0, nullptr, wxCB_READONLY);
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(m_pBox, 1, wxALIGN_CENTER_VERTICAL);
  SetSizer(sizer);
  m_pBox->Bind(wxEVT_COMBOBOX, &CShellFolderCombo::OnPicked, this);
  ShowFolder("");
}

void CShellFolderCombo::ShowFolder(const std::string& folder) {
  m_strFolder = folder;
  const char* home = getenv("HOME");
  // The box's lines are appended in the order of m_entries, so a line number is also an index into
  // it; both must be rebuilt together.
  m_entries = ShellComboEntries(folder, home ? home : "");
  const wxSize icon(16, 16);
  const wxBitmap computer = wxArtProvider::GetBitmap("computer", wxART_MENU, icon);
  const wxBitmap homeIcon = wxArtProvider::GetBitmap(wxART_GO_HOME, wxART_MENU, icon);
  const wxBitmap drive = wxArtProvider::GetBitmap(wxART_HARDDISK, wxART_MENU, icon);
  const wxBitmap closed = wxArtProvider::GetBitmap(wxART_FOLDER, wxART_MENU, icon);
  const wxBitmap open = wxArtProvider::GetBitmap(wxART_FOLDER_OPEN, wxART_MENU, icon);
  m_pBox->Clear();
  int selected = 0;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const SShellComboEntry& e = m_entries[i];
    if (e.path == folder) selected = int(i);
    // The order of the tests matters: Home and File System keep their own icons even when they are
    // the folder shown. The indent test keeps a real folder called "Home" deeper in a chain from
    // getting the home icon.
    const wxBitmap& bitmap = i == 0                ? computer
                             : e.label == "Home" && e.indent == 1 ? homeIcon
                             : e.path == "/"       ? drive
                             : e.path == folder    ? open
                                                   : closed;
    m_pBox->Append(wxString(' ', size_t(e.indent * 3)) + wxString::FromUTF8(e.label), bitmap);
  }
  // Setting the selection from code sends no event, so showing a folder does not count as a pick.
  m_pBox->SetSelection(selected);
}

std::string CShellFolderCombo::GetPickedFolder() const {
  const int line = m_pBox->GetSelection();
  // With no line selected GetSelection gives -1, and the folder last shown is the answer.
  return line >= 0 && line < int(m_entries.size()) ? m_entries[size_t(line)].path : m_strFolder;
}

void CShellFolderCombo::PickLine(int line) {
  // The line must be selected before the event is sent, because OnPicked reads the box's selection
  // and not the event's number.
  m_pBox->SetSelection(line);
  wxCommandEvent event(wxEVT_COMBOBOX, m_pBox->GetId());
  event.SetEventObject(m_pBox);
  event.SetInt(line);
  m_pBox->GetEventHandler()->ProcessEvent(event);
}

void CShellFolderCombo::OnPicked(wxCommandEvent&) {
  // The box's own event ends here. A new one carries this panel's id, which the pane's binding
  // filters on, and the full path in place of the indented label.
  wxCommandEvent event(wxEVT_COMBOBOX, GetId());
  event.SetEventObject(this);
  event.SetString(wxString::FromUTF8(GetPickedFolder()));
  GetParent()->GetEventHandler()->ProcessEvent(event);
}

// ---- CShellPaneBase ----

CShellPaneBase::CShellPaneBase(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxCLIP_CHILDREN,
              name) {}

void CShellPaneBase::Build(CShellListCtrl* list) {
  m_pList = list;
  m_pCombo = new CShellFolderCombo(this, kComboId);
  m_pUp = new wxBitmapButton(this, kUpFolderId,
                             wxArtProvider::GetBitmap(wxART_GO_DIR_UP, wxART_BUTTON, wxSize(16, 16)),
                             wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
  m_pUp->SetToolTip("Up Folder");
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(m_pCombo, 1, wxALIGN_CENTER_VERTICAL);
  top->Add(m_pUp, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(top, 0, wxEXPAND | wxBOTTOM, 2);
  sizer->Add(list, 1, wxEXPAND);
  SetSizer(sizer);
  // The box comes before the list in the Tab order, as it stands above it.
  m_pCombo->MoveBeforeInTabOrder(list);
  // Each call places its window directly before the list, so moving the button second gives the
  // order drop-down, button, list.
  m_pUp->MoveBeforeInTabOrder(list);
  Bind(KW_EVT_SHELLLIST_FOLDER, &CShellPaneBase::OnListFolder, this);
  Bind(wxEVT_COMBOBOX, &CShellPaneBase::OnComboPicked, this, kComboId);
  m_pUp->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { UpFolder(); });
}

void CShellPaneBase::UpFolder() {
  if (m_pList && m_pList->CanGoUp()) m_pList->GoUp();
}

void CShellPaneBase::OnListFolder(wxCommandEvent& event) {
  // Folder events from any other window leave the drop-down alone.
  if (m_pCombo && event.GetEventObject() == m_pList)
    m_pCombo->ShowFolder(event.GetString().ToStdString(wxConvUTF8));
  // Without Skip the event would end here and windows above the pane would not receive it.
  event.Skip();
}

void CShellPaneBase::OnComboPicked(wxCommandEvent& event) {
  // The drop-down is not rebuilt here; that happens in OnListFolder when the list reports its
  // folder.
  if (m_pList) m_pList->SetFolder(event.GetString().ToStdString(wxConvUTF8));
}

// ---- The two panes ----

CSelFileShellPane::CSelFileShellPane(wxWindow* parent, wxWindowID id)
    : CShellPaneBase(parent, id, "MyComp") {
  // The list is a child of this pane, as Build puts it in the pane's sizer and orders the other
  // controls around it.
  m_pSelList = new CSelFileShellListCtrl(this, kListId);
  Build(m_pSelList);
}

CShellBrowsePane::CShellBrowsePane(wxWindow* parent, wxWindowID id)
    : CShellPaneBase(parent, id, "MyComputerShell") {
  m_pResList = new CResShellListCtrl(this, kListId);
  Build(m_pResList);
  // This comes after Build so that the folder event is already bound when the list is first given
  // a folder.
  m_pResList->SetFolder("");
}
