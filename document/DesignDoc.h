#pragma once
// The project document: the one open project (pages, project and document information,
// publish and dependency settings, undo history) and the program-wide services every subsystem
// reaches through g_pDesignDoc (installation folders, preferences, plug-in libraries). One
// instance lives for the whole program; opening or closing a project empties and refills it.
//
// The document does not depend on the GUI: messages go through platform::Prompt, progress and
// message pumping through IShellServices, and the frame, the view and the application object
// through CDocFrameServices, which the shell installs with SetFrameServices. Page-indexed
// operations take -1 for the current page.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "document/AppPreferences.h"
#include "document/ActionCatalogue.h"
#include "document/ActionPluginList.h"
#include "document/CheckPointInfo.h"
#include "document/DocEditorHooks.h"
#include "document/DocFrameServices.h"
#include "document/DocumentInfo.h"
#include "document/KivraMenuPage.h"
#include "document/KivraProjectInfo.h"
#include "document/MissingTechManager.h"
#include "document/ProjectLock.h"
#include "document/ProjectResourceManager.h"
#include "document/PublishSettings.h"
#include "document/SkinSetList.h"
#include "objects/PluginHost.h"
#include "objects/TransitionPlugins.h"
#include "platform/media/MaskRegion.h"

class CBuildLogSink;
class CXmlDocument;
class CEmbeddedFontList;
class CObjectGroupOps;
struct CGroupIdMapEntry;

// What a project template says about itself ("_template.xml"). The export writes it from
// these fields (Thumbnail then names the picture file to pack); the New Project dialog reads it
// back (Thumbnail then names the picture's member in the archive).
struct CProjectTemplateInfo {
  std::string Name, Author, Contact, Web, Copyright, Description;
  std::string Thumbnail;
  std::vector<std::string> Categories;
  int32_t InAllCategories = 0;
  // Read only: the window size as "%dx%d", the project file's name in the archive, the
  // thumbnail's place in the dialog's picture list (0: the default picture) and the archive.
  std::string Dims, ProjectFile, ArchivePath;
  int32_t ImageIndex = 0;

  void Reset() { *this = CProjectTemplateInfo(); }
  // Reads a descriptor (root "KWS60_ProjTemplate" or the older "KWS50_ProjTemplate"); false
  // without the root, "TemplateName" or "ProjectFile". "InAllCategories" is 1 when absent.
  bool ReadXml(CXmlDocument& doc);
};

// Which resource folders unused-resource cleaning scans, and whether deleting asks first.
struct SCleanResourcesOptions {
  int32_t Buttons = 1, ConfirmDeletion = 1, Docs = 0, Flash = 1, Images = 1, Videos = 1,
          Audio = 1, Icons = 1, Plugins = 1, Scripts = 1;
};

inline constexpr int kMaxPages = 2500;
using CPageTable = std::array<std::unique_ptr<CKivraMenuPage>, kMaxPages>;

// Format identifiers of "ProductID".
inline constexpr const char* kProjectFormatId = "{F45E6FDF-2D99-46AC-B7F1-18EA07AE5FDD}";
inline constexpr const char* kVersion5FormatId = "{A48043A2-4A00-4fe4-BF7F-7CA5A730CCE3}";
inline constexpr const char* kVersion5FormatId2 = "{30A801D0-C3F9-43df-B618-78C674DDDCB4}";
inline constexpr const char* kProductName = "Kivra Workshop 6.0";

// What CreateCheckpoint records, by kind: a page index (0, 3, 15), page slots (1, 2), a
// (from, to) move (4), nothing (5, 8), one guideline record (9 to 12) or several (13, 14).
using CheckpointData = std::variant<std::monostate, int, std::vector<int32_t>,
                                    std::pair<int32_t, int32_t>, CGuidelineUndoRecord,
                                    std::vector<CGuidelineUndoRecord>>;

// Why the last save left the project file as it was.
enum class SaveFailure {
  None,
  WriteFailed,   // the file could not be written; GetLastFileError() gives the system's reason
  ReadOnly,      // a read-only file, or a project opened read-only: only Save As can keep it
  Declined,      // the file changed on disk and the author chose not to overwrite it
  TextNotBuilt,  // a page's text could not be built, so nothing was written
};

