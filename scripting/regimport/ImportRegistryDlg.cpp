/*
 * Lets the user pick a registry key, from the registry itself or from a .reg file, and the way its
 * values are to be imported. The tree control talks to one key source at a time and addresses it
 * by a root index and a backslash-separated key path. Subkeys are read one level ahead of what is
 * visible: the roots and their children first, then the children of each item's children when it
 * is first opened. Each reading runs between BeginEnumeration and EndEnumeration, which own the
 * status window and the shared cancel flag. OK stores the selected key before the dialog closes.
 */
#include "scripting/regimport/ImportRegistryDlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/imaglist.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/utils.h>

#include <algorithm>
#include <cctype>

#include "document/DesignDoc.h"
#include "document/DocEditorHooks.h"
#include "foundation/ResizePropSheet.h"
#include "foundation/StatusDialog.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Registry.h"
#include "scripting/RegistryImport.h"

namespace {

bool SameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) <
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Empty parts are dropped, so doubled, leading or trailing backslashes do no harm and an empty key
// gives no parts, which means the root itself.
std::vector<std::string> SplitKey(const std::string& key) {
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos <= key.size()) {
    size_t bs = key.find('\\', pos);
    if (bs == std::string::npos) bs = key.size();
    if (bs > pos) parts.push_back(key.substr(pos, bs - pos));
    pos = bs + 1;
  }
  return parts;
}

// Whether a tree item's subkeys were read, and whether it was ever opened.
class CKeyItemData : public wxTreeItemData {
 public:
  bool filled = false;
  bool expandedOnce = false;
};

// The cast relies on each visible item being appended with a CKeyItemData; the hidden root has no
// data and gives null.
CKeyItemData* DataOf(const wxTreeCtrl* tree, const wxTreeItemId& id) {
  return id.IsOk() ? static_cast<CKeyItemData*>(tree->GetItemData(id)) : nullptr;
}

}  // namespace

// The position in this list is the root index used throughout: it selects the entry of m_roots, is
// handed to platform::registry and ends up in m_nRootIndex. Reordering the names therefore changes
// which root is read.
const std::vector<std::string>& RegistryRootNames() {
  static const std::vector<std::string> names = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_CONFIG",
                                                 "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                                 "HKEY_USERS"};
  return names;
}

