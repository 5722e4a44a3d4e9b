/*
 * Carries out the project-level commands on one document: saving a copy, exporting, removing
 * unused resources, editing properties and switching the view aids. The longer commands gather
 * their choices in dialogs first, then let the document do the work and report a failure in a
 * message box. InstallProjectCommands makes the command object, and the router's handlers share
 * its ownership, so it lives as long as they do. The view toggles write to the document's
 * preferences, and FillCommandState reports from the same values, or from the rulers themselves
 * while a design view exists.
 */
#include "shell/ProjectCommands.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <wx/checkbox.h>
#include <wx/utils.h>

#include "document/CleanResourcesDlg.h"
#include "document/DesignDoc.h"
#include "document/DesignPageAdapter.h"
#include "document/DocUtils.h"
#include "document/NewProjectServices.h"
#include "document/ProjectLock.h"
#include "foundation/FileJobs.h"
#include "foundation/Paths.h"
#include "foundation/ProgressDialog.h"
#include "foundation/ResizePropSheet.h"
#include "foundation/SafeReplace.h"
#include "foundation/ShellServices.h"
#include "foundation/StringUtil.h"
#include "objects/DesignEditServices.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "properties/pages/PageServices.h"
#include "properties/pages/SmallValueDlgs.h"
#include "resources/SelectFolderDlg.h"
#include "resources/pickers/SelectFileDlg.h"
#include "scripting/CodeEditorWnd.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "settings/TemplateInfoDlg.h"
#include "shell/CommandTable.h"
#include "shell/DesignView.h"
#include "shell/DragDropAssistant.h"
#include "shell/HelpCommands.h"
#include "shell/MainFrame.h"
#include "shell/PageDialogs.h"
#include "shell/ShellDialogs.h"
#include "shell/ShellDocument.h"

namespace fs = std::filesystem;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

constexpr const char* kExportSection = "ProjTemplateDefaults";

// Drops only the last extension: "My.Site.kw6" gives "My.Site". A name whose only dot comes first,
// such as ".kw6", stays whole.
std::string TitleOf(const std::string& path) {
  std::string name = NameOfPath(path);
  if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0)
    name.erase(dot);
  return name;
}

// The length test has to come first, because the subtraction would wrap around for a text shorter
// than end. Case counts here.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether child lies in folder or is folder (both absolute, compared by their parts).
bool IsInside(const fs::path& child, const fs::path& folder) {
  // Works on the text alone: "." and ".." are resolved, but links are not followed. Comparing by
  // parts keeps "/work/site2" from counting as inside "/work/site", which a plain prefix test
  // would accept.
  const fs::path c = child.lexically_normal(), f = folder.lexically_normal();
  auto ci = c.begin(), fi = f.begin();
  for (; fi != f.end(); ++fi, ++ci) {
    if (fi->empty()) continue;  // the trailing separator's empty part
    if (ci == c.end() || *ci != *fi) return false;
  }
  return true;
}

// The frame's progress dialog for a Save As copy; the job reads its Cancel.
class CSaveAsCopyJob : public CFileCopyJob {
 public:
  explicit CSaveAsCopyJob(CProgressDialog* dlg) : m_pDlg(dlg) {
    // The job reads the dialog's cancel value through this pointer, so the dialog has to stay
    // alive while the job runs.
    if (dlg) m_pAbortFlag = &dlg->m_nCancel;
  }
  void OnProgressText(const std::string& text) override {
    if (m_pDlg) m_pDlg->SetDetailText(wxString::FromUTF8(text));
  }

 private:
  CProgressDialog* m_pDlg;
};

}  // namespace

// One shared instance, made on first use. A function set in it takes a dialog's place:
// ExportProject calls chooseExportFile, when set, instead of showing its own file dialog.
CProjectCommandHooks& ProjectCommandHooks() {
  static CProjectCommandHooks hooks;
  return hooks;
}

