/*
 * Holds the open project for the designer: its table of pages, settings, undo lists, plugin
 * catalogues and the user's preferences. The constructor registers the document globally and hands
 * out two service objects through which project records and design objects put their questions to
 * it; the destructor withdraws them after the pages are gone. Pages sit in slots filled from 0
 * without gaps, and searches by name stop at the first empty slot. Window work goes through
 * Frame(), which falls back to a default object when no frame is attached.
 */
#include "document/DesignDoc.h"
#include "document/ProjectPrefetch.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "document/DocumentServices.h"
#include "document/NewProjectServices.h"
#include "foundation/ComponentInfo.h"
#include "foundation/Paths.h"
#include "foundation/StringUtil.h"
#include "foundation/TextCodec.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/DesignDocServices.h"
#include "platform/framework/Prompt.h"
#include "platform/framework/Version.h"
#include "platform/profile/Profile.h"
#include "platform/profile/Registry.h"

// Set by the constructor; the destructor clears it only while it still points to the document
// being destroyed.
CDesignDoc* g_pDesignDoc = nullptr;

namespace {

// Compares byte by byte. The casts matter because tolower is undefined for negative values, which
// a signed char gives for bytes above 127.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Works on the file name alone, so a dot in a folder name is not taken for an extension: "a.b/c"
// gives "" and "x/Menu.kw6" gives "kw6".
std::string ExtensionOf(const std::string& path) {
  const std::string name = NameOfPath(path);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace

// The document's answers to the project model's records and to the support request.
class CDesignDoc::CDocServicesImpl : public CDocumentServices, public IDocumentFolderSettings {
 public:
  explicit CDocServicesImpl(CDesignDoc& doc) : m_doc(doc) {}

  std::string GetInstallFolder() override { return m_doc.m_strProgramFolder; }
  CKivraMenuPage* FindPageByName(const std::string& name) override {
    return m_doc.FindPageByName(name);
  }
  int GetResConflictAction() override { return m_doc.m_preferences.ResConflictAction; }
  void StopWorkerThreads() override { m_doc.Frame().StopWorkerThreads(); }
  void RestartWorkerThreads() override { m_doc.Frame().RestartWorkerThreads(); }
  void PostSelectionChanged(CKivraMenuPage* page, int mode) override {
    m_doc.Frame().PostSelectionChanged(page, mode);
  }
  void OnObjectSelected(bool unlocked) override { m_doc.Frame().OnObjectSelected(unlocked); }
  void ResetSelectionCounters() override { m_doc.Frame().ResetSelectionCounters(); }
  void InvalidatePageRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override {
    m_doc.Frame().InvalidatePageRect(left, top, right, bottom);
  }
  void GetWindowSize(int32_t& width, int32_t& height) override {
    width = m_doc.m_projectInfo.Width;
    height = m_doc.m_projectInfo.Height;
  }
  int GetShowPageShadow() override { return m_doc.m_preferences.ShowPageShadow; }
  uint32_t GetPageAreaShadow() override { return m_doc.m_preferences.PageAreaShadow; }
  int GetWindowStyle() override { return m_doc.m_projectInfo.WindowStyle; }
  int GetMenuStripHeight() override {
    return m_doc.m_projectInfo.MenuBar.Enabled ? m_doc.Frame().GetMenuStripHeight() : 0;
  }
  wxRegion GetWindowMaskRegion() override {
    const wxRegion* region = m_doc.m_windowMask.GetRegion();
    return region ? *region : wxRegion();
  }

  std::string InstallFolder() const override { return m_doc.m_strProgramFolder; }
  std::string ObjectPluginsFolder() const override { return m_doc.m_strObjectPluginFolder; }
  std::string ActionPluginsFolder() const override { return m_doc.m_strActionPluginFolder; }
  std::string TransitionsPluginsFolder() const override {
    return m_doc.m_strTransitionPluginFolder;
  }
  std::string ProjectBaseFolder() const override {
    return m_doc.m_preferences.ProjectBaseFolder;
  }
  std::string TempFilesFolder() const override { return m_doc.m_preferences.TempFilesFolder; }
  std::string PrefsFileLocation() const override {
    return m_doc.m_preferences.PreferencesXMLLocation;
  }

 private:
  CDesignDoc& m_doc;
};

// The document's answers to the design objects.
class CDesignDoc::CObjServicesImpl : public CDesignDocServices {
 public:
  explicit CObjServicesImpl(CDesignDoc& doc) : m_doc(doc) {}

  std::string GetAbsolutePath(const std::string& relativePath) override {
    return m_doc.m_projectResources.GetAbsolutePath(relativePath);
  }
  std::string GetObjectPluginFolder() override { return m_doc.m_strObjectPluginFolder; }
  CObjectPluginDllList* GetObjectPluginDlls() override { return &m_doc.m_objectPluginDlls; }
  wxPoint GetPageOrigin() override { return {m_doc.m_pageOriginX, m_doc.m_pageOriginY}; }
  void InvalidatePageRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override {
    m_doc.Frame().InvalidatePageRect(left, top, right, bottom);
  }
  int GetLiveFlash() override { return m_doc.m_preferences.LiveFlash; }
  std::string GetSkinFile(const std::string& skinName) override {
    return m_doc.m_scrollbarSkins.GetSkinFile(skinName);
  }
  std::string GetTransportSkinFile(const std::string& skinName) override {
    return m_doc.m_transportSkins.GetSkinFile(skinName);
  }
  std::string MakeUniqueObjectName(int pageIndex, int32_t kind) override {
    const CKivraMenuPage* page = m_doc.GetPage(pageIndex);
    return page ? page->MakeUniqueObjectName(kind) : std::string();
  }

 private:
  CDesignDoc& m_doc;
};

// Sets the document up in dependent steps: the services, the folders below the program folder with
// the scans that read them, then the preferences, whose UndoRedoLevels sets the undo depth. The
// two service objects only store a reference to the document here, so they can be made before its
// body runs.
CDesignDoc::CDesignDoc(std::string programFolder)
    : m_pDocServices(std::make_unique<CDocServicesImpl>(*this)),
      m_pObjServices(std::make_unique<CObjServicesImpl>(*this)) {
  g_pDesignDoc = this;
  m_bStartupActionPending = 1;
  m_nUndoLevels = 0;

  if (programFolder.empty()) programFolder = CDocumentServices().GetInstallFolder();
  std::error_code ec;
  // The error code form reports a failure without throwing, and the folder is then used as given.
  // Trailing separators go because the paths below are joined with "/".
  const auto canonical = std::filesystem::weakly_canonical(programFolder, ec);
  m_strProgramFolder = RemoveTrailingSeparators(ec ? programFolder : canonical.string());
  SetDocumentServices(m_pDocServices.get());
  SetDesignDocServices(m_pObjServices.get());
  SetDocumentFolderSettings(m_pDocServices.get());

  m_strHelpFile = m_strProgramFolder + "/Docs/kws60.chm";
  m_strObjectPluginFolder = m_strProgramFolder + "/Plugins/Objects";
  m_strProgramVersion = platform::FileVersionText();
  m_objectPluginFiles.Scan(m_strObjectPluginFolder);
  m_strTransitionPluginFolder = m_strProgramFolder + "/Plugins/Transitions";
  m_transitionPlugins.Scan(m_strTransitionPluginFolder);
  m_strActionPluginFolder = m_strProgramFolder + "/Plugins/Actions";
  m_strScrollbarSkinFolder = m_strProgramFolder + "/Plugins/Scrollbars";
  m_strTransportSkinFolder = m_strProgramFolder + "/Plugins/Transports";
  m_actionPlugins.Scan(m_strActionPluginFolder);
  m_scrollbarSkins.Scan(m_strScrollbarSkinFolder, "sb_");
  m_transportSkins.Scan(m_strTransportSkinFolder, "vt_");
  m_strIncludesFolder = m_strProgramFolder + "/Data/Includes";
  m_strHelpMapPath = m_strProgramFolder + "/Data/_help_map.xml";
  m_pActionCatalogue = ActionServices().CreateCatalogue(*this);
  // From here on m_pActionCatalogue is not null, even when the service creates nothing.
  if (!m_pActionCatalogue) m_pActionCatalogue = std::make_unique<CDocActionCatalogue>();

  m_nCurrentPage = 0;
  // Without the installation's resource types the gallery stays closed (IsOpen) and empty.
  (void)m_galleryResources.Open("GLOBAL");

  m_bPendingInsert = 0;
  m_preferences.Load();
  SetUndoLevels(m_preferences.UndoRedoLevels);

  // Archives and templates open with the designer unless another program claimed them.
  for (const char* ext : {".kwz", ".kwt"}) {
    namespace reg = platform::registry;
    if (!reg::CreateKey(reg::ClassesRoot, ext)) continue;
    const auto value = reg::GetValue(reg::ClassesRoot, ext, "");
    if (!value || value->text.empty())
      reg::SetValue(reg::ClassesRoot, ext, "", reg::Value::FromString("KWS60.Document"));
  }
  m_globalVariableNames.clear();
  m_buildStreamWord = 0;
}

void CDesignDoc::PrefetchProjectXml(const std::string& path) {
  // Only a project file: an archive or an older project is opened another way, and may be large.
  m_pPrefetch.reset();
  m_pPrefetchSpent.reset();
  // The test ignores case, so "Menu.KW6" is read ahead. With any other extension the resets above
  // leave no prefetch, and PrefetchProjectPages does nothing.
  if (EqualsNoCase(ExtensionOf(path), "kw6"))
    m_pPrefetch = std::make_unique<CProjectPrefetch>(path);
}

void CDesignDoc::PrefetchProjectPages() {
  if (m_pPrefetch) m_pPrefetch->ReadPagesToo();
}

// The order matters. The default frame is put in place before DeleteAllPages, which calls the
// frame, and the pages go while the services are still registered, so that a page asking for them
// during its destruction still reaches a live document.
CDesignDoc::~CDesignDoc() {
  // The frame may already be gone when the document goes last.
  m_pFrame = &m_defaultFrame;
  DeleteAllPages();
  m_undoList.clear();
  m_redoList.clear();
  m_requiredTechs.clear();
  // Each change was saved when it was made (and said when that failed): this only repeats it.
  (void)m_preferences.Save();
  // Closed without a signal or a crash: the work was saved or given up.
  ForgetOwnRecoveryNote();
  // Records that outlive the document must not reach it.
  SetDocumentFolderSettings(nullptr);
  SetDesignDocServices(nullptr);
  SetDocumentServices(nullptr);
  if (g_pDesignDoc == this) g_pDesignDoc = nullptr;
}

// Null goes back to the default frame, so callers can use Frame() without a check.
void CDesignDoc::SetFrameServices(CDocFrameServices* frame) {
  m_pFrame = frame ? frame : &m_defaultFrame;
}

// ---------------------------------------------------------------------------------------------
// Framework document

void CDesignDoc::SetPathName(const std::string& path, bool addToRecent) {
  m_strPathName = path;
  const std::string name = NameOfPath(path);
  m_strTitle = name.empty() ? path : name;
  if (addToRecent && EqualsNoCase(ExtensionOf(path), "kw6") &&
      !FindExistingPathNoCase(path).empty())
    Frame().AddToRecentFileList(path);
}

// Empties the project and sets its records to their defaults, while the document object itself
// lives on. The preferences stay, since they belong to the user and not to the project.
// m_nCurrentPage is not reset, so GetPage(-1) gives null until a page fills that slot.
void CDesignDoc::DeleteContents() {
  m_undoList.clear();
  m_redoList.clear();
  m_requiredTechs.clear();
  DeleteAllPages();
  m_projectInfo.SetDefaults();
  m_publishSettings.SetDefaults();
  m_docInfo.SetDefaults();
  m_missingTech.SetDefaultTexts();
  m_nFileCodePage = textcodec::kUtf8CodePage;
  // A closed project's window shape must not outlive it.
  m_windowMask.Clear();
}

bool CDesignDoc::OnNewDocument() {
  m_nFileCodePage = textcodec::kUtf8CodePage;
  m_preferences.Load();
  m_publishSettings.SetDefaults();
  Frame().ShowPageTabsForProject(m_preferences.ShowPageTabs != 0);
  // While the startup action is pending, the missing-controls question takes this turn and the
  // auto-save timer is left alone; the timer is set here only once that flag is clear.
  if (m_bStartupActionPending) {
    // The question comes back until the dialog returns true, which stores "Supress" as 1. The
    // default of 0 makes the first run ask.
    if (platform::profile::GetInt("MissingControlsDlg", "Supress", 0) == 0 &&
        Frame().ShowMissingControlsDialog())
      platform::profile::RememberInt("MissingControlsDlg", "Supress", 1);
  } else if (m_preferences.AutoSaveEnabled) {
    Frame().SetAutoSaveTimer(m_preferences.AutoSaveInterval);
  }
  return true;
}

// Returns 0 when a project was created and 2 when the user cancelled or the save failed; otherwise
// it passes on the dialog's own result. At startup the save question is skipped. Later on, path is
// changed only when the new-project dialog was not cancelled.
int CDesignDoc::RunWelcomeDialog(std::string& path, bool atStartup) {
  bool created = false;
  if (atStartup) {
    const int result = NewProjectServices().RunWelcome(path, created);
    return created ? 0 : result;
  }
  if (IsModified() && m_strPathName.find_first_of("\\/") != std::string::npos) {
    const std::string text = "Save changes to " + NameOfPath(m_strPathName) + "?";
    const auto answer = platform::ShowMessageBox(text, platform::MessageButtons::YesNoCancel,
                                                 platform::MessageIcon::Warning, "Confirm");
    if (answer == platform::MessageAnswer::Cancel) return 2;
    // A failed save keeps the project and its changes: the new-project flow does not start.
    if (answer == platform::MessageAnswer::Yes && !OnSaveDocument(m_strPathName)) {
      if (m_lastSaveFailure != SaveFailure::Declined)
        platform::ShowMessageBox(SaveFailureMessage(m_strPathName), platform::MessageButtons::Ok,
                                 platform::MessageIcon::Error, "Save Project");
      return 2;
    }
    SetModifiedFlag(false);
  }
  std::string chosen;
  const int result = NewProjectServices().RunNewProject(chosen, created);
  if (result == -1) return 2;
  path = chosen;
  return created ? 0 : result;
}

// ---------------------------------------------------------------------------------------------
// Page table

int CDesignDoc::GetPageCount() const {
  // The count ends at the first empty slot, so pages must stay packed from slot 0: with slots 0, 1
  // and 3 filled the count is 2. The bound is tested first, so a full table is not read past its
  // end.
  int count = 0;
  while (count < kMaxPages && m_pages[size_t(count)]) ++count;
  return count;
}

// An index of -1 stands for the current page. Null comes back for an index outside the table or
// for an empty slot. The table keeps ownership, so the pointer is dead after DeleteAllPages.
CKivraMenuPage* CDesignDoc::GetPage(int index) const {
  if (index == -1) index = m_nCurrentPage;
  if (index < 0 || index >= kMaxPages) return nullptr;
  return m_pages[size_t(index)].get();
}

void CDesignDoc::ReleasePageResources(CKivraMenuPage* page) {
  if (!page) return;
  page->FreeBackgroundCache();
  page->ReloadObjectResources();
}

// An index without a page is ignored. The old page gives up its resources before the index moves,
// because GetPage(m_nCurrentPage) would name the new page afterwards. The range check also ensures
// that page below is not null.
void CDesignDoc::SetCurrentPage(int index, bool selectTab) {
  if (index < 0 || index >= GetPageCount()) return;
  ReleasePageResources(GetPage(m_nCurrentPage));
  // The index moves also without a main frame, so that it always names a page.
  m_nCurrentPage = index;
  if (!Frame().HasMainFrame()) return;
  CKivraMenuPage* page = GetPage(index);
  page->LoadBackgroundImage();
  // The view alone: the panes that show the page refresh themselves below, and a refresh of
  // the whole frame repainted every toolbar, pane and ruler at each page change.
  Frame().InvalidateView(true);
  if (selectTab) Frame().SelectPageTab(index);
  Frame().RefreshObjectBrowser();
  Frame().UpdateProjectExplorer(page->GetPrimarySelectedObject() ? 2 : 4);
  Frame().RefreshPageSelector();
}

CKivraMenuPage* CDesignDoc::FindPageByName(const std::string& name) const {
  const int index = FindPageIndexByName(name);
  return index < 0 ? nullptr : m_pages[size_t(index)].get();
}

// Case counts, and the first match in slot order wins; -1 when none matches.
int CDesignDoc::FindPageIndexByName(const std::string& name) const {
  const int count = GetPageCount();
  for (int i = 0; i < count; ++i)
    if (m_pages[size_t(i)]->Name == name) return i;
  return -1;
}

bool CDesignDoc::PageNameExists(const std::string& name) const {
  return FindPageIndexByName(name) >= 0;
}

bool CDesignDoc::PageNameExistsNoCase(const std::string& name) const {
  const int count = GetPageCount();
  for (int i = 0; i < count; ++i)
    if (EqualsNoCase(m_pages[size_t(i)]->Name, name)) return true;
  return false;
}

// Leaves out the named page and the pages that take objects or background from it directly; chains
// are not followed. With B inheriting from A, and C from B, asking for A lists only C.
void CDesignDoc::GetPagesNotInheritingFrom(const std::string& name,
                                           std::vector<std::string>* list) const {
  if (!list) return;
  list->clear();
  const int count = GetPageCount();
  for (int i = 0; i < count; ++i) {
    const CKivraMenuPage& p = *m_pages[size_t(i)];
    if (p.Name != name && p.InheritObs != name && p.InheritBG != name) list->push_back(p.Name);
  }
}

// Takes the lowest free number from 1: with Page1 and Page3 in use, the base "Page" gives "Page2".
// The loop ends because the table holds at most kMaxPages pages. Case counts, so "page1" does not
// block "Page1".
std::string CDesignDoc::MakeUniquePageName(const std::string& base) const {
  for (int n = 1;; ++n) {
    const std::string name = base + std::to_string(n);
    if (!PageNameExists(name)) return name;
  }
}

// The slots are emptied before the frame is told, so the tabs and the explorer are refreshed
// against an empty table.
void CDesignDoc::DeleteAllPages() {
  for (auto& slot : m_pages) slot.reset();
  RefreshPageTabs();
  if (Frame().HasMainFrame()) Frame().UpdateProjectExplorer(0);
}

void CDesignDoc::RefreshPageTabs() {
  if (Frame().HasMainFrame()) Frame().RebuildPageTabs();
}

// Looks at the current page only, as MakeUniqueObjectName does, so a name used on another page
// counts as free.
bool CDesignDoc::ObjectNameExists(const std::string& name) const {
  const CKivraMenuPage* page = GetCurrentPage();
  return page && page->HasObjectNamed(name);
}

std::string CDesignDoc::MakeUniqueObjectName(int32_t kind) const {
  const CKivraMenuPage* page = GetCurrentPage();
  return page ? page->MakeUniqueObjectName(kind) : std::string();
}

// ---------------------------------------------------------------------------------------------
// Services

std::string CDesignDoc::GetPluginRelativePath(const std::string& path) const {
  // Cuts by length without comparing the folder, so the path must lie in the object plugin folder.
  // With the folder "/K/Plugins/Objects", 18 characters, "/K/Plugins/Objects/a.dll" loses 19 and
  // gives "a.dll". A path no longer than the folder comes back unchanged.
  if (path.size() > m_strObjectPluginFolder.size())
    return path.substr(m_strObjectPluginFolder.size() + 1);
  return path;
}

void CDesignDoc::GetGlobalVariableNames(std::vector<std::string>* list) {
  ReadGlobalVariableNames(list);
}