// "HKEY_USERS\A\B" gives root 4 and key "A\B"; a bare root name gives an empty key. Root names are
// compared with case. On failure root keeps its value, but key has already been overwritten.
bool SplitRegistryPath(const std::string& path, int& root, std::string& key) {
  const size_t bs = path.find('\\');
  const std::string rootName = bs == std::string::npos ? path : path.substr(0, bs);
  key = bs == std::string::npos ? std::string() : path.substr(bs + 1);
  const auto& names = RegistryRootNames();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == rootName) {
      root = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

bool CProfileRegistrySource::GetSubkeys(int root, const std::string& key,
                                        std::vector<std::string>& names) {
  namespace reg = platform::registry;
  names.clear();
  // An empty key means the root, which is not tested for existence; the range matches the five
  // entries of RegistryRootNames.
  if (root < 0 || root > 4 || (!key.empty() && !reg::KeyExists(root, key))) return false;
  names = reg::Subkeys(root, key);
  return true;
}

// Builds the key tree from the section headers alone; value lines are passed over. A section also
// creates its missing parents, so "[HKEY_USERS\A\B]" alone yields A with B below it.
bool CRegFileKeyTree::Load(const std::string& path, std::string& error) {
  CRegFileLines lines;
  // Cleared before reading, so a failed load leaves an empty tree and an empty path rather than
  // the earlier file's keys.
  for (SNode& r : m_roots) r.children.clear();
  m_strPath.clear();
  if (!lines.Load(path)) {
    error = "Failed to read file: " + path;
    return false;
  }
  if (lines.GetCount() < 2) {
    error = "Not a valid REG file.  Must have at least two lines.";
    return false;
  }
  const std::string first = lines.GetAt(0);
  if (!SameNoCase(first, "REGEDIT4") &&
      !SameNoCase(first, "Windows Registry Editor Version 5.00")) {
    error = "Could not identify .REG file format.";
    return false;
  }
  for (int i = 1; i < lines.GetCount(); ++i) {
    std::string header = lines.GetAt(i);
    if (header.size() < 2 || header.front() != '[' || header.back() != ']') continue;
    while (!header.empty() && header.back() == ']') header.pop_back();
    // A header made of brackets alone, such as "[]", has no other character to find; the erase
    // then empties it and the root lookup rejects it.
    header.erase(0, header.find_first_not_of('['));
    int root = 0;
    std::string key;
    // Sections of other roots are never imported, so they are not shown either.
    if (!SplitRegistryPath(header, root, key)) continue;
    SNode* node = &m_roots[root];
    for (const std::string& part : SplitKey(key)) {
      // Registry key names ignore case, so sections spelled differently share one node, which
      // keeps the spelling met first.
      auto it = std::find_if(node->children.begin(), node->children.end(),
                             [&](const auto& c) { return SameNoCase(c->name, part); });
      if (it == node->children.end()) {
        node->children.push_back(std::make_unique<SNode>());
        node->children.back()->name = part;
        // The insertion may have moved the vector's storage, so the iterator is taken anew.
        it = node->children.end() - 1;
      }
      node = it->get();
    }
  }
  m_strPath = path;
  return true;
}

// Follows the key part by part from the root's node; an empty key returns that node itself. The
// pointer belongs to the tree and ends with the next Load.
CRegFileKeyTree::SNode* CRegFileKeyTree::Find(int root, const std::string& key) {
  if (root < 0 || root > 4) return nullptr;
  SNode* node = &m_roots[root];
  for (const std::string& part : SplitKey(key)) {
    auto it = std::find_if(node->children.begin(), node->children.end(),
                           [&](const auto& c) { return SameNoCase(c->name, part); });
    if (it == node->children.end()) return nullptr;
    node = it->get();
  }
  return node;
}

// A key without subkeys returns true with no names; false means that the key is not in the file.
bool CRegFileKeyTree::GetSubkeys(int root, const std::string& key,
                                 std::vector<std::string>& names) {
  names.clear();
  SNode* node = Find(root, key);
  if (!node) return false;
  for (const auto& c : node->children) names.push_back(c->name);
  return true;
}

// ---------------------------------------------------------------------------------------------

std::function<std::string(wxWindow*)>& CImportRegistryDlg::ChooseRegFile() {
  // The function is handed out by reference, so a caller can put another chooser in its place. An
  // empty string means cancelled, and the button handler then does nothing.
  static std::function<std::string(wxWindow*)> choose = [](wxWindow* parent) {
    wxFileDialog dlg(parent, "Open .REG File", "", "",
                     "Registration Entries (*.reg)|*.reg|All files (*.*)|*.*",
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return dlg.ShowModal() == wxID_OK ? dlg.GetPath().ToStdString(wxConvUTF8) : std::string();
  };
  return choose;
}

std::function<int(CImportRegistryDlg&)>& CImportRegistryDlg::Runner() {
  // Replaceable in the same way as the file chooser, so that a caller can supply a result without
  // a modal loop.
  static std::function<int(CImportRegistryDlg&)> runner = [](CImportRegistryDlg& dlg) {
    return dlg.ShowModal();
  };
  return runner;
}

// A null source selects the dialog's own registry source. A source passed in is only pointed to
// and has to live as long as the dialog uses it.
CImportRegistryDlg::CImportRegistryDlg(wxWindow* parent, CRegistryKeySource* source)
    : wxDialog(parent, IDD, "Import Registry Values", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_pSource(source ? source : &m_profile) {
  m_tree = new wxTreeCtrl(
      this, IDC_TREE, wxDefaultPosition, wxSize(440, 300),
      wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN);
  auto* images = new wxImageList(16, 16, true, 1);
  m_nFolderImage = images->Add(wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, wxSize(16, 16)));
  // The tree control takes ownership of the image list, so it is not deleted here.
  m_tree->AssignImageList(images);
  m_tree->AddRoot("Registry");

  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Import");
  group->GetStaticBox()->SetId(IDC_GROUP);
  wxWindow* box = group->GetStaticBox();
  // The array position is the value of m_nImportKind, and wxRB_GROUP on the first button makes the
  // three exclude one another.
  m_kindButtons[0] = new wxRadioButton(box, IDC_SUBKEYS_ONLY, "Import &subkeys only",
                                       wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_kindButtons[1] = new wxRadioButton(box, IDC_VALUES_ONLY, "Import &values only");
  m_kindButtons[2] = new wxRadioButton(box, IDC_VALUES_AND_SUBKEYS, "Import values &and subkeys");
  m_recurseBox = new wxCheckBox(box, IDC_RECURSE, "&Recurse into subkeys");
  for (wxRadioButton* b : m_kindButtons) group->Add(b, 0, wxALL, 3);
  group->Add(m_recurseBox, 0, wxALL, 3);

  auto* buttons = new wxBoxSizer(wxVERTICAL);
  buttons->Add(new wxButton(this, wxID_OK), 0, wxEXPAND | wxBOTTOM, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL), 0, wxEXPAND | wxBOTTOM, 6);
  buttons->Add(new wxButton(this, IDC_HELP, "&Help"), 0, wxEXPAND | wxBOTTOM, 6);
  buttons->Add(new wxButton(this, IDC_REG_FILE, "&REG File..."), 0, wxEXPAND);
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(group, 1, wxALIGN_BOTTOM);
  bottom->Add(buttons, 0, wxLEFT | wxALIGN_BOTTOM, 12);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_tree, 1, wxEXPAND | wxALL, 10);
  top->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);
  // The fitted size becomes the minimum, so resizing cannot cut off controls.
  SetMinSize(GetSize());
  SetIcon(wxArtProvider::GetIcon(wxART_FOLDER, wxART_FRAME_ICON));
  CentreOnOwner(*this);

  m_showHelp = [](const std::string& topic) {
    if (g_pDesignDoc) g_pDesignDoc->EditorHooks().ShowHelpTopic(topic);
  };
  m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &CImportRegistryDlg::OnSelChanged, this);
  m_tree->Bind(wxEVT_TREE_ITEM_EXPANDING, &CImportRegistryDlg::OnExpanding, this);
  Bind(wxEVT_BUTTON, &CImportRegistryDlg::OnOk, this, wxID_OK);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        if (m_showHelp) m_showHelp("IMPORT_REGISTRY_VALUES");
      },
      IDC_HELP);
  Bind(wxEVT_HELP, [this](wxHelpEvent&) {
    if (m_showHelp) m_showHelp("IMPORT_REGISTRY_VALUES");
  });
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        const std::string path = ChooseRegFile()(this);
        if (!path.empty()) OpenRegFile(path);
      },
      IDC_REG_FILE);
  // The roots fill once the dialog is on screen, so that the status window has an owner.
  CallAfter([this] { FillRoots(); });
}