// Works out the paths of the copy without creating anything. It returns the reason for a refusal,
// with plan left as it was, or an empty string with plan filled. For "/home/Shop/Shop.kw6", the
// name "Shop2" and the parent "/work", the new folder is "/work/Shop2", the new project
// "/work/Shop2/Shop2.kw6" and the copied source "/work/Shop2/Shop.kw6".
std::string PlanSaveAs(const std::string& projectPath, const std::string& enteredName,
                       const std::string& parentFolder, SSaveAsPlan& plan) {
  std::string name = enteredName;
  // A typed extension is dropped, as it is added again below and does not belong in the folder's
  // name. A bare ".kw6" becomes empty and is refused next.
  if (EndsWith(name, ".kw6")) name.erase(name.size() - 4);
  // The name becomes one folder and one file name: nothing that leads elsewhere.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of("\\/") != std::string::npos)
    return "The project name cannot be used as a folder name.";
  if (parentFolder.empty()) return "Choose a folder for the project.";
  const fs::path parent = fs::absolute(StoredToNativePath(parentFolder));
  const fs::path folder = parent / name;
  const fs::path source = fs::absolute(StoredToNativePath(FolderOfPath(projectPath)));
  // A target inside the source would make the recursive copy take in its own output. The source
  // folder itself is refused too, since IsInside accepts equal paths.
  if (IsInside(folder, source))
    return "The copy cannot be placed inside the project's own folder.";
  plan.newFolder = folder.string();
  plan.newProject = (folder / (name + ".kw6")).string();
  plan.copiedSource = (folder / NameOfPath(projectPath)).string();
  // A project there already is replaced: the location dialog asked before.
  return {};
}

// The name alone decides, in any case: "Site.KWT" counts as a template. ExportProject relies on
// this to choose between a template and a plain export.
bool IsTemplateFileName(const std::string& path) {
  return EndsWith(AsciiLower(path), "kwt");
}

// ---- Commands ----

wxWindow* CProjectCommands::Parent() const { return m_pFrame; }

void CProjectCommands::InvalidateView() { m_doc.Frame().InvalidateView(true); }

void CProjectCommands::SaveAs() {
  const std::string path = m_doc.GetPathName();
  // A path without a folder part gives no source folder to copy.
  if (path.empty() || path.find_first_of("\\/") == std::string::npos) return;
  const std::string title = TitleOf(path);
  const std::string folder = RemoveTrailingSeparators(FolderOfPath(path));
  // Both go in and come back: the dialog starts with the proposed name and returns the name and
  // parent folder that PlanSaveAs then checks.
  std::string name = "Copy of " + title, parent;
  if (!NewProjectServices().RunImportProjectDlg(folder, true, name, parent)) return;
  SSaveAsPlan plan;
  if (const std::string refusal = PlanSaveAs(path, name, parent, plan); !refusal.empty()) {
    platform::ShowMessageBox(refusal, MessageButtons::Ok, MessageIcon::Warning, "Save Project As",
                             Parent());
    return;
  }

  // Without a main frame there is no progress window; the uses of shell and dlg below allow for
  // null, and the copy runs all the same.
  IShellServices* shell = m_doc.Frame().HasMainFrame() ? GetShellServices() : nullptr;
  CProgressDialog* dlg = nullptr;
  if (shell) {
    shell->ShowProgressDialog();
    dlg = shell->GetProgressDialog();
  }
  if (dlg) {
    dlg->SetTitle("Saving Project");
    dlg->SetMainText(wxString());
    dlg->SetDetailText(wxString());
    dlg->SetRange(0, 100);
    dlg->SetPos(0);
    dlg->SetMainText("Saving project file...");
  }
  auto hide = [&] {
    if (shell) shell->HideProgressDialog();
  };

  // The copy is made beside its folder and takes its place only once complete, so that a
  // failure leaves a project that was there as it was and nothing half made.
  m_doc.Frame().StopWorkerThreads();
  // The callback fills the staging folder in a fixed order: copy the files, drop the lock file,
  // rename the project file, then write the document over it. Any failure it returns ends up in
  // made, with the reason shown to the user.
  const safereplace::Result made =
      safereplace::ReplaceFolder(plan.newFolder, [&](const std::string& staged) {
        CSaveAsCopyJob job(dlg);
        job.m_strSource = folder + "/*";
        job.m_strDestination = staged;
        job.m_bRecurse = 1;
        // A link stays a link: what one outside the project holds never enters the copy.
        job.m_bKeepLinks = 1;
        if (job.Run() != 0) {
          // Said once below, by the new project's name (the copy's own folder is a temporary)
          // and the system's reason.
          return job.m_nErrorCode ? safereplace::Result::Failure(job.m_nErrorCode)
                                  : safereplace::Result::Failure(EIO, "The files could not be copied.");
        }
        // What a save or a designer left beside the project is not part of the copy.
        const std::string lock = staged + "/" + NameOfPath(path) + kProjectLockSuffix;
        // Passing an error code keeps the file calls from throwing; a lock file that is not there
        // is no error.
        std::error_code ec;
        fs::remove(lock, ec);
        const std::string copied = staged + "/" + NameOfPath(plan.copiedSource);
        const std::string project = staged + "/" + NameOfPath(plan.newProject);
        // The copied project file still has its old name. Renamed first, it is overwritten by the
        // save below, and no second project file stays in the copy: "Shop.kw6" becomes
        // "Shop2.kw6".
        if (copied != project && fs::exists(copied, ec)) fs::rename(copied, project, ec);
        // Writes the document as it stands in memory, so edits not yet saved reach the copy
        // although the files on disk lack them.
        if (!m_doc.SaveProjectXml(project, false))
          return safereplace::Result::Failure(EIO, m_doc.GetLastFileError());
        return safereplace::Result{};
      });
  // Runs after success and failure alike, so the worker threads are back and the progress window
  // is gone before a message appears.
  m_doc.Frame().RestartWorkerThreads();
  hide();
  if (!made) {
    platform::ShowMessageBox(
        platform::WithReason("The project could not be saved to\r\n" + plan.newProject,
                             made.reason),
        MessageButtons::Ok, MessageIcon::Error, "Save Project As", Parent());
    return;
  }
  // The edits are in the copy by now, so the document counts as saved before the copy is opened in
  // its place.
  m_doc.SetModifiedFlag(false);
  if (IShellDocument* doc = GetShellDocument())
    (void)doc->OpenDocument(plan.newProject);  // a failed open says why itself
  else
    m_doc.OnOpenDocument(plan.newProject);
}