// A copy of unsaved changes that a run which did not end cleanly left for the next start.
struct SRecoveryCopy {
  std::string projectPath;  // the project it belongs to; empty for a project without a file
  std::string copyPath;
  std::string time;         // local time it was written, "YYYY-MM-DD HH:MM"
  bool noted = false;       // named by the profile's note (else found beside a dead lock)
};

class CProjectPrefetch;

class CDesignDoc {
 public:
  // programFolder: the installation folder (native form); empty for the running program's.
  explicit CDesignDoc(std::string programFolder = {});
  virtual ~CDesignDoc();
  CDesignDoc(const CDesignDoc&) = delete;
  CDesignDoc& operator=(const CDesignDoc&) = delete;

  // Installs the shell's side (null: the headless defaults). The caller keeps ownership.
  void SetFrameServices(CDocFrameServices* frame);
  CDocFrameServices& Frame() const { return *m_pFrame; }

  // ---- Framework document ----
  bool IsModified() const { return m_bModified; }
  void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
  const std::string& GetPathName() const { return m_strPathName; }
  // The file name of the path (or "Untitled").
  const std::string& GetTitle() const { return m_strTitle; }
  // The path goes on the recent-file list only with the flag, when the file exists and its
  // extension is "kw6" in any case.
  virtual void SetPathName(const std::string& path, bool addToRecent = true);
  virtual void DeleteContents();
  // Start-up only: reloads the preferences, resets the publish settings, runs the
  // missing-controls check or sets the autosave timer. Always true.
  virtual bool OnNewDocument();
  // A project another designer has open asks first (read-only, open anyway, or Cancel, which
  // leaves the open project as it is); the opened project is locked for this designer. A load
  // that fails leaves the open project as it was, then says why.
  virtual bool OnOpenDocument(const std::string& path);
  // SaveProjectXml(path, true), refused for a read-only file or a project opened read-only
  // (never made writable), and asked first when the project's own file changed on disk since
  // it was opened or saved. GetLastSaveFailure() says why it returned false.
  [[nodiscard]] virtual bool OnSaveDocument(const std::string& path);
  SaveFailure GetLastSaveFailure() const { return m_lastSaveFailure; }
  // What a failed save of path tells the author: the file and the reason.
  std::string SaveFailureMessage(const std::string& path) const;
  // The reason, as one sentence, of the last failed save, autosave or export; "" after success.
  const std::string& GetLastFileError() const { return m_strLastFileError; }
  // Opened read-only because another designer has the project open: Save goes to Save As.
  bool IsOpenedReadOnly() const { return m_bOpenedReadOnly; }
  // Whether the project file changed on disk since this designer opened or saved it.
  bool HasFileChangedOnDisk() const;
  // A real project file is open (not an empty or "Untitled" document).
  bool HasProjectFile() const;

  // 0 when a project was created or chosen (path receives it), 2 for exit or Cancel.
  int RunWelcomeDialog(std::string& path, bool atStartup);

  // ---- Page table ----
  int GetPageCount() const;
  int GetCurrentPageIndex() const { return m_nCurrentPage; }
  // Null outside 0..count-1; -1 is the current page.
  CKivraMenuPage* GetPage(int index) const;
  CKivraMenuPage* GetCurrentPage() const { return GetPage(-1); }
  const CPageTable& GetPageTable() const { return m_pages; }
  // An index outside 0..count-1 changes nothing; without a main frame the index stays.
  void SetCurrentPage(int index, bool selectTab);
  // Names compare with case; the first match wins.
  CKivraMenuPage* FindPageByName(const std::string& name) const;
  int FindPageIndexByName(const std::string& name) const;
  bool PageNameExists(const std::string& name) const;
  bool PageNameExistsNoCase(const std::string& name) const;
  void GetPagesNotInheritingFrom(const std::string& name, std::vector<std::string>* list) const;
  // base + the first free number: "Page2".
  std::string MakeUniquePageName(const std::string& base) const;
  // Deletes every page; the current page index stays.
  void DeleteAllPages();
  void RefreshPageTabs();
  bool ObjectNameExists(const std::string& name) const;
  std::string MakeUniqueObjectName(int32_t kind) const;