CImportRegistryDlg::~CImportRegistryDlg() {
  // Destroy disposes of the window, so the pointer is released to keep the unique_ptr from
  // deleting it again.
  if (m_pStatus) m_pStatus->Destroy(), m_pStatus.release();
}

bool CImportRegistryDlg::TransferDataToWindow() {
  for (int i = 0; i < 3; ++i) m_kindButtons[i]->SetValue(m_nImportKind == i);
  m_recurseBox->SetValue(m_nRecurse != 0);
  return true;
}

bool CImportRegistryDlg::TransferDataFromWindow() {
  // Stays -1 when no button is set.
  m_nImportKind = -1;
  for (int i = 0; i < 3; ++i)
    if (m_kindButtons[i]->GetValue()) m_nImportKind = i;
  m_nRecurse = m_recurseBox->GetValue() ? 1 : 0;
  return true;
}

// Climbs from the item to the hidden root and puts each parent's text in front, which gives the
// form SplitRegistryPath takes apart. The hidden root's own text is left out.
std::string CImportRegistryDlg::GetItemPath(const wxTreeItemId& item) const {
  std::string path;
  for (wxTreeItemId at = item; at.IsOk() && at != m_tree->GetRootItem();
       at = m_tree->GetItemParent(at)) {
    const std::string text = m_tree->GetItemText(at).ToStdString(wxConvUTF8);
    path = path.empty() ? text : text + "\\" + path;
  }
  return path;
}

// The cancel flag is reset first, so an earlier cancel does not stop this run. A status window
// that still exists is reused.
void CImportRegistryDlg::BeginEnumeration() {
  m_nBusy = 1;
  m_nCancel = 0;
  if (!m_pStatus) {
    m_pStatus = std::make_unique<CStatusDialog>(this);
    m_pStatus->Create(this);
    CentreOnOwner(*m_pStatus);
    m_pStatus->Show();
    // The status window writes its cancel through this pointer, and the fill loops read the same
    // flag, so the dialog must outlive the window.
    m_pStatus->m_pCancelFlag = &m_nCancel;
    m_pStatus->SetStatusText("Enumerating Registry...");
  }
}

void CImportRegistryDlg::EndEnumeration() {
  m_nBusy = 0;
  m_nCancel = 0;
  if (m_pStatus) {
    m_pStatus->Hide();
    m_pStatus->Destroy();
    m_pStatus.release();  // a top-level window frees itself once destroyed
  }
}

// Runs both from the deferred call of the constructor and from OpenRegFile; the flag keeps the
// roots from being added twice. All roots are appended even after a cancel, which only cuts short
// the reading of their subkeys.
void CImportRegistryDlg::FillRoots() {
  if (m_bRootsFilled) return;
  m_bRootsFilled = true;
  BeginEnumeration();
  wxBusyCursor wait;
  for (const std::string& name : RegistryRootNames()) {
    const wxTreeItemId item = m_tree->AppendItem(m_tree->GetRootItem(), name, m_nFolderImage,
                                                 m_nFolderImage, new CKeyItemData);
    // Reading the first level now tells the tree which roots have children and need an expand
    // button.
    FillSubkeys(item);
  }
  EndEnumeration();
}

