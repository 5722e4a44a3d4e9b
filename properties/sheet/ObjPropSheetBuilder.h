#pragma once
// The modal properties sheet of one design object or one page as a single undoable edit: the
// builder records an undo step first (unless its caller already did), keeps a snapshot of what
// the sheet may change, runs the sheet and on Cancel puts the snapshot back and takes its own
// step back out of the undo list. Which pages a sheet has, its caption, its placement key and
// its help topics come from one table per kind (ObjectSheetLayout). The window itself is run by
// a CPropSheetRunner, so the flow works headless behind a fake runner.
#include <cstdint>
#include <string>
#include <vector>

#include "objects/QXEvent.h"
#include "objects/QuickAction.h"

class CCheckPointInfo;
class CDesignDoc;
class CKivraBaseObject;
class CKivraMenuPage;
class wxWindow;

// The pages a sheet can hold, by what each edits; each has its own tab icon.
enum class SheetPageRole { Settings, Attributes, QuickAction, Script, PageSettings };

// What a kind's sheet is made of. The page order is fixed (settings, Attributes, Quick Action,
// script): callers that open a sheet on a given page count on it.
struct SObjectSheetLayout {
  int32_t kind;
  const char* captionPrefix;  // "Button Properties: "; the undo name is it without ": "
  const char* settingsKey;    // the profile section of the sheet's placement
  bool hasSettingsPage;
  bool hasQuickAction;
  const char* scriptHelpTopic;
  const char* actionHelpTopic;  // "" without a Quick Action page
};

// The layout of an object kind, or null for a kind without a sheet.
const SObjectSheetLayout* FindObjectSheetLayout(int32_t kind);
// The roles of the kind's pages in sheet order.
std::vector<SheetPageRole> ObjectSheetPages(const SObjectSheetLayout& layout);
// "Button Properties" for the layout's prefix "Button Properties: ".
std::string SheetUndoName(const SObjectSheetLayout& layout);

// One run of a sheet as the runner receives it. The runner writes lastActivePage (always) and
// scriptTab (after OK).
struct SPropSheetRun {
  std::string caption;
  std::string settingsKey;
  std::vector<SheetPageRole> pages;
  int32_t kind = -1;  // the object kind; -1 for a page's sheet
  CDesignDoc* doc = nullptr;
  CKivraBaseObject* object = nullptr;
  CKivraMenuPage* page = nullptr;
  CEventList* events = nullptr;
  CQuickActionList* actions = nullptr;
  std::string scriptHelpTopic;
  std::string actionHelpTopic;
  int startPage = 0;
  int startScriptTab = 0;
  wxWindow* parent = nullptr;

  int lastActivePage = 0;
  int scriptTab = 0;
};

class CPropSheetRunner {
 public:
  virtual ~CPropSheetRunner() = default;
  // Whether this runner can show a page of that role (pages it cannot make are left out).
  virtual bool Offers(SheetPageRole role, int32_t kind) const { return true; }
  // Shows the sheet modally: 1 (OK) or 2 (Cancel).
  virtual int Run(SPropSheetRun& run) = 0;
};

// The installed runner (the toolkit's sheet once properties/sheet's runner is installed; until
// then one that cancels every sheet).
CPropSheetRunner& PropSheetRunner();
// Installs a runner (null: the default). The caller keeps ownership.
void SetPropSheetRunner(CPropSheetRunner* runner);

class CObjPropSheetBuilder {
 public:
  explicit CObjPropSheetBuilder(CDesignDoc* doc = nullptr);
  virtual ~CObjPropSheetBuilder();

  // 1 (OK) or 2 (Cancel). Null object or page: nothing is shown, 2.
  int ShowObjectProperties(CKivraBaseObject* object, wxWindow* parent);
  int ShowPageProperties(CKivraMenuPage* page, wxWindow* parent);

  // Presets, set between construction and the call.
  bool m_bCheckpointTaken = false;  // the caller recorded this edit's undo step itself
  int m_nStartPage = -1;            // -1: the page where the sheet was last left
  int m_nStartScriptTab = 0;        // -1 is read as 0

  // The runner of this builder's sheets (null: the installed one).
  CPropSheetRunner* m_pRunner = nullptr;

 private:
  CDesignDoc* Doc() const;
  int PageIndexOf(const CKivraMenuPage* page) const;
  int PageIndexHolding(const CKivraBaseObject* object) const;
  CPropSheetRunner& Runner() const { return m_pRunner ? *m_pRunner : PropSheetRunner(); }
  // This run's undo step (null when none could be recorded).
  const CCheckPointInfo* RecordStep(CDesignDoc& doc, const std::string& name,
                                    int pageIndex) const;
  void FinishRun(int result);

  CDesignDoc* m_pDoc;
  wxWindow* m_pParent = nullptr;
};

// The script text of every event in the project (project events, pages, their objects) but one
// object's, and every page's names of the pages it inherits objects and background from, so
// that what a cancelled sheet's rename rewrote elsewhere can be taken back.
class CProjectScriptsSnapshot {
 public:
  void Take(const CDesignDoc& doc, const CKivraBaseObject* except);
  // Puts back each script that changed; owners whose event lists changed shape are left alone.
  // Inheritance names go back to the pages still in their slots.
  void Restore(CDesignDoc& doc) const;

 private:
  struct SOwner {
    std::vector<std::string> names;
    std::vector<std::string> scripts;
  };
  struct SInherit {
    const CKivraMenuPage* page;
    std::string objects;
    std::string background;
  };
  std::vector<SOwner> m_owners;
  std::vector<SInherit> m_inherits;
  const CKivraBaseObject* m_pExcept = nullptr;
};
