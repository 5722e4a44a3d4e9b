/*
 * Reads the folders below a project root into plain nodes, shows them in a tree control and turns
 * the chosen item into a path relative to that root. The constructor fills the tree once, before
 * the dialog is shown; pressing OK runs Accept, which climbs from the selected item to the root
 * and stores the joined names for GetSelectedFolder. Cancel stores nothing.
 */
#include "resources/SelectFolderDlg.h"

#include <wx/artprov.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <filesystem>

#include "document/DesignDoc.h"
#include "foundation/Paths.h"
#include "platform/framework/Prompt.h"

namespace fs = std::filesystem;

namespace {

// Positions in the image list; the constructor must add its pictures in this same order.
enum { kRootImage = 0, kClosedImage = 1, kOpenImage = 2 };

void FillNode(const fs::path& folder, CFolderTreeNode& node, int depth) {
  // Deep enough for any project; a loop of bind mounts cannot run away.
  if (depth > 64) return;
  // With an error code a folder that cannot be opened gives an empty iteration instead of an
  // exception, so its node just has no children.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    // Links are not followed: a link may lead out of the project.
    if (!e.is_directory(ec) || e.is_symlink(ec)) continue;
    CFolderTreeNode child{e.path().filename().string(), {}};
    FillNode(e.path(), child, depth + 1);
    node.children.push_back(std::move(child));
  }
  // The file system hands out entries in no fixed order.
  std::sort(node.children.begin(), node.children.end(),
            [](const CFolderTreeNode& a, const CFolderTreeNode& b) { return a.name < b.name; });
}

}  // namespace

CFolderTreeNode BuildFolderTree(const std::string& rootFolder) {
  CFolderTreeNode root{"CD_ROOT", {}};
  if (!rootFolder.empty())
    FillNode(fs::path(StoredToNativePath(RemoveTrailingSeparators(rootFolder))), root, 0);
  return root;
}

std::string SelectedFolderResult(const std::vector<std::string>& namesBelowRoot) {
  std::string path;
  for (const std::string& name : namesBelowRoot) {
    // The first name gets no separator: "Kivra", "Images" becomes Kivra, then Kivra\Images.
    if (!path.empty()) path += "\\";
    path += name;
  }
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path.empty() ? std::string("_SourceFolder") : path;
}

CSelectFolderDlg::CSelectFolderDlg(wxWindow* parent, const std::string& rootFolder)
    : wxDialog(parent, IDD, "Select Folder", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  m_strBasePath = rootFolder;
  // With neither a folder nor an open project the tree shows the root item alone.
  if (m_strBasePath.empty() && g_pDesignDoc)
    m_strBasePath = g_pDesignDoc->m_projectResources.GetBaseFolder();
  m_pTree = new wxTreeCtrl(this, IDC_TREE, wxDefaultPosition, wxSize(330, 320),
                           wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN);
  auto* images = new wxImageList(16, 16, true, 3);
  images->Add(wxArtProvider::GetBitmap(wxART_HARDDISK, wxART_OTHER, wxSize(16, 16)));
  images->Add(wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, wxSize(16, 16)));
  images->Add(wxArtProvider::GetBitmap(wxART_FOLDER_OPEN, wxART_OTHER, wxSize(16, 16)));
  // The tree takes ownership of the list and deletes it.
  m_pTree->AssignImageList(images);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_pTree, 1, wxEXPAND | wxALL, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM,
           10);
  SetSizerAndFit(top);
  FillTree();
  // Takes the place of the dialog's own OK handling, which would close it even when Accept
  // refuses.
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        if (Accept()) EndModal(wxID_OK);
      },
      wxID_OK);
}

void CSelectFolderDlg::AddChildren(const wxTreeItemId& parent, const CFolderTreeNode& node) {
  for (const CFolderTreeNode& child : node.children) {
    const wxTreeItemId item =
        m_pTree->AppendItem(parent, wxString::FromUTF8(child.name), kClosedImage, kClosedImage);
    m_pTree->SetItemImage(item, kOpenImage, wxTreeItemIcon_Expanded);
    AddChildren(item, child);
  }
}

void CSelectFolderDlg::FillTree() {
  m_pTree->DeleteAllItems();
  const CFolderTreeNode tree = BuildFolderTree(m_strBasePath);
  const wxTreeItemId root = m_pTree->AddRoot("CD_ROOT", kRootImage, kRootImage);
  AddChildren(root, tree);
  m_pTree->Expand(root);
}

bool CSelectFolderDlg::Accept() {
  wxTreeItemId item = m_pTree->GetSelection();
  if (!item.IsOk()) {
    platform::ShowMessageBox("Please select a folder.", platform::MessageButtons::Ok,
                             platform::MessageIcon::Warning, "Select Item", this);
    return false;
  }
  std::vector<std::string> names;
  // The climb meets the deepest name first, so names go in at the front: Images, then Kivra before
  // it. With the root selected the loop does not run and the empty list gives _SourceFolder.
  for (; item.IsOk() && item != m_pTree->GetRootItem(); item = m_pTree->GetItemParent(item))
    names.insert(names.begin(), m_pTree->GetItemText(item).ToStdString(wxConvUTF8));
  m_strSelectedFolder = SelectedFolderResult(names);
  return true;
}