  // ---- Page operations ----
  void AddPage();
  void DuplicatePage();
  void DuplicatePages(const std::vector<int>& indices);
  // Takes the page on success (page is then null); on failure the caller keeps it.
  bool InsertPageAt(std::unique_ptr<CKivraMenuPage>& page, int position, bool before);
  // Importers: the page goes into the first free slot, no undo step; false when full.
  bool AppendImportedPage(std::unique_ptr<CKivraMenuPage>& page);
  void RemovePage();
  void FindInheritingPages(std::vector<std::string>* list, const std::string& name) const;
  bool ConfirmDeletePage(int index);
  // Deletes the pages (indices in ascending order, from the last) as one undo step. The progress
  // window's Cancel stops it between two pages; the step then holds only the pages that went.
  // Returns how many went, the last ones of indices; 0 when that would leave no page.
  [[nodiscard]] int RemovePages(const std::vector<int32_t>& indices, bool quiet);
  // The same without an undo step, and whole: undo and redo delete with it.
  void DeletePages(const int* indices, int count, bool quiet);
  void DeletePageAt(int index, bool refresh);
  // target: the slot before which the page goes, counted before the move; -1 the end.
  void MovePage(int index, int target, bool makeCurrent);
  void RenamePage(int index, const std::string& newName, bool renameReferences);

  // ---- Undo and redo ----
  void CreateCheckpoint(int kind, const std::string& undoName, bool toRedo,
                        const CheckpointData& data = {}, bool clearRedo = true);
  void Undo();
  void Redo();
  void RestoreCheckpoint(bool fromRedo);
  void SetUndoLevels(int levels);
  int GetUndoLevels() const { return m_nUndoLevels; }
  // Newest step first.
  const std::deque<std::unique_ptr<CCheckPointInfo>>& GetUndoList() const { return m_undoList; }
  const std::deque<std::unique_ptr<CCheckPointInfo>>& GetRedoList() const { return m_redoList; }
  // The design view takes back the step of a drag that changed nothing, and frees the redo
  // list once a drag did change something.
  void DiscardNewestUndoStep() {
    if (!m_undoList.empty()) m_undoList.pop_front();
  }
  void ClearRedoList() { m_redoList.clear(); }
  // Takes back that one step wherever it stands in the undo list (a sheet drops the step it
  // recorded, which need not be the newest); false when the list no longer holds it.
  bool DiscardUndoStep(const CCheckPointInfo* step);

  // ---- Guidelines (xAxis: the guideline lies at an x position) ----
  void AddGuideline(int32_t position, bool xAxis, uint32_t locked, bool project, bool record,
                    int pageIndex = -1);
  void EditGuideline(int32_t oldPosition, int32_t newPosition, uint32_t oldLocked,
                     uint32_t newLocked, bool oldProject, bool newProject, bool xAxis,
                     bool record, int pageIndex = -1);
  void MoveGuideline(int32_t from, int32_t to, bool xAxis, bool project, bool moveObjects,
                     bool record, int pageIndex = -1);
  void RemoveGuideline(int32_t position, bool xAxis, bool project, bool record,
                       int pageIndex = -1);
  void RemoveAllGuidelines(bool xAxis, bool record, int pageIndex = -1);
  bool GuidelineExistsAt(int32_t position, bool xAxis, bool project) const;
  uint32_t IsGuidelineLockedAt(int32_t position, bool xAxis, bool project) const;
  // Moves the page's unlocked, unpinned objects that touch the guideline at from by to - from.
  void MoveObjectsOnGuideline(int pageIndex, int32_t from, int32_t to, bool xAxis);
  // Drag feedback while a ruler drag runs.
  void BeginGuidelineMove(int32_t position, int32_t current, bool xAxis, bool project);
  void BeginGuidelineCreate(int32_t position, bool xAxis, bool project);
  void HighlightGuideline(int32_t position, bool xAxis, bool project);
  void CancelGuidelineDrag();

