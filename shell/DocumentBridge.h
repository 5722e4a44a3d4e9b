#pragma once
// Ties the one project document to the shell: what the shell asks of the project
// (IShellDocument), what the document asks of the frame and the view (CDocFrameServices) and
// what the object helper asks of both (CDesignEditServices). CDocumentBridge owns the three,
// installs them when it is made and takes them away again when it goes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/DocFrameServices.h"
#include "objects/DesignEditServices.h"
#include "shell/ShellDocument.h"

class CDesignDoc;
class CMainFrame;
struct SRecoveryCopy;
class CDesignView;

// What the bridge needs of the application object.
struct CShellAppHooks {
  std::function<bool()> isDeferredOpen;
  std::function<void(const std::string&)> addRecentFile;
};

class CAppPreferences;
// Starts the update program after a project opened, when the user's interval has passed.
void RunUpdateCheckIfDue(CAppPreferences& prefs);

class CShellProjectDocument : public IShellDocument {
 public:
  CShellProjectDocument(CDesignDoc& doc, std::function<CMainFrame*()> frame)
      : m_doc(doc), m_frame(std::move(frame)) {}

  bool IsModified() const override;
  void SetModified(bool modified) override;
  std::string GetPathName() const override;
  // A failure says why (read-only: offers Save As) and keeps the project modified.
  [[nodiscard]] bool SaveProject() override;
  bool OpenDocument(const std::string& path) override;
  bool UnpackProjectArchive(const std::string& archivePath, std::string& projectPath) override;
  void NewProject() override;
  // Opens a project the new-project flow created (empty: none) and starts its template
  // information from the author's details.
  void OpenCreatedProject(const std::string& path);
  // Opens the project with a recovery copy's content (modified); false when it did not open.
  [[nodiscard]] bool OpenRecoveryCopy(const SRecoveryCopy& copy);
  std::string ResourceBaseFolder() const override;
  std::vector<std::string> PageNames() const override;
  int CurrentPage() const override;
  void SetCurrentPage(int index) override;
  void AutoSave() override;

 private:
  void ShowTitle();
  [[nodiscard]] bool SaveAsNewProject();
  // Tells why the save of path failed; a read-only file offers Save As (its result).
  bool ReportSaveFailure(const std::string& path);
  // The frame's Save As; true when it saved and opened the copy.
  bool RunSaveAs(const std::string& path);

  CDesignDoc& m_doc;
  std::function<CMainFrame*()> m_frame;
  std::string m_strAutoSaveFailure;  // the reason last said, until an autosave succeeds
};

class CShellFrameServices : public CDocFrameServices {
 public:
  CShellFrameServices(CDesignDoc& doc, std::function<CMainFrame*()> frame, CShellAppHooks app)
      : m_doc(doc), m_frame(std::move(frame)), m_app(std::move(app)) {}

  bool HasMainFrame() override { return Frame() != nullptr; }
  bool IsDeferredOpen() override { return m_app.isDeferredOpen && m_app.isDeferredOpen(); }
  void SetStatusText(const std::string& text) override;
  void ShowIdlePrompt() override;
  void RebuildPageTabs() override;
  void SelectPageTab(int index) override;
  void ShowPageTabsForProject(bool show) override;
  void InvalidateMainWindow(bool erase) override;
  void FocusMainWindow() override;
  void AddToRecentFileList(const std::string& path) override;
  void StartProjectThreads(const std::string& baseFolder) override;
  void ResetDesignView() override;
  void SetAutoSaveTimer(int minutes) override;
  void StopWorkerThreads() override;
  void RestartWorkerThreads() override;
  void InvalidateView(bool erase) override;
  int GetMenuStripHeight() override;
  void InvalidatePageRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void PostSelectionChanged(CKivraMenuPage* page, int mode) override;
  void InvertViewLine(int32_t position, bool xAxis) override;
  void InvalidateViewLine(int32_t position, bool xAxis) override;
  void OnObjectSelected(bool unlocked) override;
  void ResetSelectionCounters() override;
  void UpdateProjectExplorer(int mode) override;
  void RefreshObjectBrowser() override;
  void RefreshPageSelector() override;
  bool ShowMissingControlsDialog() override;

 private:
  CMainFrame* Frame() const { return m_frame ? m_frame() : nullptr; }
  CDesignView* View() const;

  CDesignDoc& m_doc;
  std::function<CMainFrame*()> m_frame;
  CShellAppHooks m_app;
};

class CShellEditServices : public CDesignEditServices {
 public:
  CShellEditServices(CDesignDoc& doc, std::function<CMainFrame*()> frame)
      : m_doc(doc), m_frame(std::move(frame)) {}

  void CreateCheckpoint(int kind, const std::string& undoName, bool toRedoList, int data,
                        bool clearRedo) override;
  int GetCurrentPageIndex() override;
  int FindPageIndexByName(const std::string& name) override;
  void SetModifiedFlag() override;
  std::string GetPathName() override;
  uint32_t NewGroupId() override;
  bool AddFileToResources(const std::string& fullPath, std::string& relativePath) override;
  CEventList* GetProjectEvents() override;
  int GetAddPageJumpAction() override;
  void SetAddPageJumpAction(int value) override;
  bool HasMainFrame() override;
  wxWindow* GetMainWindow() override;
  void RefreshObjectBrowser() override;
  int AskDropQuestion(const std::string& text, int& answer, bool& dontAskAgain) override;
  // The properties sheets; startPage -1 and eventIndex -1 reopen where the sheet was left.
  int ShowObjectProperties(CKivraBaseObject& object, int startPage, int eventIndex) override;
  int ShowPageProperties(IDesignPage& page, int startPage, int eventIndex) override;

 private:
  CDesignDoc& m_doc;
  std::function<CMainFrame*()> m_frame;
};

class CDocumentBridge {
 public:
  // frame: the main frame while it exists (null before it is made and after it went).
  CDocumentBridge(CDesignDoc& doc, std::function<CMainFrame*()> frame, CShellAppHooks app);
  ~CDocumentBridge();
  CDocumentBridge(const CDocumentBridge&) = delete;
  CDocumentBridge& operator=(const CDocumentBridge&) = delete;

  // Puts the page view into the frame's view slot and the document's hooks into the frame.
  void AttachFrame(CMainFrame& frame);

  CShellProjectDocument& ShellDocument() { return m_shellDocument; }
  CShellFrameServices& FrameServices() { return m_frameServices; }

 private:
  CDesignDoc& m_doc;
  CShellProjectDocument m_shellDocument;
  CShellFrameServices m_frameServices;
  CShellEditServices m_editServices;
};
