// The document's guideline commands (each an undo step when asked to record one), the drag
// feedback the rulers drive, and the restoring of guideline undo steps.
#include "document/DesignDoc.h"
#include "document/ModelXml.h"
#include "foundation/XmlDocument.h"

namespace {

// Marks the absence of a position; in m_guidelineDragPos it means that no drag line is on screen.
constexpr int32_t kNone = CQXGuidelineManager::kNone;

const char* Name(bool project, const char* pageName, const char* projectName) {
  return project ? projectName : pageName;
}

}  // namespace

// Needs a valid page even for the project's guidelines, so callers get null for a bad index in
// both cases.
CQXGuidelineManager* CDesignDoc::GuidelineOwner(bool project, int pageIndex) {
  CKivraMenuPage* page = GetPage(pageIndex);
  if (!page) return nullptr;
  return project ? &m_projectInfo.Guidelines : &page->Guidelines;
}

// A guideline at the position, in the project's guidelines first, then in the page's; it is
// removed and described in found.
bool CDesignDoc::FindExistingGuideline(int32_t position, bool xAxis, int pageIndex,
                                       CGuidelineState& found) {
  // Cleared first, so a caller that ignores the return value still gets an empty state when
  // nothing is found.
  found = CGuidelineState();
  CKivraMenuPage* page = GetPage(pageIndex);
  if (!page) return false;
  // Stops at the first match: if project and page both have a guideline here, the page's one
  // stays.
  for (bool project : {true, false}) {
    CQXGuidelineManager& owner = project ? m_projectInfo.Guidelines : page->Guidelines;
    if (const CQXGuidelineItem* item = owner.FindItem(position, xAxis)) {
      // The state is copied before Remove, because item points into the manager's own data.
      found = CGuidelineState(position, item->Locked, project ? 1 : 0);
      owner.Remove(position, xAxis);
      return true;
    }
  }
  return false;
}

// Each command that changes guidelines ends here, including when an undo step replays it with
// record off.
void CDesignDoc::InvalidateDesignView() {
  SetModifiedFlag();
  Frame().InvalidateView(true);
}

void CDesignDoc::AddGuideline(int32_t position, bool xAxis, uint32_t locked, bool project,
                              bool record, int pageIndex) {
  const int index = pageIndex == -1 ? m_nCurrentPage : pageIndex;
  CQXGuidelineManager* owner = GuidelineOwner(project, index);
  if (!owner) return;
  if (record) {
    CGuidelineUndoRecord r;
    // Takes out a guideline that is already at the position, whichever owner has it, and keeps it
    // in Existing so that undo can put it back. Adding a project guideline at 100 over a page
    // guideline at 100 leaves just the project's one. With record off nothing is displaced here.
    FindExistingGuideline(position, xAxis, index, r.Existing);
    r.To = CGuidelineState(position, locked, project);
    r.Horz = xAxis;
    r.PageIndex = index;
    CreateCheckpoint(CP_GUIDELINE_ADDED, Name(project, "Add Guideline", "Add Project Guideline"),
                     false, r, true);
  }
  owner->Add(position, xAxis, locked);
  InvalidateDesignView();
}

void CDesignDoc::EditGuideline(int32_t oldPosition, int32_t newPosition, uint32_t oldLocked,
                               uint32_t newLocked, bool oldProject, bool newProject, bool xAxis,
                               bool record, int pageIndex) {
  const int index = pageIndex == -1 ? m_nCurrentPage : pageIndex;
  CKivraMenuPage* page = GetPage(index);
  if (!page) return;
  CQXGuidelineManager& P = m_projectInfo.Guidelines;
  CQXGuidelineManager& G = page->Guidelines;
  if (record) {
    CGuidelineUndoRecord r;
    // Searched only when the position changes; at an unchanged position the search could find and
    // remove the very guideline being edited.
    if (oldPosition != newPosition) FindExistingGuideline(newPosition, xAxis, index, r.Existing);
    r.From = CGuidelineState(oldPosition, oldLocked, oldProject);
    r.To = CGuidelineState(newPosition, newLocked, newProject);
    r.Horz = xAxis;
    r.PageIndex = index;
    CreateCheckpoint(CP_GUIDELINE_EDITED,
                     Name(oldProject, "Edit Guideline", "Edit Project Guideline"), false, r, true);
  }
  if (newProject && oldProject) {
    // The move comes first because the lock is then set at newPosition, where the guideline has to
    // be by now.
    if (oldPosition != newPosition) P.Move(oldPosition, newPosition, xAxis);
    if (oldLocked != newLocked) P.SetLocked(newPosition, xAxis, newLocked);
  } else if (newProject) {
    // A change of owner is a removal from one manager and an add to the other. Editing a page
    // guideline at 50 into a locked project guideline at 80 removes 50 from the page and adds 80,
    // locked, to the project.
    G.Remove(oldPosition, xAxis);
    P.Add(newPosition, xAxis, newLocked);
  } else if (oldProject) {
    P.Remove(oldPosition, xAxis);
    G.Add(newPosition, xAxis, newLocked);
  } else if (oldPosition != newPosition) {
    // Adding anew carries the new position and the new lock value together, so no separate lock
    // step is needed.
    G.Remove(oldPosition, xAxis);
    G.Add(newPosition, xAxis, newLocked);
  } else if (oldLocked != newLocked) {
    G.SetLocked(newPosition, xAxis, newLocked);
  }
  InvalidateDesignView();
}