// Returns false only when one of the two dialogs is cancelled. True with an empty list means there
// is nothing to remove and the caller goes on. Reviewed tells the caller that the confirmation was
// dealt with here, so that the removal need not ask again.
bool CProjectCommands::ChooseUnusedFiles(bool confirmOption, std::vector<std::string>& files,
                                         bool& reviewed) {
  reviewed = false;
  CCleanResourcesDlg clean(Parent());
  if (auto* box = clean.GetCheck(CCleanResourcesDlg::IDC_CONFIRM)) box->SetValue(confirmOption);
  if (clean.ShowModal() != wxID_OK) return false;
  SCleanResourcesOptions options;
  clean.GetOptions(options);
  files.clear();
  // A cancelled search removes nothing.
  if (!m_doc.FindUnusedResources(files, options, true)) {
    files.clear();
    return true;
  }
  // Without the confirmation step the files go back just as the search found them.
  if (!options.ConfirmDeletion) return true;
  reviewed = true;
  std::vector<std::string> relative;
  for (const std::string& f : files) {
    std::string r;
    // The confirmation shows paths relative to the project. A file for which none can be made is
    // left out of the list and so is not removed.
    if (m_doc.m_projectResources.MakeRelativePath(f, r) && !r.empty()) relative.push_back(r);
  }
  // An empty list has nothing to confirm.
  if (relative.empty()) {
    platform::ShowMessageBox("There are no unused resources in the current project.",
                             MessageButtons::Ok, MessageIcon::Information, "Optimize Resources",
                             Parent());
    files.clear();
    return true;
  }
  CConfirmDeleteFilesDlg confirm(Parent(), relative);
  if (confirm.ShowModal() != wxID_OK) return false;
  // The search result is replaced by the names still checked, turned back into absolute paths.
  files.clear();
  for (const std::string& r : confirm.GetCheckedNames())
    files.push_back(m_doc.m_projectResources.GetAbsolutePath(r));
  return true;
}

