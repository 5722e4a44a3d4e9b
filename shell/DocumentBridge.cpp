/*
 * Joins the single open project document to the main frame through three adapters, which share the
 * document and a callback that returns the frame or null. Shell requests run the save, open and
 * new-project flows with their dialogs; document requests become calls on the frame, its panes and
 * the design view, and those calls do nothing while there is no frame. The bridge installs the
 * adapters when it is constructed, and AttachFrame later hangs the view, hooks and command
 * handlers on a frame. Those handlers hold references to the document and the bridge, so both must
 * outlive their use.
 */
#include "shell/DocumentBridge.h"

#include <wx/checkbox.h>

#include "foundation/MissingControlsDlg.h"

#include <wx/statusbr.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>

#include "builder/BuildDlg.h"
#include "builder/PublishWizard.h"
#include "document/DesignDoc.h"
#include "document/DesignPageAdapter.h"
#include "document/NewProjectServices.h"
#include "foundation/Paths.h"
#include "foundation/SafeReplace.h"
#include "platform/framework/Prompt.h"
#include "properties/sheet/ObjPropSheetBuilder.h"
#include "properties/sheet/PropSheetRunner.h"

#include "scripting/ActionsReportDlg.h"
#include "scripting/KivraActionCatalogue.h"
#include "shell/CommandIds.h"
#include "shell/EditCommands.h"
#include "shell/MainFrame.h"
#include "shell/DesignView.h"
#include "shell/DragDropAssistant.h"
#include "shell/ObjectBrowser.h"
#include "shell/ProjectCommands.h"
#include "shell/ProjectSettingsCommands.h"
#include "shell/ProjectExplorer.h"
#include "shell/ProjectSaveAs.h"
#include "shell/PropertiesPaneHost.h"
#include "shell/ShellBrowsers.h"
#include "shell/ShellEvents.h"
#include "shell/UpdateCheckLauncher.h"

