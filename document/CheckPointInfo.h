#pragma once
// The records of the undo history: one step (its kind, the Edit menu's words and the saved
// state as XML text) and the guideline records that guideline steps carry.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CXmlDocument;

// The kinds of undo step. Kinds 6 and 7 and other numbers record nothing.
enum CheckpointKind : int32_t {
  CP_PAGE = 0,              // one page's content; data: the page index
  CP_PAGES_ADDED = 1,       // recorded after the change; data: the new pages' slots
  CP_PAGES_REMOVED = 2,     // data: the slots about to be removed
  CP_PAGE_RENAMED = 3,      // data: the page index
  CP_PAGE_MOVED = 4,        // data: (from, to) as CDesignDoc::MovePage takes them
  CP_PROJECT_SETTINGS = 5,  // no data
  CP_DEPENDENCIES = 8,      // no data
  CP_GUIDELINE_ADDED = 9,   // data: one guideline record
  CP_GUIDELINE_MOVED = 10,
  CP_GUIDELINE_REMOVED = 11,
  CP_GUIDELINE_EDITED = 12,
  CP_GUIDELINES_ADDED = 13,  // data: a list of guideline records
  CP_GUIDELINES_REMOVED = 14,
  // One page's content and every other script of the project (the project's events, the other
  // pages' and their objects' events), which an object rename rewrites; data: the page index.
  CP_OBJECT_RENAMED = 15,
  // Every event script of the project and the global functions, restored by position (page
  // slot, object index, event name); no data.
  CP_SCRIPTS = 16,
};

// One guideline as a step remembers it; position kNone means no guideline.
struct CGuidelineState {
  static constexpr int32_t kNone = INT32_MIN;

  CGuidelineState() = default;
  CGuidelineState(int32_t position, uint32_t locked, uint32_t project)
      : Position(position), Locked(locked), Project(project) {}
  bool IsNone() const { return Position == kNone; }

  int32_t Position = kNone;
  uint32_t Locked = 0;
  uint32_t Project = 0;  // set: one of the project's guidelines; clear: one of the page's
};

struct CGuidelineUndoRecord {
  // Elements "From", "To", "Existing" (each only when not none), "Horz", "MoveObjects",
  // "PageIndex", under the current element.
  void WriteXml(CXmlDocument& doc) const;
  void ReadXml(CXmlDocument& doc);

  CGuidelineState From;      // before the change; none for an addition
  CGuidelineState To;        // after the change; none for a removal
  CGuidelineState Existing;  // a guideline the change replaced at the target, or none
  uint32_t Horz = 0;         // set: an x-position guideline
  uint32_t MoveObjects = 0;
  int32_t PageIndex = -1;    // -1: the current page
};

class CCheckPointInfo {
 public:
  CCheckPointInfo() = default;
  CCheckPointInfo(int32_t kind, std::string undoName) : Kind(kind), UndoName(std::move(undoName)) {}
  virtual ~CCheckPointInfo() = default;

  int32_t Kind = 0;
  std::string UndoName;
  // An XML document with the root "KWS_Checkpoint".
  std::string State;
};