void CProjectCommands::ExportProject() {
  if (m_doc.IsModified()) {
    platform::ShowMessageBox(
        "Warning: Your project has unsaved changes, please save your project and reselect the "
        "'Project Export' option.",
        MessageButtons::Ok, MessageIcon::Warning, "Warning: Unsaved Project", Parent());
    return;
  }
  STemplateInfo values = m_doc.m_projectInfo.TemplateInfo;
  if (values.Name.empty()) values.Name = m_doc.m_docInfo.Title;
  if (values.Copyright.empty()) values.Copyright = m_doc.m_docInfo.Copyright;

  SExportFileChoice choice;
  const std::string folder =
      platform::profile::GetString(kExportSection, "LastFolder", GetMyDocumentsFolder());
  choice.filterIndex = platform::profile::GetInt(kExportSection, "LastFilter", 1);
  // The hook receives folder and name as one path, while the dialog below takes them apart. For
  // "Shop.kw6" the proposed file is "Shop.kwz" in the folder used last.
  choice.path = (fs::path(folder) / (TitleOf(m_doc.GetPathName()) + ".kwz")).string();
  if (ProjectCommandHooks().chooseExportFile) {
    if (!ProjectCommandHooks().chooseExportFile(Parent(), choice)) return;
  } else {
    CExportProjectFileDlg dlg(Parent(), folder, TitleOf(m_doc.GetPathName()), choice.filterIndex);
    dlg.m_bCleanResources = choice.clean ? 1 : 0;
    if (dlg.DoModal() != wxID_OK) return;
    choice.path = dlg.GetPathName();
    choice.filterIndex = dlg.GetFilterIndex();
    choice.clean = dlg.m_bCleanResources != 0;
  }

  const bool asTemplate = IsTemplateFileName(choice.path);
  // Only a template asks for its details; a plain export leaves descriptor empty and passes no
  // picture.
  if (asTemplate && !NewProjectServices().RunTemplateInfoDlg(values)) return;

  if (choice.clean) {
    std::vector<std::string> files;
    bool reviewed = false;
    // Cancelling the clean-up ends the whole export, before any file has been removed or any
    // archive written.
    if (!ChooseUnusedFiles(true, files, reviewed)) return;
    if (!files.empty()) DeleteUnusedResources(files, true, !reviewed);
  }

  std::string descriptor;
  bool templateChanged = false;
  if (asTemplate) {
    descriptor = m_doc.GetTemplateInfoXml(TemplateDescriptorFrom(values));
    // A reference to the document's own values, so the comparison has to come before the
    // assignment below; after it the two would be equal.
    const STemplateInfo& kept = m_doc.m_projectInfo.TemplateInfo;
    templateChanged = kept.Name != values.Name || kept.Author != values.Author ||
                      kept.Contact != values.Contact || kept.Web != values.Web ||
                      kept.Copyright != values.Copyright || kept.Desc != values.Desc ||
                      kept.Categories != values.Categories || kept.Picture != values.Picture;
    m_doc.m_projectInfo.TemplateInfo = values;
  }

  m_doc.Frame().FocusMainWindow();
  // With cleaning, what it moved to "Removed Resources" stays out of the archive.
  if (m_doc.ExportProject(choice.path, descriptor, asTemplate ? values.Picture : std::string(),
                          choice.clean)) {
    // Remembered only after a successful export, so a folder that failed is not proposed next
    // time.
    platform::profile::RememberString(kExportSection, "LastFolder", FolderOfPath(choice.path));
    platform::profile::RememberInt(kExportSection, "LastFilter", choice.filterIndex);
  } else if (!m_doc.WasExportFailureShown()) {
    // The archive by its name: a disk that takes no new file fails before the zip kit runs.
    platform::ShowMessageBox(
        platform::WithReason("Failed to export project.\r\n" + StoredToNativePath(choice.path),
                             m_doc.GetLastFileError()),
        MessageButtons::Ok, MessageIcon::Warning, "Export Error", Parent());
  }
  // The new template info is so far only in memory, so the project needs saving, even when the
  // export itself failed.
  if (templateChanged) m_doc.SetModifiedFlag();
}