  // ---- Object groups, arrangement and clipboard (current page; each command records one
  // undo step of kind 0 first, marks the document modified and redraws) ----
  CObjectGroupOps GroupOps();
  void AlignObjectsLeft();
  void AlignObjectsRight();
  void AlignObjectsTop();
  void AlignObjectsBottom();
  void CenterObjectsHorizontally();
  void CenterObjectsVertically();
  void CenterObjectsHorizontallyOnPage();
  void CenterObjectsVerticallyOnPage();
  void SpaceObjectsHorizontally();
  void SpaceObjectsVertically();
  void MatchObjectSizes(bool height, bool width);
  void BringObjectsToFront();
  void SendObjectsToBack();
  void BringObjectsForward();
  void SendObjectsBackward();
  void LockSelectedObjects(bool all);
  void UnlockSelectedObjects(bool all);
  void PinSelectedObjects(bool all);
  void UnpinSelectedObjects(bool all);
  void SetKeepAspectRatio(bool on);
  void HideSelectedObjects();
  void RestackObjectWindows();
  // Selection forwarders (page index -1: the current page; nothing without a page).
  void SelectObjectByName(const std::string& name, int pageIndex);
  void SelectObject(const CKivraBaseObject* object, int pageIndex);
  void DeselectObjectByName(const std::string& name, int pageIndex);
  void DeselectObject(const CKivraBaseObject* object, int pageIndex);
  void SetPrimarySelection(const std::string& name, int pageIndex);
  std::string GetPrimarySelectedName(int pageIndex);
  CKivraBaseObject* GetPrimarySelectedObject(int pageIndex) const;
  bool IsObjectNameSelected(const std::string& name, int pageIndex) const;
  bool IsObjectSelected(const CKivraBaseObject* object, int pageIndex) const;
  void ClearSelection(int pageIndex);
  // The clipboard holds "QX_CB_CARD_OBJECTS" text; the commands record their own undo step.
  [[nodiscard]] bool CopySelectedObjects(int pageIndex);
  void PasteObjects(int pageIndex);
  // Pastes a clipboard text; Paste calls it with the clipboard's.
  void PasteObjectsText(int pageIndex, const std::string& text);
  void BuildGroupIdMap(std::vector<CGroupIdMapEntry>& list);
  void BuildGroupIdMapOfText(const std::string& text, std::vector<CGroupIdMapEntry>& list);
  void DuplicateSelectedObjects();

  // ---- Project file ----
  // Writes nothing when a page's text cannot be built; the modified flag clears only after the
  // file was replaced.
  [[nodiscard]] bool SaveProjectXml(const std::string& path, bool clearModified);
  [[nodiscard]] bool WriteProjectXml(CXmlDocument& doc);
  // openedPath is always left empty.
  [[nodiscard]] bool LoadProjectXml(const std::string& path, std::string& openedPath);
  // pagesRead: the pages as ReadPages read them from doc elsewhere, with what it returned;
  // null to read them here.
  bool ReadProjectXml(CXmlDocument& doc, std::unique_ptr<CPageTable> pagesRead = nullptr,
                      bool pagesReadWell = true);
  // Starts reading and parsing the project file at path on a thread, for the next open of it
  // (the command-line project, while the main window is built).
  void PrefetchProjectXml(const std::string& path);
  // Lets that thread read the project's pages too (CProjectPrefetch::ReadPagesToo): at the
  // start, once the main window exists. Nothing without a read ahead.
  void PrefetchProjectPages();
  // The code page the project file was read in (textcodec::kUtf8CodePage for UTF-8 and for a
  // new project); saving writes it back in it while it can hold every character.
  int GetFileCodePage() const { return m_nFileCodePage; }

  // ---- Older files ----
  // Made beside the new project folder and swapped in only when complete.
  [[nodiscard]] bool ConvertVersion5Project(const std::string& path, std::string& newPath);