void CDesignDoc::MoveGuideline(int32_t from, int32_t to, bool xAxis, bool project,
                               bool moveObjects, bool record, int pageIndex) {
  // Besides saving an empty undo step, this keeps the search at the target from removing the
  // guideline that is to be moved.
  if (from == to) return;
  const int index = pageIndex == -1 ? m_nCurrentPage : pageIndex;
  CQXGuidelineManager* owner = GuidelineOwner(project, index);
  if (!owner) return;
  if (record) {
    CGuidelineUndoRecord r;
    // A move leaves the lock value alone, so the one read here goes into both From and To.
    const uint32_t locked = owner->GetLocked(from, xAxis);
    FindExistingGuideline(to, xAxis, index, r.Existing);
    r.From = CGuidelineState(from, locked, project);
    r.To = CGuidelineState(to, locked, project);
    r.Horz = xAxis;
    r.MoveObjects = moveObjects;
    r.PageIndex = index;
    CreateCheckpoint(CP_GUIDELINE_MOVED, Name(project, "Move Guideline", "Move Project Guideline"),
                     false, r, false);
  }
  owner->Move(from, to, xAxis);
  if (moveObjects) MoveObjectsOnGuideline(index, from, to, xAxis);
  InvalidateDesignView();
}

void CDesignDoc::RemoveGuideline(int32_t position, bool xAxis, bool project, bool record,
                                 int pageIndex) {
  const int index = pageIndex == -1 ? m_nCurrentPage : pageIndex;
  CQXGuidelineManager* owner = GuidelineOwner(project, index);
  if (!owner) return;
  if (record) {
    CGuidelineUndoRecord r;
    // The lock value has to be read before the removal below; undo adds the guideline back from
    // this state.
    r.From = CGuidelineState(position, owner->GetLocked(position, xAxis), project);
    r.Horz = xAxis;
    r.PageIndex = index;
    CreateCheckpoint(CP_GUIDELINE_REMOVED,
                     Name(project, "Remove Guideline", "Remove Project Guideline"), false, r,
                     true);
  }
  owner->Remove(position, xAxis);
  InvalidateDesignView();
}

// Clears one axis in both the project and the page. The records are gathered beforehand, one for
// each guideline, with the owner noted so that undo returns each to its own manager.
void CDesignDoc::RemoveAllGuidelines(bool xAxis, bool record, int pageIndex) {
  const int index = pageIndex == -1 ? m_nCurrentPage : pageIndex;
  CKivraMenuPage* page = GetPage(index);
  if (!page) return;
  if (record) {
    std::vector<CGuidelineUndoRecord> records;
    for (bool project : {true, false}) {
      const CQXGuidelineManager& owner = project ? m_projectInfo.Guidelines : page->Guidelines;
      for (const auto& item : xAxis ? owner.XGuidelines : owner.YGuidelines) {
        CGuidelineUndoRecord r;
        r.From = CGuidelineState(item->Position, item->Locked, project);
        r.Horz = xAxis;
        r.PageIndex = index;
        records.push_back(r);
      }
    }
    CreateCheckpoint(CP_GUIDELINES_REMOVED, "Remove Guidelines", false, records, true);
  }
  m_projectInfo.Guidelines.RemoveAllOnAxis(xAxis);
  page->Guidelines.RemoveAllOnAxis(xAxis);
  InvalidateDesignView();
}

bool CDesignDoc::GuidelineExistsAt(int32_t position, bool xAxis, bool project) const {
  if (project) return m_projectInfo.Guidelines.Exists(position, xAxis);
  const CKivraMenuPage* page = GetCurrentPage();
  return page && page->Guidelines.Exists(position, xAxis);
}

