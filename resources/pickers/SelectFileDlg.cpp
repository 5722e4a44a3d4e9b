/*
 * Runs the file picker: tabs of shell lists for the gallery, the whole system and the project, a
 * preview beside them and a path box below. The constructor makes only the preview and the
 * bindings; `Initialize` reads the options and the profile and builds the rest, so options must be
 * set before it or `ShowModal` runs. A selection in a list reaches `OnFileSelected`, which updates
 * the box and the preview. OK goes through `Accept`, which reads the active list, or through
 * `TakeTypedPath` when the box was edited; both leave the answer in `m_selectedPaths`. Folders,
 * tab and placement are kept in the profile for the next picker.
 */
#include "resources/pickers/SelectFileDlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/imaglist.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>

#include "document/DesignDoc.h"
#include "foundation/ResizePropSheet.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "resources/media/ResourcePreviewPane.h"
#include "resources/pickers/ShellFolderPane.h"

namespace {

// The resource preview unless a test installs another.
SSelectFilePreview& PreviewHooks() {
  // One pair of hooks is shared by all dialogs. `create` is read in the constructor but `show` at
  // each use, so another pair should be installed before a dialog is made.
  static SSelectFilePreview hooks{
      [](wxWindow* parent) -> wxWindow* {
        return new CResPreviewView(parent, CSelectFileDlg::IDC_PREVIEW, "ResPreview");
      },
      [](wxWindow* preview, const std::string& path) {
        // The window may come from another `create` hook or be a plain panel, so its type is
        // checked before use.
        auto* view = dynamic_cast<CResPreviewView*>(preview);
        if (!view) return;
        if (path.empty())
          view->Clear();
        else
          view->ShowFile(path);
      }};
  return hooks;
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

// Stops at one character, so the root "/" stays as it is while "/a//" becomes "/a".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

void SetSelectFilePreview(SSelectFilePreview preview) { PreviewHooks() = std::move(preview); }

CSelectFileDlg::CSelectFileDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Select File", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "SelectFileDlg"),
      m_titleTimer(this, kTitleTimerId) {
  const SSelectFilePreview& hooks = PreviewHooks();
  // There are three outcomes: the hook's window, no preview at all after a message when the hook
  // returns null, or an empty panel when there is no hook. Later code therefore tests `m_pPreview`
  // before using it.
  if (hooks.create) {
    m_pPreview = hooks.create(this);
    if (!m_pPreview)
      platform::ShowMessageBox("Failed to create preview window.", platform::MessageButtons::Ok,
                               platform::MessageIcon::None, {}, parent);
  } else {
    m_pPreview = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
  }
  if (m_pPreview) {
    // Set here as well, so that a window from an installed hook is found under the same id and
    // name.
    m_pPreview->SetId(IDC_PREVIEW);
    m_pPreview->SetName("ResPreview");
  }
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { RefreshTitle(); }, kTitleTimerId);
  Bind(wxEVT_BUTTON, &CSelectFileDlg::OnOk, this, wxID_OK);
}

CSelectFileDlg::~CSelectFileDlg() {
  m_titleTimer.Stop();
  // Covers a dialog destroyed without `EndModal`; after `EndModal` this call does nothing.
  SaveState();
}

CProjectResourceManager* CSelectFileDlg::ProjectResources() const {
  // A manager set on the dialog goes before the document's. With neither the result is null, and
  // `Initialize` copes with that.
  if (m_pProjectResources) return m_pProjectResources;
  return g_pDesignDoc ? &g_pDesignDoc->m_projectResources : nullptr;
}

CProjectResourceManager* CSelectFileDlg::GalleryResources() const {
  if (m_pGalleryResources) return m_pGalleryResources;
  return g_pDesignDoc ? &g_pDesignDoc->m_galleryResources : nullptr;
}

bool CSelectFileDlg::Initialize() {
  if (m_bInitialized) return true;
  const std::string& type = m_strResourceType;
  CProjectResourceManager* project = ProjectResources();
  CProjectResourceManager* gallery = GalleryResources();
  // A manager without a base folder has nowhere to look, so from here on it is treated like a
  // missing one.
  if (project && project->GetBaseFolder().empty()) project = nullptr;
  if (gallery && gallery->GetBaseFolder().empty()) gallery = nullptr;

  // The type's own folder, else wherever the author last looked, else home: never the bare
  // Computer root, from which every file is several double-clicks away.
  const std::string computerFolder = SelectFileSystemStart(
      platform::profile::GetString(kSelFileComputerSection, type, ""),
      platform::profile::GetString(kSelFileLastFolderSection, kSelFileLastFolderEntry, ""),
      wxGetHomeDir().ToStdString(wxConvUTF8));
  std::string galleryTypeFolder, galleryFolder;
  if (gallery) {
    m_strGalleryBase = gallery->GetBaseFolder();
    galleryTypeFolder = WithoutTrailingSlash(gallery->GetResourceFolderPath(type));
    const std::string byDefault = SelectFileSubFolder(galleryTypeFolder, m_strGallerySubFolder);
    // `SaveFolders` writes under the same section and entry, so the two must change together.
    galleryFolder = platform::profile::GetString(
        kSelFileGallerySection, SelectFileGalleryEntry(type, m_strGallerySubFolder), byDefault);
    // A folder gone since, or a sub-folder this gallery lacks, shows the type's folder rather
    // than the whole computer.
    if (!IsFolder(galleryFolder)) galleryFolder = IsFolder(byDefault) ? byDefault : galleryTypeFolder;
  }
  std::string projectFolder;
  if (project) {
    m_strProjectBase = project->GetBaseFolder();
    projectFolder = WithoutTrailingSlash(project->GetResourceFolderPath(type));
  }
  m_tabs = SelectFileTabs(m_bHideGalleryTab);
  // The profile holds a page position, not a tab kind, so the number of pages in this dialog is
  // passed along with it.
  const int lastTab = SelectFileStartTab(
      platform::profile::GetInt(kSelFileLastTabSection, type, 0), int(m_tabs.size()));

  m_pTabs = new wxNotebook(this, IDC_TAB);
  m_pProjectList = new CSelFileShellListCtrl(m_pTabs, kProjectListId);
  // Stays null when the tab is hidden, and the later tests of `m_pGalleryList` depend on that.
  if (!m_bHideGalleryTab) m_pGalleryList = new CSelFileShellListCtrl(m_pTabs, kGalleryListId);
  m_pComputerPane = new CSelFileShellPane(m_pTabs, kComputerPaneId);

  std::vector<std::string> typePatterns;
  // The project's patterns for the type are taken first and the gallery's only when there is no
  // usable project. With neither, just the extra patterns are passed on.
  if (project) project->GetTypeFilePatterns(type, &typePatterns);
  else if (gallery) gallery->GetTypeFilePatterns(type, &typePatterns);
  const std::vector<std::string> patterns = SelectFilePatterns(typePatterns, m_extraPatterns);
  // Each kind in `m_tabs` needs its list by now, because the pointer is used unchecked. The
  // patterns are set before the first `SetFolder`, so they are in place when the lists are filled.
  for (SelectFileTab kind : m_tabs) {
    CSelFileShellListCtrl* list = GetList(kind);
    list->m_pOwnerDlg = this;
    list->m_patterns = patterns;
  }

  // The project list gets the whole project's base as its start folder although it opens in the
  // type's folder, while the gallery list starts at the type's folder itself. The empty start
  // folder of the System list stands for the Computer root.
  m_pProjectList->SetStartFolder(m_strProjectBase);
  m_pComputerPane->GetList()->SetStartFolder("");
  m_pComputerPane->GetList()->SetFolder(computerFolder);
  if (m_pGalleryList) {
    m_pGalleryList->SetStartFolder(galleryTypeFolder);
    m_pGalleryList->SetFolder(galleryFolder);
  }
  m_pProjectList->SetFolder(projectFolder);

  // The order of the three images matters: `AddPage` below refers to them as 0, 1 and 2.
  // `AssignImageList` gives the list to the notebook, which deletes it.
  auto* icons = new wxImageList(16, 16, true, 3);
  const wxSize size(16, 16);
  icons->Add(wxArtProvider::GetBitmap("image-x-generic", wxART_MENU, size));
  icons->Add(wxArtProvider::GetBitmap("computer", wxART_MENU, size));
  icons->Add(wxArtProvider::GetBitmap(wxART_FOLDER, wxART_MENU, size));
  m_pTabs->AssignImageList(icons);
  for (SelectFileTab kind : m_tabs) {
    switch (kind) {
      case SelectFileTab::Gallery: m_pTabs->AddPage(m_pGalleryList, "Gallery", false, 0); break;
      case SelectFileTab::System: m_pTabs->AddPage(m_pComputerPane, "System", false, 1); break;
      case SelectFileTab::Project: m_pTabs->AddPage(m_pProjectList, "Project", false, 2); break;
    }
  }
  m_pTabs->SetSelection(size_t(lastTab));
  // Bound after the first page is chosen, so that choice does not run `OnTabChanged` while the
  // dialog is half built.
  m_pTabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CSelectFileDlg::OnTabChanged, this);