  // ---- Services ----
  std::string GetPluginRelativePath(const std::string& path) const;
  void GetGlobalVariableNames(std::vector<std::string>* list);
  const std::string& GetProgramFolder() const { return m_strProgramFolder; }
  const std::string& GetProgramVersion() const { return m_strProgramVersion; }
  const std::string& GetObjectPluginFolder() const { return m_strObjectPluginFolder; }

  // ---- Autosave, revert, project export, unused resources ----
  // The project folder + "/Autosave"; "" while the project has no file.
  std::string GetAutoSaveFolder() const;
  // Writes a copy "autosave_<date>_<time>.kw6" there, then purges the oldest so that
  // AutoSavePurgeLevel copies remain (nothing is purged when the copy failed); the document's
  // path and modified flag stay. A copy of unsaved changes is noted in the profile as the
  // project's recovery copy until a clean save or close. False without a message;
  // GetLastFileError() says why (empty when the project has no file).
  [[nodiscard]] bool AutoSave();
  // The unsaved changes as a recovery copy the next start offers (an autosave copy, or one in
  // the profile's "Recovery" folder for a project without a file or an unwritable folder),
  // noted in the profile; the note outlives this document.
  [[nodiscard]] bool WriteRecoveryCopy();
  // The copy a run that did not end cleanly left: the profile's note, unless a designer that
  // still runs wrote it; else the newest autosave copy beside one of the projects whose lock
  // a designer that no longer runs left. Only a copy newer than its project file, and
  // different from it, counts. False when there is none.
  static bool FindRecoveryCopy(SRecoveryCopy& copy, const std::vector<std::string>& projects = {});
  // What a designer that ended without closing left beside the project: its lock, and work
  // newer than the project file in the newest autosave copy.
  static bool FindCopyBesideDeadLock(const std::string& project, SRecoveryCopy& copy);
  // Forgets the noted copy; a copy in the profile's folder is deleted with it.
  static void ForgetRecoveryCopy();
  // The question that offers the copy.
  static std::string RecoveryOfferText(const SRecoveryCopy& copy);
  // Opens the project with the copy's content, modified; a copy without its project opens as
  // an untitled project. A copy that does not load leaves the open project as it was.
  [[nodiscard]] bool OpenRecoveryCopy(const SRecoveryCopy& copy);
  // The start's question about this copy was closed unanswered: the open of its project does
  // not ask again in this session, and the copy stays offered for the next start.
  void LeaveRecoveryCopyForLater(const std::string& copyPath) { m_strRecoveryCopyLeft = copyPath; }
  // The reload's result, or 7 (No) when the user declined.
  int RevertToSaved();
  // Zips the project folder (without build output, autosaves, lock and temporary files, and
  // with withoutRemovedResources the "Removed Resources" folder) to the archive; a non-empty
  // descriptor becomes the member "_template.xml". An existing archive is replaced only by a
  // complete one. False on failure or cancel, with the old archive (or none) left; failures of
  // the compression are shown here (WasExportFailureShown).
  [[nodiscard]] bool ExportProject(const std::string& archivePath, const std::string& descriptor,
                                   const std::string& furtherFile,
                                   bool withoutRemovedResources = false);
  bool WasExportFailureShown() const { return m_bExportFailureShown; }
  std::string GetTemplateInfoXml(const CProjectTemplateInfo& info) const;
  // The full paths of resource files nothing in the project names, the last found first.
  // False (list empty) when the user cancelled.
  bool FindUnusedResources(std::vector<std::string>& unused, const SCleanResourcesOptions& options,
                           bool progress);
  // The folder inside the project that cleaned resources are moved to.
  std::string GetRemovedResourcesFolder() const;
  // Removes the page's selected, unlocked objects; the caller records the undo step.
  void DeleteSelectedObjects(int pageIndex);