uint32_t CDesignDoc::IsGuidelineLockedAt(int32_t position, bool xAxis, bool project) const {
  if (project) return m_projectInfo.Guidelines.GetLocked(position, xAxis);
  const CKivraMenuPage* page = GetCurrentPage();
  // Without a current page the answer is 0, the same as for an unlocked guideline.
  return page ? page->Guidelines.GetLocked(position, xAxis) : 0;
}

void CDesignDoc::MoveObjectsOnGuideline(int pageIndex, int32_t from, int32_t to, bool xAxis) {
  CKivraMenuPage* page = GetPage(pageIndex);
  if (!page) return;
  // Both edges move by this distance, so objects keep their size.
  const int32_t d = to - from;
  for (const auto& object : page->Objects) {
    if (object->Locked || object->Pin) continue;
    // A right edge touches the guideline at from + 1. Moving it from 100 to 120 takes an object
    // with Right 101 to 121, which touches the new position in the same way. The top and bottom
    // test below works alike.
    if (xAxis && (object->Left == from || object->Right == from + 1)) {
      object->Left += d;
      object->Right += d;
    } else if (!xAxis && (object->Top == from || object->Bottom == from + 1)) {
      object->Top += d;
      object->Bottom += d;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Drag feedback

void CDesignDoc::DrawGuidelineDragLine(int32_t position, bool xAxis) {
  // Inverting a line a second time erases it, so the old line goes before the new one is drawn.
  // Going from 40 to 45 inverts 40, then 45; kNone only erases. The stored position and axis must
  // match what is on screen, or the next call leaves a stray line.
  if (m_guidelineDragPos != kNone) Frame().InvertViewLine(m_guidelineDragPos, m_guidelineDragAxis != 0);
  if (position != kNone) Frame().InvertViewLine(position, xAxis);
  m_guidelineDragPos = position;
  m_guidelineDragAxis = xAxis ? 1 : 0;
}

void CDesignDoc::BeginGuidelineMove(int32_t position, int32_t current, bool xAxis, bool project) {
  CQXGuidelineManager* owner = GuidelineOwner(project, -1);
  if (owner) owner->BeginMove(position, current, xAxis);
  // Read before the draw call, which overwrites m_guidelineDragPos. Only the call that starts the
  // drag line repaints the guideline's original place.
  const bool first = m_guidelineDragPos == kNone;
  DrawGuidelineDragLine(current, xAxis);
  if (first) Frame().InvalidateViewLine(position, xAxis);
}

void CDesignDoc::BeginGuidelineCreate(int32_t position, bool xAxis, bool project) {
  if (CQXGuidelineManager* owner = GuidelineOwner(project, -1)) owner->BeginCreate(position, xAxis);
  DrawGuidelineDragLine(position, xAxis);
}

void CDesignDoc::HighlightGuideline(int32_t position, bool xAxis, bool project) {
  if (CQXGuidelineManager* owner = GuidelineOwner(project, -1)) owner->SetHot(position, xAxis);
  // Highlighting and dragging exclude each other on screen, so a remaining drag line is erased.
  DrawGuidelineDragLine(kNone, xAxis);
}

void CDesignDoc::CancelGuidelineDrag() {
  // The drag may belong to the project or to the page, so both are checked.
  if (m_projectInfo.Guidelines.HasDragState()) m_projectInfo.Guidelines.CancelAll();
  if (CKivraMenuPage* page = GetCurrentPage(); page && page->Guidelines.HasDragState())
    page->Guidelines.CancelAll();
  DrawGuidelineDragLine(kNone, m_guidelineDragAxis != 0);
}

// ---------------------------------------------------------------------------------------------
// Undo steps

void CDesignDoc::RestoreGuidelineStep(CXmlDocument& xml, const CCheckPointInfo& step,
                                      bool fromRedo) {
  // The inverse step goes to the opposite side: undoing writes a redo step, and redoing writes an
  // undo step.
  const bool toRedo = !fromRedo;
  const bool clearRedo = !fromRedo;
  const std::string& name = step.UndoName;
  const int kind = step.Kind;

  if (kind == CP_GUIDELINES_ADDED || kind == CP_GUIDELINES_REMOVED) {
    std::vector<CGuidelineUndoRecord> records;
    xml.ResetChildPosition();
    while (xml.FindChildElement("Guideline")) {
      // Reading a record moves the XML position into the element. It is saved here and put back
      // after the read, so that the search goes on with the next sibling.
      int parent, element, child;
      xml.GetPosition(parent, element, child);
      xml.EnterElement();
      CGuidelineUndoRecord r;
      r.ReadXml(xml);
      records.push_back(r);
      xml.SetPosition(parent, element, child);
    }
    const bool added = kind == CP_GUIDELINES_ADDED;
    // The same records serve both directions, since From describes the guideline either way; only
    // the kind is flipped.
    CreateCheckpoint(added ? CP_GUIDELINES_REMOVED : CP_GUIDELINES_ADDED, name, toRedo, records,
                     clearRedo);
    for (const CGuidelineUndoRecord& r : records) {
      if (r.From.IsNone()) continue;
      // Replayed with record off, as the checkpoint above already covers the step, and on the
      // recorded page instead of the current one.
      if (added)
        RemoveGuideline(r.From.Position, r.Horz != 0, r.From.Project != 0, false, r.PageIndex);
      else
        AddGuideline(r.From.Position, r.Horz != 0, r.From.Locked, r.From.Project != 0, false,
                     r.PageIndex);
    }
    return;
  }
  // Relies on the four single-guideline kinds lying between these two values in the enumeration.
  if (kind < CP_GUIDELINE_ADDED || kind > CP_GUIDELINE_EDITED) return;

  CGuidelineUndoRecord r;
  r.ReadXml(xml);
  const bool xAxis = r.Horz != 0;
  // Does nothing for an empty state, so callers can pass Existing without testing it.
  const auto addBack = [&](const CGuidelineState& s) {
    if (!s.IsNone()) AddGuideline(s.Position, xAxis, s.Locked, s.Project != 0, false, r.PageIndex);
  };

  switch (kind) {
    case CP_GUIDELINE_ADDED: {
      CGuidelineUndoRecord inverse;
      inverse.Horz = r.Horz;
      inverse.PageIndex = r.PageIndex;
      // If the add displaced a guideline, undoing it is a swap, so the inverse is again an add
      // with To and Existing exchanged. Without one, the inverse is a plain removal.
      if (!r.Existing.IsNone()) {
        inverse.To = r.Existing;
        inverse.Existing = r.To;
        CreateCheckpoint(CP_GUIDELINE_ADDED, name, toRedo, inverse, clearRedo);
      } else {
        inverse.From = r.To;
        CreateCheckpoint(CP_GUIDELINE_REMOVED, name, toRedo, inverse, clearRedo);
      }
      // The added guideline has to go first, because the displaced one returns to the same
      // position.
      if (!r.To.IsNone())
        RemoveGuideline(r.To.Position, xAxis, r.To.Project != 0, false, r.PageIndex);
      addBack(r.Existing);
      break;
    }
    case CP_GUIDELINE_REMOVED: {
      CGuidelineUndoRecord inverse;
      inverse.Horz = r.Horz;
      inverse.PageIndex = r.PageIndex;
      // A removal keeps its guideline in From, while an add expects it in To.
      inverse.To = r.From;
      inverse.Existing = r.Existing;
      CreateCheckpoint(CP_GUIDELINE_ADDED, name, toRedo, inverse, clearRedo);
      addBack(r.From);
      break;
    }
    case CP_GUIDELINE_MOVED:
    case CP_GUIDELINE_EDITED: {
      const bool edit = kind == CP_GUIDELINE_EDITED;
      CGuidelineState remembered;
      // A guideline now at the place to return to is taken out and remembered for the inverse
      // step. An edit that kept its position skips this, as the search could find the edited
      // guideline itself.
      if (!r.From.IsNone() && !r.To.IsNone() && (!edit || r.From.Position != r.To.Position))
        FindExistingGuideline(r.From.Position, xAxis, r.PageIndex, remembered);
      // Copied whole to keep the axis, page and MoveObjects; then the two ends are swapped.
      CGuidelineUndoRecord inverse = r;
      inverse.From = r.To;
      inverse.To = r.From;
      inverse.Existing = remembered;
      CreateCheckpoint(kind, name, toRedo, inverse, edit ? clearRedo : false);
      if (!r.From.IsNone() && !r.To.IsNone()) {
        if (edit)
          EditGuideline(r.To.Position, r.From.Position, r.To.Locked, r.From.Locked,
                        r.To.Project != 0, r.From.Project != 0, xAxis, false, r.PageIndex);
        else
          MoveGuideline(r.To.Position, r.From.Position, xAxis, r.To.Project != 0,
                        r.MoveObjects != 0, false, r.PageIndex);
      }
      // Done last, once the target position is free. If 30 was moved to 50 over another guideline,
      // undo moves 50 back to 30 and then restores the other at 50. Redo finds that one at 50,
      // remembers it again and moves 30 to 50.
      addBack(r.Existing);
      break;
    }
    default:
      break;
  }
}