void CImportRegistryDlg::FillSubkeys(const wxTreeItemId& item) {
  CKeyItemData* data = DataOf(m_tree, item);
  // An item is read once: a selection and an opening of its parent may both ask for it.
  if (!data || data->filled) return;
  // Set before the reading, so a key that cannot be read is not asked for again.
  data->filled = true;
  TransferDataFromWindow();
  int root = 0;
  std::string key;
  std::vector<std::string> names;
  if (!SplitRegistryPath(GetItemPath(item), root, key) || !m_pSource->GetSubkeys(root, key, names))
    return;
  // Sorted without regard to case; being stable, the sort leaves names that differ only in case in
  // the source's order.
  std::stable_sort(names.begin(), names.end(), LessNoCase);
  for (const std::string& name : names) {
    if (m_nCancel) break;
    m_tree->AppendItem(item, wxString::FromUTF8(name), m_nFolderImage, m_nFolderImage,
                       new CKeyItemData);
    // Handles the status window's messages between items, so that a cancel can reach m_nCancel
    // before the next pass of the loop.
    if (m_nBusy && m_pStatus) m_pStatus->PumpMessages();
  }
}

// An invalid first item, as from a parent without children, ends the loop at once; a cancel ends
// it between two siblings.
void CImportRegistryDlg::FillSubkeysOfSiblings(wxTreeItemId item) {
  for (; item.IsOk() && !m_nCancel; item = m_tree->GetNextSibling(item)) FillSubkeys(item);
}

void CImportRegistryDlg::OnSelChanged(wxTreeEvent& event) {
  TransferDataFromWindow();
  const wxTreeItemId item = event.GetItem();
  // An item with children has been read already, so only one that shows none is looked up.
  if (item.IsOk() && !m_tree->ItemHasChildren(item)) {
    BeginEnumeration();
    FillSubkeys(item);
    EndEnumeration();
  }
}

// The children of the opened item exist already; what is read here are their own subkeys, so that
// each child shows an expand button if it has any. This is done at the first opening only.
void CImportRegistryDlg::OnExpanding(wxTreeEvent& event) {
  CKeyItemData* data = DataOf(m_tree, event.GetItem());
  if (data && !data->expandedOnce) {
    data->expandedOnce = true;
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = m_tree->GetFirstChild(event.GetItem(), cookie);
    BeginEnumeration();
    FillSubkeysOfSiblings(first);
    EndEnumeration();
  }
  event.Skip();
}

bool CImportRegistryDlg::OpenRegFile(const std::string& path) {
  // Loaded into a separate tree, so a file that fails leaves the dialog on its present source.
  auto tree = std::make_unique<CRegFileKeyTree>();
  std::string error;
  if (!tree->Load(path, error)) {
    platform::ShowMessageBox("Failed to import REG file:\r\n" + error, platform::MessageButtons::Ok,
                             platform::MessageIcon::Warning, "Error", this);
    return false;
  }
  m_regFile = std::move(tree);
  // The move above frees the tree of a file opened earlier, so m_pSource has to be pointed at the
  // new one before anything reads keys again.
  m_pSource = m_regFile.get();
  m_strRegFile = path;
  SetTitle("Import Registry Values - " + wxString::FromUTF8(path));
  m_tree->DeleteChildren(m_tree->GetRootItem());
  // Without this reset FillRoots would return at once and leave the tree empty.
  m_bRootsFilled = false;
  FillRoots();
  return true;
}

bool CImportRegistryDlg::TakeSelection() {
  TransferDataFromWindow();
  const wxTreeItemId sel = m_tree->GetSelection();
  if (!sel.IsOk() || sel == m_tree->GetRootItem()) {
    platform::ShowMessageBox("Please select a key.", platform::MessageButtons::Ok,
                             platform::MessageIcon::Warning, "Notice", this);
    return false;
  }
  // With "HKEY_CURRENT_USER\Software\Demo" selected, the index becomes 2 and the key path
  // "Software\Demo"; a selected root gives an empty key path.
  return SplitRegistryPath(GetItemPath(sel), m_nRootIndex, m_strKeyPath);
}

// The event is not skipped, so the default OK handling does not close the dialog when no key is
// selected. TakeSelection reads the controls itself for the same reason.
void CImportRegistryDlg::OnOk(wxCommandEvent&) {
  if (TakeSelection()) EndModal(wxID_OK);
}