  // ---- Page export and import, build-time steps on the model ----
  // An exported page file (".xpg") is a zip of "ac_page_data.xml" (root "QX_PAGES_LIST", the
  // pages in the order of the indices) and the pages' media, stored under their paths below
  // the project's root folder so that equal file names from different folders stay apart.
  [[nodiscard]] bool ExportPages(const std::string& zipPath, const int* indices, int count);
  [[nodiscard]] bool WritePagesXml(CXmlDocument* xml, const int* indices, int count);
  // Full paths, whether or not the files exist; a file used twice is listed twice.
  void CollectPageMediaFiles(std::vector<std::string>* list, const int* indices, int count);
  // The number of pages added (0 on failure). Records no undo step; the caller marks the
  // document modified and chooses the current page.
  int ImportPages(const std::string& zipPath, int position, bool before);
  // Pages keep the file's order and get fresh names ("Page<n>"; the first one firstName when
  // that is not empty). A position outside the table becomes 0.
  int AddPagesFromXml(CXmlDocument* xml, int position, bool before, const std::string& firstName);
  // On the build's page copies: backgrounds and objects of the master pages (the document's
  // own pages, one level deep). Logs every problem and returns false after any.
  bool MergeInheritedPages(CPageTable& pages, CBuildLogSink* log, int* errors);
  // The runtime's global variable names of "Data/_globalvars.xml", read until found once.
  void ReadGlobalVariableNames(std::vector<std::string>* list);

  // ---- Build-time collection, window mask, video size, editors ----
  // The build's steps after the model steps: each logs its own first line, appends "ERROR:"
  // or "Error:" lines, adds the counted errors to *errors (null: not counted) and returns
  // false to stop the build. They copy into GetOutputPluginFolder().
  bool CollectObjectPlugins(CBuildLogSink& log, int* errors);
  bool CollectTransitions(CBuildLogSink& log, int* errors);
  bool CollectSkins(CBuildLogSink& log);
  // Adds the fonts of the text objects and the plug-ins' own fonts; nothing for null.
  void CollectPluginFonts(CEmbeddedFontList* fonts);
  // Adds the files a scanned plug-in library names as its dependencies: relative to
  // baseFolder (empty: full paths), once each. False for null, for a library that is not
  // listed or does not load, or when a named file is missing.
  bool GetPluginDependencies(const std::string& baseFolder, const std::string& dllPath,
                             std::vector<std::string>* list);
  // The project's CD_Root + "/Kivra/Plugins"; "" while no project is open.
  std::string GetOutputPluginFolder() const;
  // Rebuilds m_windowMask from the project's TransparentImage when WindowStyle is 4.
  void LoadWindowMask();
  // The movie's native size (100 x 50 without a player, 100 x 100 without video), plus 25 in
  // height with controls. Always true.
  bool GetVideoFrameSize(const std::string& path, int32_t& width, int32_t& height,
                         bool controls);
  // Edits the events' scripts in the action editor: OK records the step "Project Actions"
  // and stores the texts; Cancel puts the events back as they were.
  void EditProjectActions(CEventList& events, int& startPage, bool project);
  // Installs the publish wizard and the script editor (null: the defaults). The caller keeps
  // ownership.
  void SetEditorHooks(CDocEditorHooks* hooks) {
    m_pEditorHooks = hooks ? hooks : &m_defaultEditorHooks;
  }
  CDocEditorHooks& EditorHooks() const { return *m_pEditorHooks; }

  CActionPluginList m_actionPlugins;
  // The action library and help-topic map, built by the constructor from the installed
  // services (Data/Actions, Data/_help_map.xml).
  CDocActionCatalogue& ActionCatalogue() const { return *m_pActionCatalogue; }
  void ReloadPluginActions() { m_pActionCatalogue->ReloadPluginActions(); }
  CSkinSetList m_scrollbarSkins;
  CSkinSetList m_transportSkins;
  // The visible region of a WindowStyle 4 window; not valid otherwise.
  platform::media::MaskRegion m_windowMask;