void CProjectCommands::DocumentProperties() {
  CQXResizePropSheet sheet("Document Properties", Parent(), m_nDocumentPropertiesPage);
  sheet.m_strPlacementName = "FileProperties";
  // The pages are children of the sheet's book, which deletes them. They last until the sheet goes
  // out of scope, so their texts can still be read after ShowModal.
  auto* general = new CFilePropGeneral(sheet.GetBookCtrl());
  auto* stats = new CFilePropStats(sheet.GetBookCtrl());
  CDocumentInfo& info = m_doc.m_docInfo;
  general->m_strFileName = m_doc.GetPathName();
  general->m_strTitle = info.Title;
  general->m_strAuthor = info.Author;
  general->m_strCompany = info.Company;
  general->m_strCopyright = info.Copyright;
  general->m_strURL = info.URL;
  general->m_strEmail = info.Email;
  general->m_strComments = info.Comments;
  FillFileStats(m_doc, *stats);
  // The book between sheet and pages does not pass the transfer on.
  general->TransferDataToWindow();
  stats->TransferDataToWindow();
  sheet.GetBookCtrl()->AddPage(general, "General");
  sheet.GetBookCtrl()->AddPage(stats, "Statistics");
  sheet.CreateSheetButtons(wxOK | wxCANCEL);
  sheet.SetMinSize(wxSize(460, 420));
  sheet.Fit();
  CentreOnOwner(sheet);
  const int result = sheet.ShowModal();
  // Taken before the result is checked, so the page is remembered after a Cancel as well.
  m_nDocumentPropertiesPage = sheet.m_nLastActivePage;
  if (result != wxID_OK) return;
  // Called by hand for the same reason as the transfer to the window above; without it the members
  // would still hold the old texts.
  general->TransferDataFromWindow();
  bool changed = false;
  // These five are the defaults of the author's next projects as well.
  const std::pair<std::string CDocumentInfo::*, std::pair<const char*, std::string*>> shared[] = {
      {&CDocumentInfo::Author, {"Author", &general->m_strAuthor}},
      {&CDocumentInfo::Company, {"Company", &general->m_strCompany}},
      {&CDocumentInfo::Copyright, {"Copyright", &general->m_strCopyright}},
      {&CDocumentInfo::Email, {"Email", &general->m_strEmail}},
      {&CDocumentInfo::URL, {"URL", &general->m_strURL}}};
  // An entry ties a document field to its profile key and the dialog's text. Equal texts are
  // skipped, so editing only the author writes "Author" to the profile and leaves the other four
  // keys alone.
  for (const auto& [member, entry] : shared) {
    if (info.*member == *entry.second) continue;
    info.*member = *entry.second;
    platform::profile::RememberString("UserInfo", entry.first, *entry.second);
    changed = true;
  }
  // Title and comments belong to this project alone, so they are not written to the profile.
  for (auto [member, text] : {std::pair{&CDocumentInfo::Title, &general->m_strTitle},
                              std::pair{&CDocumentInfo::Comments, &general->m_strComments}}) {
    if (info.*member == *text) continue;
    info.*member = *text;
    changed = true;
  }
  if (changed) m_doc.SetModifiedFlag();
}

bool CProjectCommands::OptimizeResources() {
  std::vector<std::string> files;
  bool reviewed = false;
  if (!ChooseUnusedFiles(true, files, reviewed)) return false;
  // Without the review the removal still asks: the files go to the removed-resources folder.
  if (!files.empty()) DeleteUnusedResources(files, true, !reviewed);
  // Started even when nothing was removed; only a cancelled dialog leaves before this point.
  if (m_pFrame) m_pFrame->StartProjectSizeThread();
  return true;
}

void CProjectCommands::ProjectActions() {
  m_doc.EditProjectActions(m_doc.m_projectInfo.Events, m_nProjectActionsPage, true);
}

void CProjectCommands::Publish() {
  // A preview that goes on running stops the publishing. The clean-up's result is not looked at,
  // so cancelling it skips only the clean-up and the wizard still opens.
  if (!ClosePreviewIfRunning()) return;
  if (m_doc.m_preferences.CleanResourcesAtPublish) OptimizeResources();
  ShowPublishWizard();
}

void CProjectCommands::PageProperties() {
  CKivraMenuPage* page = m_doc.GetCurrentPage();
  if (!page) return;
  // Cleared and repainted before the sheet opens, so no object shows as selected while the page's
  // own properties are edited.
  m_doc.ClearSelection(-1);
  InvalidateView();
  // Lives only in this call, so the sheet has to be done with it when ShowPageProperties returns.
  CDesignPageAdapter adapter(*page);
  DesignEdit().ShowPageProperties(adapter, -1, -1);
  InvalidateView();
}

void CProjectCommands::ObjectProperties() {
  // The view decides at the mouse position, in its own client coordinates.
  if (CDesignView* view = g_pDesignView)
    view->OpenPropertiesAt(view->ScreenToClient(wxGetMousePosition()));
}

