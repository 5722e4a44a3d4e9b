/*
 * Builds a window of two stacked halves, the computer above the project, and keeps its layout
 * between openings. In each half a tree selection arrives through a callback, fills the list
 * beside it and, in the upper half, updates the folder box. Files reach the project when a drop, a
 * paste or the add button calls the lower list's drop handler, which passes them to the project's
 * resource manager. The tree therefore has to be rooted after its callback is set, and the state
 * is written while the child windows still exist.
 */
#include "resources/toolkit/FileLayoutDlg.h"

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <filesystem>

#include "document/DesignDoc.h"
#include "document/DocumentServices.h"
#include "document/ProjectResourceManager.h"
#include "foundation/ResizePropSheet.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "resources/pickers/ShellFolderPane.h"
#include "resources/toolkit/LayoutShellCtrls.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPlacement = "FileLayoutDlg";

wxBitmapButton* HeaderButton(wxWindow* parent, int id, const wxArtID& art, const char* tip) {
  auto* b = new wxBitmapButton(parent, id, wxArtProvider::GetBitmap(art, wxART_BUTTON, wxSize(16, 16)),
                               wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  b->SetToolTip(tip);
  return b;
}

}  // namespace

// ---- CLayoutPane ----

CLayoutPane::CLayoutPane(wxWindow* parent, bool project,
                         const std::vector<std::string>& protectedPaths)
    : wxPanel(parent, wxID_ANY), m_bProject(project) {
  auto* header = new wxBoxSizer(wxHORIZONTAL);
  const std::string picture = DocServices().GetInstallFolder() +
                              (project ? "/Data/myproject.png" : "/Data/mycomputer.png");
  // A program that registered no PNG handler still gets the picture; a picture that does not
  // load is left out without a message box.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxImage image;
  // The guard lasts until the constructor returns, so log messages raised while the tree and list
  // are set up are held back too.
  wxLogNull quiet;
  if (fs::exists(picture) && image.LoadFile(wxString::FromUTF8(picture), wxBITMAP_TYPE_PNG))
    header->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(image)), 0,
                wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
  auto* title = new wxStaticText(this, 1608, project ? "My Project" : "My Computer");
  title->SetFont(wxFontInfo(11).Bold());
  header->Add(title, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  // Only the computer half has a folder box. In the project half m_pCombo stays null, which is why
  // OnTreeFolder tests it.
  if (!project) {
    m_pCombo = new CShellFolderCombo(this, 7767);
    header->Add(m_pCombo, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  }
  header->Add(HeaderButton(this, IDC_UP, wxART_GO_DIR_UP, "Up"), 0, wxALIGN_CENTER_VERTICAL);
  if (project) {
    header->Add(HeaderButton(this, IDC_ADD_FILES, wxART_ADD_BOOKMARK, "Add files to project"), 0,
                wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    header->Add(HeaderButton(this, IDC_DELETE, wxART_DELETE, "Delete files from project"), 0,
                wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    header->Add(HeaderButton(this, IDC_NEW_FOLDER, wxART_NEW_DIR, "Create a new folder"), 0,
                wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
  }

  m_pSplitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxSP_LIVE_UPDATE | wxSP_3DSASH);
  m_pSplitter->SetMinimumPaneSize(20);
  m_pTree = new CQXXTShellTreeCtrl(m_pSplitter, 1872);
  m_pList = new CLayoutShellListCtrl(m_pSplitter, 1873);
  m_pSplitter->SplitVertically(m_pTree, m_pList,
                               platform::profile::GetInt("Splitters", ProfileName(), 179));
  m_pTree->m_protectedPaths = protectedPaths;
  m_pList->m_protectedPaths = protectedPaths;
  m_pList->SetTree(m_pTree);
  // Set before the first selection below, because that selection is what fills the list and the
  // folder box.
  m_pTree->selectionCallback = [this](const std::string& path) { OnTreeFolder(path); };

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(header, 0, wxEXPAND | wxALL, 3);
  sizer->Add(m_pSplitter, 1, wxEXPAND);
  SetSizer(sizer);

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_pTree->SelectParent(); }, IDC_UP);
  if (project) {
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_pList->DeleteSelection(); }, IDC_DELETE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_pList->CreateNewFolder(); }, IDC_NEW_FOLDER);
  } else {
    // The project half gets no root here: its tree stays empty until SetProjectFolder is called.
    m_pTree->SetRootPath("/");
    m_pCombo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) {
      // The tree's answer to this selection is not written back into the box.
      m_bIgnoreTreeSelection = true;
      // An empty string stands for the Computer root and is turned into "/", since SelectPath
      // refuses an empty path.
      const std::string folder = e.GetString().ToStdString(wxConvUTF8);
      // A refused path brings no selection event, so the flag is taken back here. Left set, it
      // would swallow the box update for the next folder chosen in the tree.
      if (!m_pTree->SelectPath(folder.empty() ? "/" : folder)) m_bIgnoreTreeSelection = false;
    });
    const std::string remembered = platform::profile::GetString("BrowsePath", ProfileName(), "");
    // A remembered folder that no longer exists is refused by SelectPath, and the root is selected
    // so that the list still has a folder to show.
    if (remembered.empty() || !m_pTree->SelectPath(remembered)) m_pTree->SelectItem(m_pTree->GetRootItem());
  }
}