  // ---- Members other subsystems use ----
  std::vector<uint32_t> m_explorerItemStates{34, 0, 0};
  std::string m_strHelpFile;
  std::string m_strIncludesFolder;
  std::string m_strTransitionPluginFolder;
  std::string m_strActionPluginFolder;
  std::string m_strScrollbarSkinFolder;
  std::string m_strTransportSkinFolder;
  std::string m_strHelpMapPath;
  CProjectResourceManager m_galleryResources;
  CProjectResourceManager m_projectResources;
  // Set while the design view's next paint is to run the start-up action.
  int32_t m_bStartupActionPending = 1;
  int32_t m_pageRectInView[4] = {0, 0, 0, 0};
  int32_t m_bPendingInsert = 0;
  int32_t m_pendingInsertX = 0;
  int32_t m_pendingInsertY = 0;
  CDocumentInfo m_docInfo;
  CAppPreferences m_preferences;
  // The action wizard's last chosen category; never saved.
  std::string LastActionCategory;
  int32_t m_bRelativeToPage = 0;
  CKivraProjectInfo m_projectInfo;
  CMissingTechManager m_missingTech;
  CMissingTechnologyList m_requiredTechs;
  // Listed once at construction; only listed files are ever loaded.
  CObjectPluginFileList m_objectPluginFiles;
  CObjectPluginDllList m_objectPluginDlls{&m_objectPluginFiles};
  CTransitionPluginList m_transitionPlugins;
  CPublishSettings m_publishSettings;
  int32_t m_pageOriginX = 0;
  int32_t m_pageOriginY = 0;
  int32_t m_buildStreamWord = 0;
  // The XOR drag line of a guideline drag; kNone while none is drawn.
  int32_t m_guidelineDragPos = CQXGuidelineManager::kNone;
  int32_t m_guidelineDragAxis = 0;

 private:
  class CDocServicesImpl;
  class CObjServicesImpl;

  void ReleasePageResources(CKivraMenuPage* page);
  CQXGuidelineManager* GuidelineOwner(bool project, int pageIndex);
  bool FindExistingGuideline(int32_t position, bool xAxis, int pageIndex,
                             CGuidelineState& found);
  void InvalidateDesignView();
  void DrawGuidelineDragLine(int32_t position, bool xAxis);
  std::string BuildProjectText(bool& ok);
  bool CheckpointState(int kind, const CheckpointData& data, CXmlDocument& xml);
  int DeletePagesOf(const int* indices, int count, bool quiet, bool cancellable);
  // False, with the notice unless quiet, when count pages are all there are.
  bool MayDeletePages(int count, bool quiet);
  // A removal step keeps the last kept of its pages: those a cancelled deletion took.
  static void KeepLastRemovedPages(CCheckPointInfo& step, int kept);
  void RestoreGuidelineStep(CXmlDocument& xml, const CCheckPointInfo& step, bool fromRedo);
  [[nodiscard]] bool OpenOlderOrArchive(const std::string& path, std::string& openedPath,
                                        bool& handled, bool& result);
  // Asks about a project another running designer holds; false for Cancel. Beside the lock of
  // a designer that no longer runs, offers its newer autosave copy: recovered names the copy
  // to open instead of the file when the author takes it.
  bool CheckProjectLock(const std::string& path, bool& readOnly, std::string& recovered);
  // A clean save or close: the recovery note this process wrote goes.
  void ForgetOwnRecoveryNote();
  void RecordFileStamp();
  [[nodiscard]] bool WriteAutoSaveCopy(std::string& written);
  void RefreshAfterLoad();
  // The open project, taken out whole while another loads in its place; a failed load puts
  // it back as it was (pages, settings, undo steps, name and modified mark).
  struct SKeptProject;
  std::shared_ptr<SKeptProject> KeepOpenProject();
  void RestoreKeptProject(SKeptProject& kept);
  // A load's error waits until the project it failed to replace is back on screen.
  void ShowLoadMessage(const std::string& text);
  void ShowHeldLoadMessages();

  std::unique_ptr<CDocServicesImpl> m_pDocServices;
  std::unique_ptr<CObjServicesImpl> m_pObjServices;
  CDocFrameServices m_defaultFrame;
  CDocFrameServices* m_pFrame = &m_defaultFrame;
  CDocEditorHooks m_defaultEditorHooks;
  std::unique_ptr<CDocActionCatalogue> m_pActionCatalogue;
  CDocEditorHooks* m_pEditorHooks = &m_defaultEditorHooks;

