#pragma once
// The model behind the property pane: the builders turn a page or a design object into grid
// categories of item records (properties/PgItemData.h) from its kind's template, and the
// applier writes an edited value back, recording undo steps and marking the document modified
// only on a real change. Both read the same per-kind property tables (PropTables.cpp), so a
// property cannot be shown without being applied or the other way round. Headless.
//
// Ownership: records and the pane hold owners by name (SPropertyOwner), never by pointer; an
// undo replaces a page's objects, so a pointer kept across it would dangle. Resolve the owner
// before each use.
#include <cstdint>
#include <string>
#include <string_view>

#include "properties/PgItemData.h"
#include "properties/PgItemManager.h"
#include "properties/PropTextMeasurer.h"

class CDesignDoc;
class CKivraBaseObject;
class CKivraMenuPage;

// ---- Owners ----

// A page (empty ObjectName) or an object on a page, by index and name.
struct SPropertyOwner {
  int PageIndex = -1;  // -1: the current page
  std::string ObjectName;
  bool IsPage() const { return ObjectName.empty(); }
};
// The page of the owner, or null when it is gone.
CKivraMenuPage* ResolveOwnerPage(const CDesignDoc& doc, const SPropertyOwner& owner);
// The object of the owner (its name compared with case), or null when it is gone or the owner
// is a page.
CKivraBaseObject* ResolveOwnerObject(const CDesignDoc& doc, const SPropertyOwner& owner);
// The index of the page that holds the object (the current page first), or -1.
int FindPageIndexOfObject(const CDesignDoc& doc, const CKivraBaseObject& object);

// ---- Builders ----

// The categories of an object: its kind's template with the values filled, then an "Actions"
// category ("Quick Action" when the object has an "On Click" event and is not a plug-in, then
// one "event" item per event). A kind without a template gives an empty list.
CPGCategoryList BuildObjectItems(const CDesignDoc& doc, const CKivraBaseObject& object);
void BuildObjectItems(const CPGItemManager& templates, const CDesignDoc& doc,
                      const CKivraBaseObject& object, CPGCategoryList& out);
// The categories of a page, from "_pg_Page.xml", then its "Actions" category.
CPGCategoryList BuildPageItems(const CDesignDoc& doc, const CKivraMenuPage& page);
void BuildPageItems(const CPGItemManager& templates, const CDesignDoc& doc,
                    const CKivraMenuPage& page, CPGCategoryList& out);

// ---- Applier ----

struct SApplyOptions {
  // The edit is a keystroke of a typing run: consecutive keystrokes on one property of one
  // owner share the undo step the first one recorded (until EndTypingRun or another step).
  bool Typing = false;
  // The caller already recorded the undo step (several objects edited at once).
  bool CheckpointTaken = false;
};

struct SApplyResult {
  // The owner (or the project, for renames) really changed; an undo step exists for it.
  bool Changed = false;
  // What the design view shows changed: redraw the owner's area.
  bool Redraw = false;
  // Other values that the grid shows changed (position, a label's size or font): refresh them.
  bool RefreshValues = false;
  // Why a value was refused (a name in use, an empty name); nothing changed then.
  std::string Error;
};

class CPropertyApplier {
 public:
  // templates: null for the document's installation's (PGItemManagerFor).
  explicit CPropertyApplier(CDesignDoc& doc, const CPGItemManager* templates = nullptr);

  // The item as the pane edited it (its Value, Constraints, and LogFont for "Font").
  SApplyResult ApplyObjectProperty(CKivraBaseObject& object, const CPGItemData& item,
                                   SApplyOptions options = {});
  SApplyResult ApplyPageProperty(CKivraMenuPage& page, const CPGItemData& item,
                                 SApplyOptions options = {});
  // The same by property name and value text; the constraints come from the kind's template.
  SApplyResult Apply(CKivraBaseObject& object, std::string_view property, std::string_view value,
                     SApplyOptions options = {});
  SApplyResult ApplyToPage(CKivraMenuPage& page, std::string_view property, std::string_view value,
                           SApplyOptions options = {});

  // The typing run ends (the edit was committed, or another item or owner was chosen).
  void EndTypingRun() { m_run = {}; }
  // Where label refits measure text; null: a device context when the toolkit runs, else no
  // refit. The caller keeps ownership.
  void SetTextMeasurer(IPropTextMeasurer* measurer) { m_measurer = measurer; }

 private:
  struct SRun {
    int PageIndex = -1;
    std::string Owner, Property;
    const void* Step = nullptr;
    std::size_t UndoCount = 0;
    bool Active = false;
  };
  bool ContinuesRun(int pageIndex, const std::string& owner, std::string_view property) const;
  void StartRun(int pageIndex, const std::string& owner, std::string_view property);
  IPropTextMeasurer* Measurer();

  CDesignDoc& m_doc;
  const CPGItemManager* m_templates;
  IPropTextMeasurer* m_measurer = nullptr;
  std::unique_ptr<IPropTextMeasurer> m_dcMeasurer;
  bool m_dcMeasurerTried = false;
  SRun m_run;
};
