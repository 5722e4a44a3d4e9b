#pragma once
// The main frame's editing, selection, arrangement, page and insertion commands. Each handler
// is thin: it calls the document's operation (which records its undo step unless said here),
// then refreshes what that operation leaves. Windows that other subsystems own (file pickers,
// page dialogs, property sheets, the Project Explorer, the action library) are reached through
// CEditCommandHooks, whose defaults are plain toolkit dialogs or nothing.
#include <cstdint>
#include <memory>
#include <string>

class CCommandRouter;
class CDesignDoc;
class CKivraBaseObject;
class CKivraMenuPage;
class CMainFrame;
class wxWindow;
struct CCommandState;

// What the Insert Page dialog gives back on OK.
struct SInsertPageChoice {
  int source = 0;  // 0 a new page, 1 a page file, 2 a copy of a page of the project
  bool after = false;
  int position = 0;
  int sourcePage = 0;
  std::string file;
};

class CEditCommandHooks {
 public:
  virtual ~CEditCommandHooks() = default;

  // The design view. Without one Delete, Cut, Paste and Duplicate do nothing.
  virtual bool HasDesignView() { return true; }
  virtual void UpdateScrollSizes();
  // Whether the Project Explorer has the focus and takes the command itself (lock, pin and
  // hide of the object context menu act on its selected tree item then).
  virtual bool ExplorerTakesCommand(int id) { return false; }
  // The action library's templates of the project's plug-ins (the document's by default).
  virtual void ReloadPluginActions();

  // A page file to export to ("*.xpg"); false on Cancel.
  virtual bool ChooseExportPageFile(wxWindow* parent, std::string& path);
  // A media file of a resource type ("Buttons", "Images", "Videos", "Flash"); false on Cancel.
  virtual bool ChooseResourceFile(wxWindow* parent, const std::string& resourceType,
                                  const std::string& secondFolder, std::string& path);
  // The start address of a new web object, preset with its default; false on Cancel.
  virtual bool AskWebAddress(wxWindow* parent, std::string& address);
  // A new plug-in object's property sheet; true for OK. Until the sheet exists the plug-in's
  // defaults are taken as they are.
  virtual bool ShowObjectProperties(wxWindow* parent, CKivraBaseObject& object) { return true; }

  // The page dialogs: the chosen page index or -1 (Go To), false on Cancel (Insert, Organize).
  virtual int RunGoToPageDlg(wxWindow* parent, const std::string& currentName);
  virtual bool RunInsertPageDlg(wxWindow* parent, SInsertPageChoice& choice) { return false; }
  virtual bool RunOrganizePagesDlg(wxWindow* parent, bool& changed) { return false; }

  // The frame's page and object lists: the chosen page index (-1: none) and object name.
  virtual int GetPageListSelection() { return -1; }
  virtual std::string GetObjectListText() { return {}; }
};

// Installs the hooks (null: the defaults). The caller keeps ownership.
void SetEditCommandHooks(CEditCommandHooks* hooks);
CEditCommandHooks& EditCommandHooks();

class CEditCommands {
 public:
  // parent: the window dialogs are shown over (null headless).
  explicit CEditCommands(CDesignDoc& doc, wxWindow* parent = nullptr)
      : m_doc(doc), m_pParent(parent) {}

  // Sets every handler of these commands on the router; the handlers keep keepAlive (the
  // shared owner of this object, when there is one).
  void Install(CCommandRouter& router, std::shared_ptr<void> keepAlive = {});
  // Adds what the update handlers of these commands read.
  void FillCommandState(CCommandState& state);

  // ---- Edit, clipboard, arrangement ----
  void NextPage(int step);
  void Undo();
  void Redo();
  void Delete();
  void Cut();
  void Copy();
  void Paste();
  void SelectAll();
  void ZOrder(int id);
  void ExportPage();
  void ToggleSnapToPage();

  // ---- Selection and object toggles ----
  void SelectNone();
  void InvertSelection();
  // above: from the back-most towards the front-most.
  void SelectNextObject(bool above);
  void Duplicate();
  void ToggleRelativeToPage();
  void ContextLockToggle();
  void KeepAspectToggle();
  void PinToggle();
  void Hide(int id);
  void ShowAll();
  void ResetObjectSize();
  void OpenSourceFile();
  void EditObjectEvents();
  void ObjectListChosen();

  // ---- Pages ----
  void RefreshCurrentPage();
  void PageListChosen();
  void MovePageUp();
  void MovePageDown();
  void GoToPage();
  void InsertPage();
  // The Insert Page dialog's result carried out; false when it failed (the message is shown).
  bool InsertPage(const SInsertPageChoice& choice);
  void OrganizePages();
  void EditPageEvents();

  // The objects under the context-menu point, as the toggles take them: the primary selected
  // object when it lies there (and, with visibleOnly, is visible at design time), else the
  // first object found front first or back first. primaryFirst false skips the primary test.
  CKivraBaseObject* ContextObject(bool primaryFirst, bool visibleOnly, bool frontFirst,
                                  bool* foundBySearch = nullptr) const;

  // Whether the clipboard holds objects; asked at most every half second (update handlers ask
  // once per item). With a display the question goes out without waiting: the answer comes
  // back through the event loop, and the last answer stands until it does. After this
  // program's own Copy or Cut the answer is known at once.
  bool ClipboardHasObjects();

 private:
  // False, after saying so, when the clipboard did not take the selected objects.
  bool CopyObjectsOrSay();
  void AfterObjectsChanged(bool reloadActions);
  void InvalidateMainWindow();

  CDesignDoc& m_doc;
  wxWindow* m_pParent;
  int m_nPageEventsStart = 0;
  // The clipboard holds what this program just put there.
  void ClipboardTook(bool objects);

  long long m_clipboardCheckedAt = -1;
  bool m_bClipboardHasObjects = false;
  // Where an answer still on its way lands; it outlives the commands if need be. An answer to
  // a question asked before the last Copy or Cut (an older round) is dropped.
  struct SClipboardLook {
    int round = 0;
    bool asking = false, answered = false, hasObjects = false;
  };
  std::shared_ptr<SClipboardLook> m_pClipboardLook = std::make_shared<SClipboardLook>();
};

// Installs the handlers on the frame's router and adds their state to the frame's
// fillCommandState hook (which stays as installed before, run first).
void InstallEditCommands(CMainFrame& frame, CDesignDoc& doc);