  std::string m_strPathName;
  std::string m_strTitle = "Untitled";
  bool m_bModified = false;
  bool m_bOpenedReadOnly = false;
  CProjectLock m_lock;
  // The project file as last opened or saved (device, inode, size, modification time).
  struct SFileStamp {
    bool valid = false;
    uint64_t device = 0, inode = 0, size = 0;
    int64_t seconds = 0, nanoseconds = 0;
    bool operator==(const SFileStamp&) const = default;
  } m_fileStamp;
  SaveFailure m_lastSaveFailure = SaveFailure::None;
  std::string m_strLastFileError;
  bool m_bExportFailureShown = false;
  std::unique_ptr<CProjectPrefetch> m_pPrefetch;
  // The last one the open took from, while it frees what it read.
  std::unique_ptr<CProjectPrefetch> m_pPrefetchSpent;
  // Where the next open reads the project's content from, when not from its own file.
  std::string m_strContentSource;
  bool m_bHoldLoadMessages = false;
  // Set once the changes went to a recovery copy for the next start: its note stays.
  bool m_bKeepRecoveryNote = false;
  std::string m_strRecoveryCopyLeft;
  std::vector<std::string> m_heldLoadMessages;
  int m_nFileCodePage = 65001;

  std::string m_strProgramVersion;
  std::string m_strProgramFolder;
  std::string m_strObjectPluginFolder;
  std::deque<std::unique_ptr<CCheckPointInfo>> m_undoList;
  std::deque<std::unique_ptr<CCheckPointInfo>> m_redoList;
  int m_nUndoLevels = 0;
  CPageTable m_pages;
  std::vector<std::string> m_globalVariableNames;
  int m_nCurrentPage = 0;
};

// The one document; set by its constructor.
extern CDesignDoc* g_pDesignDoc;

// ---- List helpers of the project file ----
// Pages of slots 0..count-1 in file mode; false after the first page that fails.
[[nodiscard]] bool WritePages(const CPageTable& pages, CXmlDocument& doc, int count);
// The "Page" children of the current element into slots from 0; more than kMaxPages is refused.
bool ReadPages(CPageTable& pages, CXmlDocument& doc);
bool ReadProjectInfo(CKivraProjectInfo& info, CXmlDocument& doc);

// ---- Older project files and archives (the extension tests need an existing file) ----
bool IsVersion5Project(const std::string& path);
bool IsVersion4Project(const std::string& path);
bool IsVersion3Project(const std::string& path);
bool FindProjectFileInArchive(const std::string& path);
void UpgradeVersion5Document(CXmlDocument& doc);
[[nodiscard]] bool ImportVersion4Project(const std::string& path, std::string& newPath);
[[nodiscard]] bool ImportVersion3Project(const std::string& path, std::string& newPath);
// Unpacks beside parent/name and swaps the folder in only when complete: a failure leaves a
// project that was there as it was (and says why).
[[nodiscard]] bool UnpackProjectArchive(const std::string& archivePath,
                                        const std::string& projectName,
                                        const std::string& parentFolder,
                                        std::string& projectFilePath);

// ---- Project export, unused resources, preview ----
// The template list's order: "Blank Project" first, then byte order of the names.
int CompareTemplateNames(const std::string& first, const std::string& second);
// Moves the files into the project's removed-resources folder (keeping their folders below the
// project folder), after asking when confirm is set. Returns how many were moved.
int DeleteUnusedResources(const std::vector<std::string>& paths, bool progress,
                          bool confirm = true);
// True when no preview runs any more (asks before ending one).
bool ClosePreviewIfRunning();
// Whether to go on with a Flash movie made for a newer player than the installed one (asks);
// false without a message for a file that cannot be read.
bool ConfirmFlashVersion(const std::string& path);
bool ConfirmFlashVersion(const std::string& path, int playerMajorVersion);
// Runs the document's publish wizard; nothing without a document.
void ShowPublishWizard();