void CProjectCommands::ToggleGrid() {
  CGridSettings& grid = m_doc.m_preferences.GridSettings;
  // The setting is an integer flag: any non-zero value counts as on and becomes 0.
  grid.Show = grid.Show ? 0 : 1;
  m_doc.m_preferences.SaveAndReport();
  InvalidateView();
}

void CProjectCommands::ToggleSnapToGrid() {
  CGridSettings& grid = m_doc.m_preferences.GridSettings;
  // Unlike the grid and guideline toggles, this one asks for no repaint, as snapping by itself
  // changes nothing drawn.
  grid.Snap = grid.Snap ? 0 : 1;
  m_doc.m_preferences.SaveAndReport();
}

void CProjectCommands::ToggleGuidelines() {
  m_doc.m_preferences.GuidelinesVisible = m_doc.m_preferences.GuidelinesVisible ? 0 : 1;
  m_doc.m_preferences.SaveAndReport();
  InvalidateView();
}

void CProjectCommands::ToggleRulers() {
  CDesignView* view = g_pDesignView;
  // With a view, the rulers' real state decides, not the preference, so the two agree again after
  // this call even if they differed before. FillCommandState follows the same rule.
  const bool show = view ? !view->Rulers().IsVisible() : !m_doc.m_preferences.RulerVisible;
  if (view) {
    view->Rulers().SetVisible(show, show);
    view->UpdateScrollSizes();
  }
  m_doc.m_preferences.RulerVisible = show ? 1 : 0;
  m_doc.m_preferences.SaveAndReport();
}

void CProjectCommands::FillCommandState(CCommandState& state) const {
  const CAppPreferences& p = m_doc.m_preferences;
  state.gridShown = p.GridSettings.Show != 0;
  state.snapToGrid = p.GridSettings.Snap != 0;
  state.guidelinesVisible = p.GuidelinesVisible != 0;
  state.rulersVisible = g_pDesignView ? g_pDesignView->Rulers().IsVisible() : p.RulerVisible != 0;
}

// The handlers capture this as a plain pointer and keepAlive beside it, so the caller has to pass
// a pointer that shares ownership of this object. It is then freed when the last handler goes.
// Both page-properties ids lead to the same method.
void CProjectCommands::Install(CCommandRouter& r, std::shared_ptr<void> keepAlive) {
  static constexpr std::pair<int, void (CProjectCommands::*)()> kCommands[] = {
      {cmd::kSaveAs, &CProjectCommands::SaveAs},
      {cmd::kExportProject, &CProjectCommands::ExportProject},
      {cmd::kDocumentProperties, &CProjectCommands::DocumentProperties},
      {cmd::kProjectActions, &CProjectCommands::ProjectActions},
      {cmd::kPublish, &CProjectCommands::Publish},
      {cmd::kPageProperties, &CProjectCommands::PageProperties},
      {cmd::kAppPageProperties, &CProjectCommands::PageProperties},
      {cmd::kProperties, &CProjectCommands::ObjectProperties},
      {cmd::kGridToggle, &CProjectCommands::ToggleGrid},
      {cmd::kSnapToGrid, &CProjectCommands::ToggleSnapToGrid},
      {cmd::kGuidelinesToggle, &CProjectCommands::ToggleGuidelines},
      {cmd::kRulersToggle, &CProjectCommands::ToggleRulers},
  };
  // A structured binding cannot be captured by its plain name in C++17, hence the initialiser for
  // fn.
  for (const auto& [id, fn] : kCommands)
    r.SetHandler(id, [this, fn = fn, keepAlive](int) { (this->*fn)(); });
  // Registered apart from the table, whose entries return void, because this method returns a bool
  // for its other callers.
  r.SetHandler(cmd::kOptimizeResources, [this, keepAlive](int) { OptimizeResources(); });
  // File New ends a running preview first (asking); the start-up action does the rest.
  r.SetHandler(cmd::kFileNew, [this, keepAlive](int) {
    if (m_pFrame && ClosePreviewIfRunning()) m_pFrame->PostStartupAction(0);
  });
}

// ---- Installation ----