namespace {

constexpr const char* kProductTitle = "Kivra Workshop 6.0";

// Compares addresses and does not look inside page, so a pointer to a page deleted in the meantime
// can be passed in and is simply not found. Null gives false.
bool IsDocumentPage(const CDesignDoc& doc, const void* page) {
  if (!page) return false;
  const int count = doc.GetPageCount();
  for (int i = 0; i < count; ++i)
    if (doc.GetPage(i) == page) return true;
  return false;
}

// The file's title: its name without folder and extension.
std::string TitleOfPath(const std::string& path) {
  std::string name = NameOfPath(path);
  const auto dot = name.find_last_of('.');
  // Just the last extension goes: "Garden.v2.xml" becomes "Garden.v2". A name whose one dot comes
  // first, such as ".garden", is kept whole, because cutting there would leave an empty title.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace

// ---- CShellProjectDocument ----

bool CShellProjectDocument::IsModified() const { return m_doc.IsModified(); }
void CShellProjectDocument::SetModified(bool modified) { m_doc.SetModifiedFlag(modified); }
std::string CShellProjectDocument::GetPathName() const { return m_doc.GetPathName(); }

// True means the project is on disk under the path the document now has. The order of the tests
// matters: the missing file name is handled first, then the read-only state, and a plain write is
// tried after both, so neither case reaches OnSaveDocument.
bool CShellProjectDocument::SaveProject() {
  const std::string path = m_doc.GetPathName();
  // A project without its file ("Untitled" is also what a failed open leaves) is saved as a
  // new one and never over a file of that name.
  if (path.empty() || path == "Untitled") return SaveAsNewProject();
  // Opened read-only while another designer has it: its changes go to a copy.
  if (m_doc.IsOpenedReadOnly()) return RunSaveAs(path);
  if (m_doc.OnSaveDocument(path)) {
    ShowTitle();
    return true;
  }
  return ReportSaveFailure(path);
}

bool CShellProjectDocument::ReportSaveFailure(const std::string& path) {
  CMainFrame* frame = m_frame ? m_frame() : nullptr;
  // Declined returns without a message because the user has just made that choice. ReadOnly can
  // still end in true, when the Save As it offers succeeds; the remaining failures show their
  // message and return false.
  switch (m_doc.GetLastSaveFailure()) {
    case SaveFailure::Declined:
      return false;  // the author chose to keep the file on disk
    case SaveFailure::ReadOnly:
      if (platform::ShowMessageBox(m_doc.SaveFailureMessage(path) +
                                       "\r\n\r\nDo you want to save the project under another "
                                       "name instead (Save As)?",
                                   platform::MessageButtons::YesNo, platform::MessageIcon::Warning,
                                   "Save Project", frame) == platform::MessageAnswer::Yes)
        return RunSaveAs(path);
      return false;
    default:
      // The project stays modified and open: the author sees why and can act on it.
      platform::ShowMessageBox(m_doc.SaveFailureMessage(path), platform::MessageButtons::Ok,
                               platform::MessageIcon::Error, "Save Project", frame);
      return false;
  }
}

bool CShellProjectDocument::RunSaveAs(const std::string& path) {
  CMainFrame* frame = m_frame ? m_frame() : nullptr;
  if (!frame) return false;
  frame->Router().Dispatch(cmd::kSaveAs);
  // Save As opens the copy it wrote; anything else left the project where it was.
  return m_doc.GetPathName() != path && !m_doc.IsModified();
}

// Asks for a target, writes the project there and then reopens it from that file. A cancelled
// dialog returns false without a message, while a failed write reports its reason and leaves the
// current document as the open one.
bool CShellProjectDocument::SaveAsNewProject() {
  const std::optional<SNewProjectTarget> chosen =
      ChooseNewProjectTarget(m_frame ? m_frame() : nullptr, m_doc.GetTitle());
  if (!chosen) return false;
  const std::string& file = chosen->projectFile;
  bool saved = false;
  std::string reason;
  if (chosen->ownFolder) {
    // The project's own folder replaces one of that name only once the file is in it.
    const safereplace::Result made = safereplace::ReplaceFolder(
        FolderOfPath(file), [&](const std::string& staged) {
          // The file is written into the staging folder under its final name, so nothing has to be
          // renamed inside once the folder takes its place. EIO is a general code; the text beside
          // it is what the message below shows.
          if (m_doc.SaveProjectXml(staged + "/" + NameOfPath(file), false))
            return safereplace::Result{};
          return safereplace::Result::Failure(EIO, m_doc.GetLastFileError());
        });
    saved = made.ok();
    reason = made.reason;
  } else {
    std::error_code ec;
    // The error_code form keeps a failure from throwing. It is not examined here, since a folder
    // that could not be made lets the save on the next line fail, and that reason is the one
    // reported.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    saved = m_doc.SaveProjectXml(file, true);
    reason = m_doc.GetLastFileError();
  }
  if (!saved) {
    platform::ShowMessageBox(
        platform::WithReason("The project could not be saved to\r\n" + file, reason),
        platform::MessageButtons::Ok, platform::MessageIcon::Error, "Save Project As",
        m_frame ? m_frame() : nullptr);
    return false;
  }
  // The saved file becomes the open project, with its resource folder beside it.
  return OpenDocument(file);
}

bool CShellProjectDocument::OpenDocument(const std::string& path) {
  const bool ok = m_doc.OnOpenDocument(path);
  // The title is refreshed after a failure too, because the attempt may have changed which
  // document the window stands for. The update check below runs just for a project that did open.
  ShowTitle();
  if (ok) RunUpdateCheckIfDue(m_doc.m_preferences);
  return ok;
}

// The launcher sees the preferences through two callbacks and so does not depend on their type.
// Both hold prefs by reference and live as long as the local launcher, which ends with this call.
void RunUpdateCheckIfDue(CAppPreferences& prefs) {
  CUpdateCheckLauncher launcher;
  launcher.loadSettings = [&prefs] {
    // The values are matched by position, so their order must stay that of the members of
    // Settings.
    return CUpdateCheckLauncher::Settings{prefs.UpdateEnabled, prefs.Frequency,
                                          prefs.HideInterface, prefs.JulianLastUpdateDate};
  };
  launcher.saveSettings = [&prefs](const CUpdateCheckLauncher::Settings& s) {
    // Of the settings handed back, the day of the last check is the one taken over. An unchanged
    // day returns early and spares a write of the preferences.
    if (s.lastCheckDay == prefs.JulianLastUpdateDate) return;
    prefs.JulianLastUpdateDate = s.lastCheckDay;
    // Lost, the date only makes the next start check again.
    (void)prefs.Save();
  };
  launcher.RunIfDue();
}

// The caller reads three outcomes from two values: true with the unpacked project's path, false
// with an empty path for a cancel, and false with a path for a failure. Clearing projectPath first
// keeps an old value from turning a cancel into a failure.
bool CShellProjectDocument::UnpackProjectArchive(const std::string& archivePath,
                                                 std::string& projectPath) {
  projectPath.clear();
  std::string name = TitleOfPath(archivePath), parent;
  // Cancelled: no project path, and no failure to report.
  if (!NewProjectServices().RunImportProjectDlg("", false, name, parent)) return false;
  // The leading :: selects the free function. Inside the class, the member of the same name would
  // hide it.
  const bool ok = ::UnpackProjectArchive(archivePath, name, parent, projectPath);
  // A failure keeps a path, so that the caller tells it from a cancel.
  if (!ok) projectPath = archivePath;
  return ok;
}

void CShellProjectDocument::NewProject() {
  std::string path;
  bool created = false;
  // -1 leaves before anything is opened, so the project that was open stays as it is.
  if (NewProjectServices().RunNewProject(path, created) == -1) return;
  OpenCreatedProject(path);
}

void CShellProjectDocument::OpenCreatedProject(const std::string& path) {
  // The window title is set after the open, because opening replaces the project information it is
  // stored in. For "/work/Garden.xml" it becomes "Garden". With an empty path nothing is opened,
  // yet the details below are still filled in.
  if (!path.empty() && OpenDocument(path)) m_doc.m_projectInfo.WindowTitle = TitleOfPath(path);
  // The template information starts from the author's details.
  m_doc.m_docInfo.SetDefaults();
  // t refers into the project information and is filled from m_docInfo, so SetDefaults has to run
  // before these copies. Picture and description are emptied so that they do not carry over from
  // earlier content.
  STemplateInfo& t = m_doc.m_projectInfo.TemplateInfo;
  t.Name = m_doc.m_docInfo.Title;
  t.Author = m_doc.m_docInfo.Author;
  t.Contact = m_doc.m_docInfo.Email;
  t.Web = m_doc.m_docInfo.URL;
  t.Copyright = m_doc.m_docInfo.Copyright;
  t.Picture.clear();
  t.Categories = "General";
  t.Desc.clear();
}

bool CShellProjectDocument::OpenRecoveryCopy(const SRecoveryCopy& copy) {
  const bool ok = m_doc.OpenRecoveryCopy(copy);
  ShowTitle();
  return ok;
}

std::string CShellProjectDocument::ResourceBaseFolder() const {
  return m_doc.m_projectResources.GetBaseFolder();
}

// The names are in page order, so an index into the result is also the page index that CurrentPage
// and SetCurrentPage use.
std::vector<std::string> CShellProjectDocument::PageNames() const {
  std::vector<std::string> names;
  const int count = m_doc.GetPageCount();
  names.reserve(size_t(count));
  for (int i = 0; i < count; ++i) names.push_back(m_doc.GetPage(i)->Name);
  return names;
}

int CShellProjectDocument::CurrentPage() const { return m_doc.GetCurrentPageIndex(); }
void CShellProjectDocument::SetCurrentPage(int index) { m_doc.SetCurrentPage(index, false); }
void CShellProjectDocument::AutoSave() {
  if (m_doc.AutoSave()) {
    // Forgetting the reason after a success makes the same failure count as news if it comes back
    // later, and the message box appears again.
    m_strAutoSaveFailure.clear();
    return;
  }
  const std::string reason = m_doc.GetLastFileError();
  if (reason.empty()) return;  // a project without a file has nothing to autosave
  CMainFrame* frame = m_frame ? m_frame() : nullptr;
  if (frame && frame->GetStatusBar())
    frame->SetStatusText(wxString::FromUTF8("Autosave failed: " + reason), 0);
  // Said once per reason, not at every tick of the timer.
  if (reason == m_strAutoSaveFailure) return;
  // Stored before the box opens. A message box runs its own event loop, so a timer tick may call
  // AutoSave again while it is up, and that call then finds the reason already said.
  m_strAutoSaveFailure = reason;
  platform::ShowMessageBox("The automatic backup copy of the project could not be written to\r\n" +
                               m_doc.GetAutoSaveFolder() + "\r\n\r\n" + reason +
                               "\r\n\r\nYour project itself is unchanged; save it to keep your "
                               "changes.",
                           platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                           "Autosave Failed", frame);
}

// Builds, for example, "Garden (read-only) - " followed by the product title. The read-only part
// depends on the document's present state, so this has to run again after an open or a save.
void CShellProjectDocument::ShowTitle() {
  if (CMainFrame* frame = m_frame ? m_frame() : nullptr)
    frame->SetTitle(wxString::FromUTF8(m_doc.GetTitle() +
                                       (m_doc.IsOpenedReadOnly() ? " (read-only)" : "") + " - " +
                                       kProductTitle));
}

// ---- CShellFrameServices ----

CDesignView* CShellFrameServices::View() const { return Frame() ? g_pDesignView : nullptr; }

// Text equal to what is shown is dropped first, which spares a repaint when the same prompt is set
// repeatedly. Field 0 is the one compared and written.
void CShellFrameServices::SetStatusText(const std::string& text) {
  CMainFrame* frame = Frame();
  if (!frame || !frame->GetStatusBar()) return;
  const wxString value = wxString::FromUTF8(text);
  if (frame->GetStatusBar()->GetStatusText(0) == value) return;
  // The status bar repaints itself at once; inside the design view's paint (a tracker ending
  // there puts the idle prompt back) that nests one drawing frame in another and crashes GTK.
  if (g_pDesignView && g_pDesignView->IsPainting()) {
    // The text is captured by value because the caller's string may be gone when this runs. The
    // status bar is looked up again, as it may have been removed by then. Pending calls go with
    // the frame, so its pointer is valid here.
    frame->CallAfter([frame, value] {
      if (frame->GetStatusBar()) frame->SetStatusText(value, 0);
    });
    return;
  }
  frame->SetStatusText(value, 0);
}

void CShellFrameServices::ShowIdlePrompt() { SetStatusText("Ready"); }

void CShellFrameServices::RebuildPageTabs() {
  if (CMainFrame* frame = Frame()) {
    std::vector<std::string> names;
    const int count = m_doc.GetPageCount();
    for (int i = 0; i < count; ++i) names.push_back(m_doc.GetPage(i)->Name);
    frame->RebuildPageTabs(names, m_doc.GetCurrentPageIndex());
  }
}

void CShellFrameServices::SelectPageTab(int index) {
  if (CMainFrame* frame = Frame()) frame->SelectCurrentPageTab(index);
}

// Shows or hides the tabs in the frame without writing the preference, unlike the toggle command
// in AttachFrame. Asking for the present state returns at once. When the tabs come back they are
// refilled, since pages may have changed while they were hidden.
void CShellFrameServices::ShowPageTabsForProject(bool show) {
  CMainFrame* frame = Frame();
  if (!frame || frame->Preferences().showPageTabs == show) return;
  if (!show) {
    frame->HidePageTabs();
    return;
  }
  frame->ShowPageTabs();
  RebuildPageTabs();
}

// Refreshing the frame is followed by InvalidateView, which also brings the scroll range up to
// date before the view repaints.
void CShellFrameServices::InvalidateMainWindow(bool erase) {
  if (CMainFrame* frame = Frame()) frame->Refresh(erase);
  InvalidateView(erase);
}

void CShellFrameServices::FocusMainWindow() {
  // The main window's focus is its design view's.
  if (CMainFrame* frame = Frame()) {
    frame->SetFocus();
    if (CDesignView* view = View(); view && view->IsShownOnScreen()) view->SetFocus();
  }
}

void CShellFrameServices::AddToRecentFileList(const std::string& path) {
  // The hook may be unset, and calling an empty std::function throws, hence the test.
  if (m_app.addRecentFile) m_app.addRecentFile(path);
}

void CShellFrameServices::StartProjectThreads(const std::string& baseFolder) {
  CMainFrame* frame = Frame();
  if (!frame) return;
  // The base folder is stored before the threads restart, so they start with the new project in
  // place. The browser call below reads the folder back from the frame and thus gets the form
  // without trailing separators.
  frame->SetProjectBaseFolder(RemoveTrailingSeparators(baseFolder));
  frame->RestartWorkerThreads();
  ShowProjectInShellBrowser(*frame, frame->GetProjectBaseFolder());
}

void CShellFrameServices::ResetDesignView() {
  if (CDesignView* view = View()) view->ResetView();
}

void CShellFrameServices::SetAutoSaveTimer(int minutes) {
  if (CMainFrame* frame = Frame()) frame->SetAutoSaveTimer(minutes);
}

void CShellFrameServices::StopWorkerThreads() {
  if (CMainFrame* frame = Frame()) frame->StopWorkerThreads();
}

void CShellFrameServices::RestartWorkerThreads() {
  if (CMainFrame* frame = Frame()) frame->RestartWorkerThreads();
}

void CShellFrameServices::InvalidateView(bool) {
  // The view paints everything into a buffer, so an erase is never needed.
  if (CDesignView* view = View()) {
    view->UpdateScrollSizes();
    view->Refresh(false);
  }
}

void CShellFrameServices::InvertViewLine(int32_t position, bool xAxis) {
  if (CDesignView* view = View()) view->InvertViewLine(position, xAxis);
}

int CShellFrameServices::GetMenuStripHeight() { return CDesignView::GetMenuBarStripHeight(); }

void CShellFrameServices::InvalidateViewLine(int32_t position, bool xAxis) {
  if (CDesignView* view = View()) view->InvalidateViewLine(position, xAxis);
}

void CShellFrameServices::OnObjectSelected(bool unlocked) {
  if (CDesignView* view = View()) view->OnObjectSelected(unlocked);
}

void CShellFrameServices::ResetSelectionCounters() {
  if (CDesignView* view = View()) view->ResetSelectionCounters();
}

void CShellFrameServices::InvalidatePageRect(int32_t left, int32_t top, int32_t right,
                                             int32_t bottom) {
  CDesignView* view = View();
  if (!view) return;
  int x = 0, y = 0;
  // Turns page coordinates into window coordinates: the page's origin is added and the scroll
  // offset taken off. With an origin of 20, a left of 100 and the view scrolled by 50 pixels, x is
  // 70. Width and height need no conversion, as scrolling only shifts.
  view->CalcScrolledPosition(m_doc.m_pageOriginX + left, m_doc.m_pageOriginY + top, &x, &y);
  view->RefreshRect(wxRect(x, y, right - left, bottom - top), false);
}

void CShellFrameServices::PostSelectionChanged(CKivraMenuPage* page, int mode) {
  if (CMainFrame* frame = Frame()) frame->QueuePaneRefresh(page, mode);
}

void CShellFrameServices::UpdateProjectExplorer(int mode) {
  if (CMainFrame* frame = Frame())
    if (CKWSProjectExplorerdWnd* pane = GetProjectExplorer(*frame)) pane->UpdateProjectExplorer(mode);
}

void CShellFrameServices::RefreshObjectBrowser() {
  if (CMainFrame* frame = Frame())
    if (CObjectBrowserPane* pane = GetMadeObjectBrowser(*frame)) pane->GetList()->Refill();
}

void CShellFrameServices::RefreshPageSelector() {
  if (CMainFrame* frame = Frame()) RefreshPropertiesPane(*frame);
}

bool CShellFrameServices::ShowMissingControlsDialog() {
  CMissingControlsDlg dlg(Frame());
  dlg.ShowModal();
  // Closing the window keeps what the check box says, as Continue does.
  return dlg.GetDontShowCheck()->GetValue();
}

// ---- CShellEditServices ----

void CShellEditServices::CreateCheckpoint(int kind, const std::string& undoName, bool toRedoList,
                                          int data, bool clearRedo) {
  // The object side passes one plain number; wrapping it gives the document the data type its
  // checkpoints take, which can also hold a list of page slots.
  m_doc.CreateCheckpoint(kind, undoName, toRedoList, CheckpointData(data), clearRedo);
}

int CShellEditServices::GetCurrentPageIndex() { return m_doc.GetCurrentPageIndex(); }

int CShellEditServices::FindPageIndexByName(const std::string& name) {
  return m_doc.FindPageIndexByName(name);
}

void CShellEditServices::SetModifiedFlag() { m_doc.SetModifiedFlag(true); }

// The placeholder "Untitled" becomes an empty string, so callers need one test for a project
// without a file. The shell's own GetPathName passes the placeholder through.
std::string CShellEditServices::GetPathName() {
  const std::string& path = m_doc.GetPathName();
  return path == "Untitled" ? std::string() : path;
}

uint32_t CShellEditServices::NewGroupId() { return uint32_t(m_doc.m_projectInfo.NewGroupId()); }

bool CShellEditServices::AddFileToResources(const std::string& fullPath,
                                            std::string& relativePath) {
  return m_doc.m_projectResources.AddFileToResources(fullPath, relativePath);
}

// The list belongs to the document's project information; callers may change it but must not
// delete it.
CEventList* CShellEditServices::GetProjectEvents() { return &m_doc.m_projectInfo.Events; }

int CShellEditServices::GetAddPageJumpAction() { return m_doc.m_preferences.AddPageJumpAction; }

void CShellEditServices::SetAddPageJumpAction(int value) {
  m_doc.m_preferences.AddPageJumpAction = value;
  m_doc.m_preferences.SaveAndReport();
}

bool CShellEditServices::HasMainFrame() { return m_frame && m_frame(); }

wxWindow* CShellEditServices::GetMainWindow() { return m_frame ? m_frame() : nullptr; }

void CShellEditServices::RefreshObjectBrowser() {
  if (CMainFrame* frame = m_frame ? m_frame() : nullptr)
    if (CObjectBrowserPane* pane = GetMadeObjectBrowser(*frame)) pane->GetList()->Refill();
}

int CShellEditServices::AskDropQuestion(const std::string& text, int& answer,
                                        bool& dontAskAgain) {
  // Returns 1 when the question was answered and 0 otherwise. The answer itself, yes or no, comes
  // back in the answer argument.
  return RunDropQuestion(m_frame ? m_frame() : nullptr, text, answer, dontAskAgain);
}

int CShellEditServices::ShowObjectProperties(CKivraBaseObject& object, int startPage,
                                             int eventIndex) {
  CObjPropSheetBuilder builder(&m_doc);
  builder.m_nStartPage = startPage;
  // A negative index selects the script event this object was last left on, so that is remembered
  // per object and not per sheet.
  builder.m_nStartScriptTab = eventIndex < 0 ? object.LastScriptEvent : eventIndex;
  return builder.ShowObjectProperties(&object, GetMainWindow());
}

int CShellEditServices::ShowPageProperties(IDesignPage& page, int startPage, int eventIndex) {
  auto* adapter = dynamic_cast<CDesignPageAdapter*>(&page);
  // A page that is not the document's own adapter has no record to edit, so 2 is returned without
  // opening a sheet.
  if (!adapter) return 2;
  CKivraMenuPage& record = adapter->Page();
  CObjPropSheetBuilder builder(&m_doc);
  builder.m_nStartPage = startPage;
  builder.m_nStartScriptTab = eventIndex < 0 ? record.LastScriptEvent : eventIndex;
  return builder.ShowPageProperties(&record, GetMainWindow());
}

// ---- CDocumentBridge ----

CDocumentBridge::CDocumentBridge(CDesignDoc& doc, std::function<CMainFrame*()> frame,
                                 CShellAppHooks app)
    : m_doc(doc),
      m_shellDocument(doc, frame),
      m_frameServices(doc, frame, std::move(app)),
      m_editServices(doc, frame) {
  // Installed in the body, when the three members are complete, since from here on other code can
  // reach them through these pointers.
  SetShellDocument(&m_shellDocument);
  doc.SetFrameServices(&m_frameServices);
  SetDesignEditServices(&m_editServices);
}

CDocumentBridge::~CDocumentBridge() {
  // The shared pointers are cleared just when they still point at this bridge's members, so a
  // bridge installed later is left in place. The document was given to this bridge, so its pointer
  // is cleared without a test.
  if (GetShellDocument() == &m_shellDocument) SetShellDocument(nullptr);
  m_doc.SetFrameServices(nullptr);
  if (&DesignEdit() == &m_editServices) SetDesignEditServices(nullptr);
}

void CDocumentBridge::AttachFrame(CMainFrame& frame) {
  frame.GetViewSlot()->SetContent(CDesignView::CreateInArea(frame.GetViewSlot()));

  CMainFrame::Hooks& h = frame.GetHooks();
  // The lambdas capture this reference by reference, which binds them to the document itself and
  // not to the local name. They therefore stay usable after AttachFrame returns.
  CDesignDoc& doc = m_doc;
  h.fillCommandState = [&doc](CCommandState& state) {
    state.modified = doc.IsModified();
    state.pageIndex = doc.GetCurrentPageIndex();
    state.pageCount = doc.GetPageCount();
    // With an empty list the name in state is left as the caller set it. The redo side works the
    // same way.
    if (!doc.GetUndoList().empty()) state.undoName = doc.GetUndoList().front()->UndoName;
    if (!doc.GetRedoList().empty()) state.redoName = doc.GetRedoList().front()->UndoName;
    state.relativeToPage = doc.m_bRelativeToPage != 0;
    // Without a current page the selection fields keep what the caller put in. With three objects
    // selected and one of them locked, the counts become 3 and 2.
    if (const CKivraMenuPage* page = doc.GetCurrentPage()) {
      std::vector<CKivraBaseObject*> selected;
      page->GetSelectedObjects(selected);
      state.selectedCount = int(selected.size());
      state.selectedUnlockedCount = int(std::count_if(
          selected.begin(), selected.end(), [](const CKivraBaseObject* o) { return !o->Locked; }));
      state.hasPrimary = page->GetPrimarySelectedObject() != nullptr;
    }
  };
  // False leaves the four outputs untouched. Otherwise the stored edges are turned into position
  // and size: Left 10 and Right 110 give a width of 100.
  h.primaryObjectRect = [&doc](int& l, int& t, int& w, int& ht) {
    const CKivraMenuPage* page = doc.GetCurrentPage();
    const CKivraBaseObject* o = page ? page->GetPrimarySelectedObject() : nullptr;
    if (!o) return false;
    l = o->Left, t = o->Top, w = o->Right - o->Left, ht = o->Bottom - o->Top;
    return true;
  };
  h.refreshPanes = [this, &frame](void* page, int mode) {
    // Only a page the document still holds.
    if (!IsDocumentPage(m_doc, page)) return;
    // Mode picks what is refreshed: 0 the object browser and the project explorer, 1 the view and
    // the object browser, 2 the project explorer. The properties pane is refreshed in each of
    // these cases.
    if (mode == 1) m_frameServices.InvalidateView(true);
    if (mode == 0 || mode == 1)
      if (CObjectBrowserPane* pane = GetMadeObjectBrowser(frame))
        pane->GetList()->UpdateItemStates();
    if (mode == 0 || mode == 2) m_frameServices.UpdateProjectExplorer(2);
    RefreshPropertiesPane(frame);
  };
  InstallProjectExplorer(frame, m_doc);
  InstallObjectBrowser(frame, m_doc);
  InstallPropertiesPane(frame, m_doc);
  InstallShellBrowsers(frame);

  // Set before InitGalleryCategories, so that the frame can already ask for gallery folders while
  // it fills its categories.
  h.galleryFolder = [&doc](const std::string& type) {
    return doc.m_galleryResources.GetResourceFolderPath(type);
  };
  frame.InitGalleryCategories();

  CCommandRouter& r = frame.Router();
  // A failed save has said why and kept the project modified.
  r.SetHandler(cmd::kFileSave, [this](int) { (void)m_shellDocument.SaveProject(); });
  // The page tabs' preference is the document's, written at once.
  r.SetHandler(cmd::kPageTabsToggle, [this, &frame](int) {
    // The new state is the opposite of what the frame shows now. It is saved first and then
    // applied, and showing the tabs refills them because their content may be out of date.
    const bool show = !frame.Preferences().showPageTabs;
    m_doc.m_preferences.ShowPageTabs = show ? 1 : 0;
    m_doc.m_preferences.SaveAndReport();
    if (!show) {
      frame.HidePageTabs();
      return;
    }
    frame.ShowPageTabs();
    m_frameServices.RebuildPageTabs();
  });
  r.SetHandler(cmd::kRevert, [&doc](int) { doc.RevertToSaved(); });
  r.SetHandler(cmd::kActionsReport,
               [&doc, &frame](int) { RunActionsReportDlg(&frame, GetActionLibrary(doc)); });
  InstallEditCommands(frame, doc);
  InstallBuildDialog();
  InstallPropertySheets();
  r.SetHandler(cmd::kPreview, [](int) { RunPreviewCommand(); });
  r.SetHandler(cmd::kPagePreview,
               [&doc](int) { RunPagePreviewCommand(doc.GetCurrentPageIndex()); });
  InstallProjectCommands(frame, doc);
  InstallProjectSettingsCommands(frame, doc);
  // Publish (F7) and the project menu's Publish open the wizard through the document.
  InstallPublishWizard([&frame] { return double(frame.GetProjectSize()); });
  r.SetHandler(cmd::kPublish, [](int) { ShowPublishWizard(); });
}