  auto* body = new wxBoxSizer(wxHORIZONTAL);
  body->Add(m_pTabs, 1, wxEXPAND | wxALL, 3);
  if (m_pPreview) {
    m_pPreview->SetMinSize(ConvertDialogToPixels(wxSize(142, 150)));
    body->Add(m_pPreview, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 3);
  }
  // The path box: shows the selected file; a typed or pasted path opens its folder or chooses
  // its file.
  auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
  pathRow->Add(new wxStaticText(this, wxID_ANY, "&Path:"), 0,
               wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  // Without `wxTE_PROCESS_ENTER` the box would send no enter event, and Enter would go to the
  // default button instead.
  m_pPath = new wxTextCtrl(this, IDC_PATH, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxTE_PROCESS_ENTER);
  m_pPath->SetToolTip("Type or paste the path of a file to choose it, or of a folder to show it");
  pathRow->Add(m_pPath, 1, wxALIGN_CENTER_VERTICAL);
  m_pPath->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { TakeTypedPath(); });
  auto* buttons = new wxStdDialogButtonSizer;
  auto* ok = new wxButton(this, wxID_OK);
  ok->SetDefault();
  buttons->AddButton(ok);
  buttons->AddButton(new wxButton(this, wxID_CANCEL));
  buttons->Realize();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(body, 1, wxEXPAND);
  sizer->Add(pathRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  sizer->Add(new wxStaticLine(this), 0, wxEXPAND);
  sizer->Add(buttons, 0, wxEXPAND | wxALL, 6);
  SetSizer(sizer);
  // The default size is set first so that a stored placement can replace it; `KeepOnScreen` comes
  // last, to fit whichever size results to the screen.
  SetSize(ConvertDialogToPixels(wxSize(376, 182)) + wxSize(0, 60));
  SetMinSize(ConvertDialogToPixels(wxSize(250, 120)));
  RestoreDialogPlacement(*this, kSelFilePlacement);
  KeepOnScreen();
  Layout();

  // `SaveState` does nothing until this is set, so a dialog that was never built leaves the
  // profile as it was.
  m_bInitialized = true;
  OnFileSelected("");
  // The title shows the active list's folder, and browsing within a list does not call
  // `RefreshTitle` from here, so it is polled five times a second.
  if (!m_titleTimer.IsRunning()) m_titleTimer.Start(200);
  RefreshTitle();
  GetActiveList()->SetFocus();
  return true;
}

int CSelectFileDlg::ShowModal() {
  if (!Initialize()) return wxID_CANCEL;
  // Placed again as it opens: the owner may have moved since the dialog was made.
  KeepOnScreen();
  return wxDialog::ShowModal();
}

void CSelectFileDlg::EndModal(int code) {
  // Saved for any return code, Cancel included, while the lists still show the folders the author
  // left them at.
  SaveState();
  wxDialog::EndModal(code);
}

SelectFileTab CSelectFileDlg::GetTabKind(int index) const {
  // An index outside the tabs, `wxNOT_FOUND` included, counts as the System tab.
  return index >= 0 && index < int(m_tabs.size()) ? m_tabs[size_t(index)] : SelectFileTab::System;
}

int CSelectFileDlg::FindTab(SelectFileTab kind) const {
  for (size_t i = 0; i < m_tabs.size(); ++i)
    if (m_tabs[i] == kind) return int(i);
  return -1;
}

CSelFileShellListCtrl* CSelectFileDlg::GetList(SelectFileTab kind) const {
  switch (kind) {
    case SelectFileTab::Gallery: return m_pGalleryList;
    // The pane does not exist before `Initialize`, so the result can be null, as it is for a
    // hidden gallery.
    case SelectFileTab::System: return m_pComputerPane ? m_pComputerPane->GetSelFileList() : nullptr;
    case SelectFileTab::Project: return m_pProjectList;
  }
  return nullptr;
}

CSelFileShellListCtrl* CSelectFileDlg::GetActiveList() const {
  // Null before the notebook exists or while it has no page selected; callers have to test for it.
  if (!m_pTabs || m_pTabs->GetSelection() == wxNOT_FOUND) return nullptr;
  return GetList(GetTabKind(m_pTabs->GetSelection()));
}

void CSelectFileDlg::RefreshTitle() {
  const CSelFileShellListCtrl* list = GetActiveList();
  if (!list) return;
  const wxString title = wxString::FromUTF8(
      SelectFileTitle(GetTabKind(m_pTabs->GetSelection()), list->GetFolderPath(),
                      m_strGalleryBase, m_strProjectBase));
  // The timer comes here every 200 ms, so the caption is set only when its text has changed.
  if (GetTitle() != title) SetTitle(title);
}

void CSelectFileDlg::OnTabChanged(wxBookCtrlEvent& event) {
  // Lets the notebook go on with its own handling of the event.
  event.Skip();
  RefreshTitle();
  const CSelFileShellListCtrl* list = GetActiveList();
  const CShellListRecord* item = list ? list->GetFirstSelectedItem() : nullptr;
  // The new page's own selection takes over the box and the preview. A selected folder counts as
  // no file and clears both.
  OnFileSelected(item && !item->m_bFolder ? item->m_strPath : std::string());
}

void CSelectFileDlg::SelectFirstFile() {
  if (CSelFileShellListCtrl* list = GetActiveList()) list->SelectFirstFile();
}

void CSelectFileDlg::OnFileSelected(const std::string& path) {
  // Holds one path at most, even with several files selected; `Accept` collects the full selection
  // from the list.
  m_selectedPaths.clear();
  if (!path.empty()) m_selectedPaths.push_back(path);
  ShowPathInBox(path);
  // Selecting the same file again does not load it a second time.
  if (m_pPreview && PreviewHooks().show && path != m_strLastPreviewed)
    PreviewHooks().show(m_pPreview, path);
  m_strLastPreviewed = path;
  Refresh();
}

void CSelectFileDlg::ChooseFile(const std::string& path) {
  m_selectedPaths = {path};
  // `Accept` works from the active list's selection and replaces the path set above when it
  // succeeds, so the file has to be selected there.
  if (!Accept()) return;
  // `EndModal` may be called only on a dialog shown modally; otherwise the return code alone
  // carries the result.
  if (IsModal()) EndModal(wxID_OK);
  else SetReturnCode(wxID_OK);
}

void CSelectFileDlg::OnOk(wxCommandEvent&) {
  // A path typed into the box wins over the lists' selection.
  if (m_pPath && m_pPath->GetValue() != wxString::FromUTF8(m_strShownPath)) {
    TakeTypedPath();
    // Returns whatever the outcome, because `TakeTypedPath` closes the dialog itself when it has
    // an answer.
    return;
  }
  if (Accept()) EndModal(wxID_OK);
}

void CSelectFileDlg::ShowPathInBox(const std::string& path) {
  m_strShownPath = path;
  // `ChangeValue` sends no text event, unlike `SetValue`. The path is recorded first so that
  // `OnOk` can tell this text from typed text.
  if (m_pPath) m_pPath->ChangeValue(wxString::FromUTF8(path));
}

void CSelectFileDlg::ShowFolder(const std::string& folder) {
  const int system = FindTab(SelectFileTab::System);
  if (system < 0) return;
  // The System tab is used because it is not tied to the project's or the gallery's folders.
  if (m_pTabs->GetSelection() != system) m_pTabs->SetSelection(size_t(system));
  m_pComputerPane->GetList()->SetFolder(folder);
  // Changing the page runs `OnTabChanged`, which may put that list's old selection into the box,
  // so the selection is cleared after the change.
  OnFileSelected("");
  RefreshTitle();
}

// Returns true when the dialog has its answer and false when it stays open, after showing a folder
// or a message.
bool CSelectFileDlg::TakeTypedPath() {
  const CSelFileShellListCtrl* list = GetActiveList();
  std::string path;
  switch (ResolveTypedPath(m_pPath->GetValue().ToStdString(wxConvUTF8),
                           list ? list->GetFolderPath() : std::string(), &path)) {
    case TypedPathKind::Empty:
      // An emptied box falls back on the list's selection. Recording the empty text first keeps a
      // further OK from taking the box as edited.
      ShowPathInBox("");
      if (!Accept()) return false;
      if (IsModal()) EndModal(wxID_OK);
      return true;
    case TypedPathKind::Folder:
      ShowFolder(path);
      // The focus stays in the box, so the author can go on typing after the folder is shown.
      m_pPath->SetFocus();
      return false;
    case TypedPathKind::Missing:
      platform::ShowMessageBox("There is no file or folder \"" + path + "\".",
                               platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                               "Notice", this);
      m_pPath->SetFocus();
      return false;
    case TypedPathKind::File:
      break;
  }
  // `Accept` would read the list's selection, which need not hold the typed file, so its closing
  // steps are done here: the folders are saved, the answer set and the preview emptied.
  SaveFolders();
  m_selectedPaths = {path};
  if (m_pPreview && PreviewHooks().show) PreviewHooks().show(m_pPreview, "");
  m_strLastPreviewed.clear();
  if (IsModal()) EndModal(wxID_OK);
  else SetReturnCode(wxID_OK);
  return true;
}

void CSelectFileDlg::KeepOnScreen() {
  // The stored placement gives the size only: the dialog always opens centred on the window of
  // its owner (a pane inside it, often, whose own place the toolkit may not know yet), and wholly
  // on that window's screen.
  wxWindow* owner = GetParent() ? wxGetTopLevelParent(GetParent()) : nullptr;
  const int display = wxDisplay::GetFromWindow(owner ? owner : this);
  const wxRect screen =
      wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
  wxSize size = GetSize();
  // Shrinking before placing keeps the limits below in order: a dialog no larger than the screen
  // has a last position at or after the first.
  size.DecTo(screen.GetSize());
  // Without a visible owner the dialog is centred on the screen instead.
  wxRect r = wxRect(size).CentreIn(owner && owner->IsShown() ? owner->GetRect() : screen);
  // `GetRight` is the last pixel inside, hence the 1. On a screen from 0 to 1919 a dialog 800 wide
  // may start at 1120 at most, so an x of 1500 becomes 1120 and one of -50 becomes 0.
  r.x = std::max(screen.x, std::min(r.x, screen.GetRight() + 1 - r.width));
  r.y = std::max(screen.y, std::min(r.y, screen.GetBottom() + 1 - r.height));
  SetSize(r);
}

void CSelectFileDlg::SaveFolders() {
  // These entries are kept per resource type and are written on the way to an answer, not on
  // Cancel; `SaveState` separately keeps the folder shared by all types.
  if (m_pComputerPane)
    platform::profile::RememberString(kSelFileComputerSection, m_strResourceType,
                                      m_pComputerPane->GetList()->GetFolderPath());
  if (m_pGalleryList)
    platform::profile::RememberString(
        kSelFileGallerySection, SelectFileGalleryEntry(m_strResourceType, m_strGallerySubFolder),
        m_pGalleryList->GetFolderPath());
}

bool CSelectFileDlg::Accept() {
  // Comes before the check, so the folders are remembered even when the selection is refused.
  SaveFolders();
  CSelFileShellListCtrl* list = GetActiveList();
  std::vector<std::string> selected, files;
  if (list) list->GetSelectedPaths(&selected);
  // The accepted files go into a list of their own, so a refused selection leaves
  // `m_selectedPaths` unchanged.
  switch (CheckSelectedFiles(selected, m_bMultipleSelection, &files)) {
    case SelectFileCheck::NothingSelected:
      platform::ShowMessageBox("Please select a file.", platform::MessageButtons::Ok,
                               platform::MessageIcon::Warning, "Notice", this);
      return false;
    case SelectFileCheck::TooMany:
      platform::ShowMessageBox("Select only one file.", platform::MessageButtons::Ok,
                               platform::MessageIcon::Warning, "Notice", this);
      return false;
    case SelectFileCheck::Accepted: break;
  }
  m_selectedPaths = files;
  if (m_pPreview && PreviewHooks().show) PreviewHooks().show(m_pPreview, "");
  // Cleared along with the preview. With the old path kept, `OnFileSelected` would take the file
  // as already shown and leave the preview empty.
  m_strLastPreviewed.clear();
  return true;
}

void CSelectFileDlg::SaveState() {
  // Both `EndModal` and the destructor come here; the first call does the work and the flag stops
  // the second.
  if (!m_bInitialized || m_bStateSaved) return;
  m_bStateSaved = true;
  m_titleTimer.Stop();
  SaveDialogPlacement(*this, kSelFilePlacement);
  // Wherever the author looked last, OK or not, is where the next picker of any type starts.
  if (m_pComputerPane) {
    const std::string folder = m_pComputerPane->GetList()->GetFolderPath();
    // An empty path is not stored, so the last real folder stays remembered.
    if (!folder.empty())
      platform::profile::RememberString(kSelFileLastFolderSection, kSelFileLastFolderEntry, folder);
  }
  if (m_pTabs && m_pTabs->GetSelection() != wxNOT_FOUND)
    platform::profile::RememberInt(kSelFileLastTabSection, m_strResourceType,
                                   m_pTabs->GetSelection());
}

// Adds the picked file to the project and passes on the relative path the manager gives. A failure
// is shown to the author here, so a caller that gets false need not report it again.
bool AddChosenFileToResources(CProjectResourceManager& project, const std::string& path,
                              std::string& relativePath, wxWindow* parent) {
  if (project.AddFileToResources(path, relativePath)) return true;
  platform::ShowMessageBox("Failed to add file \"" + path + "\"\nto resources.\n\n" +
                               project.GetLastErrorText(),
                           platform::MessageButtons::Ok, platform::MessageIcon::Error, "Error",
                           parent);
  return false;
}