namespace {

// Handed over by address in InstallProjectCommands, so it needs static lifetime; the same holds
// for the page services below.
CShellEditCommandHooks g_editHooks;

// The property pages choose their files through the frame's file picker.
class CShellPageServices : public CPropertyPageServices {
 public:
  // With the gallery tab allowed, the edit hooks' chooser does the work; the dialog is built here
  // only to hide that tab. A Cancel in it leaves path as it was, and of several selected files the
  // first is taken.
  bool ChooseFile(wxWindow* parent, const std::string& resourceType, const std::string& subKey,
                  std::string& path, bool hideGalleryTab) override {
    if (!hideGalleryTab) return EditCommandHooks().ChooseResourceFile(parent, resourceType, subKey, path);
    CSelectFileDlg dlg(parent);
    dlg.m_strResourceType = resourceType;
    dlg.m_strGallerySubFolder = subKey;
    dlg.m_bHideGalleryTab = true;
    if (dlg.ShowModal() != wxID_OK || dlg.GetSelectedPaths().empty()) return false;
    path = dlg.GetSelectedPaths().front();
    return true;
  }
  bool ChooseProjectFolder(wxWindow* parent, std::string& relative) override {
    CSelectFolderDlg dlg(parent);
    if (dlg.ShowModal() != wxID_OK) return false;
    relative = dlg.GetSelectedFolder();
    return true;
  }
};
CShellPageServices g_pageServices;

// The code editor's Insert Variable offers the project's global variables in the value picker.
bool PickVariable(wxWindow* parent, std::string& name) {
  std::vector<std::string> names, unique;
  if (g_pDesignDoc) g_pDesignDoc->ReadGlobalVariableNames(&names);
  // Drops repeated names and keeps the first of each in its place: a, b, a gives a, b. Without a
  // document the list is empty.
  for (const std::string& n : names)
    if (std::find(unique.begin(), unique.end(), n) == unique.end()) unique.push_back(n);
  CInsertValueDlg dlg(parent);
  dlg.m_strTitle = "Insert Variable";
  // The dialog is given the address of the local list, which therefore has to outlive it.
  dlg.m_pValues = &unique;
  if (dlg.ShowModal() != wxID_OK) return false;
  name = dlg.m_strValue;
  return true;
}

// The values go into the dialog and come back only on OK, so a Cancel leaves edit untouched. The
// add flag goes to the dialog's constructor and is never changed.
bool RunGuidelineDialog(CDesignRulers::SGuidelineEdit& edit) {
  CGuidelineDlg dlg(g_pMainFrame, edit.add);
  dlg.m_nPosition = edit.position;
  dlg.m_bProject = edit.project ? 1 : 0;
  dlg.m_bLocked = edit.locked ? 1 : 0;
  if (dlg.ShowModal() != wxID_OK) return false;
  edit.position = dlg.m_nPosition;
  edit.project = dlg.m_bProject != 0;
  edit.locked = dlg.m_bLocked ? 1 : 0;
  return true;
}

}  // namespace

// The drop handler set below captures doc by reference, so the document has to outlive the view's
// use of that handler.
void InstallProjectCommands(CMainFrame& frame, CDesignDoc& doc) {
  SetEditCommandHooks(&g_editHooks);
  SetPropertyPageServices(&g_pageServices);
  CodeEditorHooks().pickVariable = PickVariable;
  auto commands = std::make_shared<CProjectCommands>(doc, &frame);
  // Passed as the object to run and again as its own keepAlive, which is what keeps it alive after
  // this function returns.
  commands->Install(frame.Router(), commands);
  CMainFrame::Hooks& hooks = frame.GetHooks();
  // Chained, not replaced: the hook that was there runs first, so for the four view flags the
  // values set here win.
  hooks.fillCommandState = [before = hooks.fillCommandState, commands](CCommandState& state) {
    if (before) before(state);
    commands->FillCommandState(state);
  };
  // The design view has to exist by now; without one, this call connects neither the guideline
  // dialog nor the drop handler.
  if (CDesignView* view = g_pDesignView) {
    view->Rulers().m_guidelineDialog = &RunGuidelineDialog;
    view->SetDropHandler([&doc](const std::string& path, const std::string& type, wxPoint client) {
      // Drop takes the type before the path, the reverse of the handler's own order. Both are
      // strings, so swapping them would still compile.
      return CDragDropAssistant(doc).Drop(type, path, client);
    });
  }
  InstallHelpCommands(frame, doc);
}