// Runs on the tree's selection changes. The list follows in both cases; the flag holds back just
// the folder box, and for one selection, so it is cleared as soon as it is used.
void CLayoutPane::OnTreeFolder(const std::string& path) {
  m_pList->SetFolder(path);
  if (m_bIgnoreTreeSelection) {
    m_bIgnoreTreeSelection = false;
    return;
  }
  if (m_pCombo) m_pCombo->ShowFolder(path);
}

void CLayoutPane::SetProjectFolder(const std::string& folder) {
  m_pTree->SetRootPath(folder);
  // The root is selected first so that the list is filled even when the remembered folder is gone
  // or lies outside this project. SelectPath then leaves this selection as it is.
  m_pTree->SelectItem(m_pTree->GetRootItem());
  const std::string remembered = platform::profile::GetString("BrowsePath", ProfileName(), "");
  if (!remembered.empty()) m_pTree->SelectPath(remembered);
}

void CLayoutPane::SaveState() {
  // The list's folder is stored, not the tree's: the list can move on alone when the tree cannot
  // select an opened folder.
  platform::profile::RememberString("BrowsePath", ProfileName(), m_pList->GetFolderPath());
  platform::profile::RememberInt("Splitters", ProfileName(), m_pSplitter->GetSashPosition());
}

// ---- CFileLayoutDlg ----

CFileLayoutDlg::CFileLayoutDlg(wxWindow* parent, CProjectResourceManager& project)
    : wxDialog(parent, IDD, "File Layout", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX, "FileLayoutDlg"),
      m_project(project) {
  std::vector<std::string> protectedPaths;
  project.GetResourceFolders(&protectedPaths);
  m_pSplitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxSP_LIVE_UPDATE | wxSP_3DSASH);
  m_pSplitter->SetMinimumPaneSize(40);
  m_pComputer = new CLayoutPane(m_pSplitter, false, protectedPaths);
  m_pProject = new CLayoutPane(m_pSplitter, true, protectedPaths);
  m_pSplitter->SplitHorizontally(m_pComputer, m_pProject,
                                 platform::profile::GetInt("Splitters", "FileLayout", 260));
  m_pProject->SetProjectFolder(project.GetBaseFolder());
  // With this handler set, the lower list no longer copies files itself. The destination folder it
  // passes is ignored, as the manager is given just the source path.
  m_pProject->GetList()->dropHandler = [this](const std::vector<std::string>& paths,
                                              const std::string&) {
    return BringIntoProject(paths);
  };
  // The button sits in the project half, but its work needs the selection of the upper one, so the
  // dialog handles it.
  m_pProject->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddFilesToProject(); },
                   CLayoutPane::IDC_ADD_FILES);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  auto* ok = new wxButton(this, wxID_OK, "OK");
  ok->SetDefault();
  buttons->Add(ok, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, IDC_HELP_BUTTON, "Help"));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_pSplitter, 1, wxEXPAND);
  sizer->Add(buttons, 0, wxEXPAND | wxALL, 6);
  SetSizer(sizer);
  // Escape acts as OK. File changes are made at once, so there is nothing to cancel.
  SetEscapeId(wxID_OK);
  Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
    if (g_pDesignDoc) g_pDesignDoc->EditorHooks().ShowHelpTopic("FILE_LAYOUT");
  }, IDC_HELP_BUTTON);

  SetSize(ConvertDialogToPixels(wxSize(338, 215)));
  RestoreDialogPlacement(*this, kPlacement);
  // On the first opening this size replaces the restored one, cut to the display's work area: with
  // 1024 x 560 free, the window becomes 775 x 560. Clearing the value leaves later openings to the
  // stored placement.
  if (platform::profile::GetInt("FileLayoutDlg", "DoInitialResize", 1) != 0) {
    const wxRect work = wxDisplay(wxDisplay::GetFromWindow(this) == wxNOT_FOUND
                                      ? 0u
                                      : unsigned(wxDisplay::GetFromWindow(this)))
                            .GetClientArea();
    SetSize(std::min(775, work.width), std::min(580, work.height));
    platform::profile::RememberInt("FileLayoutDlg", "DoInitialResize", 0);
  }
}

// The body runs before the base class destroys the child windows, so the sash positions and list
// folders can still be read.
CFileLayoutDlg::~CFileLayoutDlg() { SaveState(); }

void CFileLayoutDlg::SaveState() {
  if (m_bSaved) return;
  m_bSaved = true;
  platform::profile::RememberInt("Splitters", "FileLayout", m_pSplitter->GetSashPosition());
  m_pComputer->SaveState();
  m_pProject->SaveState();
  SaveDialogPlacement(*this, kPlacement);
}

void CFileLayoutDlg::AddFilesToProject() {
  std::vector<std::string> paths;
  m_pComputer->GetList()->GetSelectedPaths(&paths);
  if (paths.empty()) return;
  // Going through DropFiles gives the button the same path as a drop: the handler brings the files
  // in, then the list and tree are refreshed.
  m_pProject->GetList()->DropFiles(paths, false);
}

// One failure does not stop the rest. With a folder, a refused file and an accepted file, the
// folder is skipped silently, one message appears and the result is true.
bool CFileLayoutDlg::BringIntoProject(const std::vector<std::string>& paths) {
  bool any = false;
  for (const std::string& path : paths) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) continue;
    std::string relative;
    if (m_project.AddFileToResources(path, relative)) {
      any = true;
      continue;
    }
    platform::ShowMessageBox("Failed to add file \"" + path + "\"\nto resources.\n\n" +
                                 m_project.GetLastErrorText(),
                             platform::MessageButtons::Ok, platform::MessageIcon::Error, "Error",
                             this);
  }
  return any;
}
