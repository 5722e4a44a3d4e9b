// The undo history: steps hold the state a command is about to change as XML text; undo and
// redo record the present state as the opposite step and put the saved one back.
#include <algorithm>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "document/ModelXml.h"
#include "foundation/XmlDocument.h"
#include "objects/KivraBaseObject.h"
#include "objects/QXEvent.h"

namespace {

// CreateCheckpoint writes this root and EnterRoot looks for it, so both must use the same name or
// no step can be opened again.
constexpr const char* kRoot = "KWS_Checkpoint";

// A state that is none leaves no element behind. ReadState takes the missing element as a default
// state, so the two functions must agree on this.
void WriteState(CXmlDocument& doc, const char* name, const CGuidelineState& state) {
  if (state.IsNone() || !kwdoc::AddAndEnter(doc, name)) return;
  XmlWriteLong(doc, "pt", state.Position);
  XmlWriteDword(doc, "Locked", state.Locked);
  XmlWriteDword(doc, "Project", state.Project);
  doc.LeaveElement();
}

void ReadState(CXmlDocument& doc, const char* name, CGuidelineState& state) {
  // Reset first, so values from an earlier use of the record do not survive when the element is
  // absent.
  state = CGuidelineState();
  if (!kwdoc::EnterFromStart(doc, name)) return;
  XmlReadLong(doc, "pt", state.Position);
  XmlReadDword(doc, "Locked", state.Locked);
  XmlReadDword(doc, "Project", state.Project);
  doc.LeaveElement();
}

// Positions the document inside the root of a loaded step.
bool EnterRoot(CXmlDocument& xml) { return xml.FindElement(std::string("/") + kRoot); }

// Returns the numbers in the order they were stored. The child position is reset because earlier
// reads may have moved it past the first match.
std::vector<int32_t> ReadIndices(CXmlDocument& xml, const char* element) {
  std::vector<int32_t> indices;
  xml.ResetChildPosition();
  while (xml.FindChildElement(element)) indices.push_back(int32_t(XmlParseUInt32(xml.GetData())));
  return indices;
}

// A null event still contributes an empty string, which keeps script positions equal to event
// positions for PutScripts.
std::vector<std::string> ScriptsOf(const CEventList& events) {
  std::vector<std::string> scripts;
  for (const auto& event : events) scripts.push_back(event ? event->Script : std::string());
  return scripts;
}

// Puts scripts back only where the events are still the ones they were taken from.
void PutScripts(CEventList& events, const std::vector<std::string>& scripts) {
  if (events.size() != scripts.size()) return;
  for (std::size_t i = 0; i < events.size(); ++i)
    if (events[i]) events[i]->Script = scripts[i];
}

// What a rename on the page at index may rewrite outside it: the other scripts and, for a page
// rename, the other pages' names of the pages they inherit from.
void WriteOtherScripts(const CDesignDoc& doc, int index, CXmlDocument& xml) {
  kwdoc::AddAndEnter(xml, "Scripts");
  std::vector<std::string> scripts = ScriptsOf(doc.m_projectInfo.Events);
  XmlWriteStringList(xml, &scripts, "Project", "Script");
  for (int i = 0; i < doc.GetPageCount(); ++i) {
    const CKivraMenuPage* page = doc.GetPage(i);
    // The page at index is left out because its step already stores it whole.
    if (i == index || !page) continue;
    kwdoc::AddAndEnter(xml, "OtherPage");
    XmlWriteLong(xml, "PageIndex", i);
    XmlWriteString(xml, "InheritObs", page->InheritObs);
    XmlWriteString(xml, "InheritBG", page->InheritBG);
    scripts = ScriptsOf(page->Events);
    XmlWriteStringList(xml, &scripts, "Events", "Script");
    for (const auto& object : page->Objects) {
      kwdoc::AddAndEnter(xml, "Object");
      // The name is stored with each object so that reading back can check that the object at the
      // same position is still the same one.
      XmlWriteString(xml, "Name", object->Name);
      scripts = ScriptsOf(object->Events);
      XmlWriteStringList(xml, &scripts, "Events", "Script");
      xml.LeaveElement();
    }
    xml.LeaveElement();
  }
  xml.LeaveElement();
}

// Each part is applied only if its page, object and event list can still be matched; whatever does
// not match keeps its present scripts.
void ReadOtherScripts(CDesignDoc& doc, CXmlDocument& xml) {
  if (!kwdoc::EnterFromStart(xml, "Scripts")) return;
  std::vector<std::string> scripts;
  if (XmlReadStringList(xml, &scripts, "Project", "Script"))
    PutScripts(doc.m_projectInfo.Events, scripts);
  xml.ResetChildPosition();
  while (xml.FindChildElement("OtherPage")) {
    xml.EnterElement();
    // Stays -1 if the number is missing, which leads to no page and so to the entry being skipped.
    int32_t index = -1;
    XmlReadLong(xml, "PageIndex", index);
    CKivraMenuPage* page = index >= 0 ? doc.GetPage(index) : nullptr;
    if (page) {
      XmlReadString(xml, "InheritObs", page->InheritObs);
      XmlReadString(xml, "InheritBG", page->InheritBG);
    }
    if (page && XmlReadStringList(xml, &scripts, "Events", "Script")) PutScripts(page->Events, scripts);
    xml.ResetChildPosition();
    // The counter advances with each stored object, matched or not, so it stays in step with the
    // page's object list. Without a page the loop does not run at all.
    for (std::size_t i = 0; page && xml.FindChildElement("Object"); ++i) {
      xml.EnterElement();
      std::string name;
      XmlReadString(xml, "Name", name);
      // Position and name must both agree. If objects were reordered since, their scripts are left
      // alone rather than given to the wrong one.
      if (i < page->Objects.size() && page->Objects[i]->Name == name &&
          XmlReadStringList(xml, &scripts, "Events", "Script"))
        PutScripts(page->Objects[i]->Events, scripts);
      xml.LeaveElement();
    }
    // Leaves the entry whether or not its page was found, so that the outer search continues among
    // the OtherPage elements.
    xml.LeaveElement();
  }
  xml.LeaveElement();
}

// Calls visit(page, object, events) for the project's events (page and object -1), each page's
// (object -1) and each object's, in model order.
template <class Visit>
void ForEachEventList(CDesignDoc& doc, Visit visit) {
  visit(-1, -1, doc.m_projectInfo.Events);
  for (int p = 0; p < doc.GetPageCount(); ++p) {
    CKivraMenuPage* page = doc.GetPage(p);
    if (!page) continue;
    visit(p, -1, page->Events);
    for (size_t o = 0; o < page->Objects.size(); ++o)
      if (page->Objects[o]) visit(p, int(o), page->Objects[o]->Events);
  }
}

// Stores each event as its own entry, addressed by page index, object index and event name. An
// event of the second object on the first page gets 0 and 1, while a project event gets -1 and -1.
void WriteScriptsState(CDesignDoc& doc, CXmlDocument& xml) {
  XmlWriteString(xml, "Globals", doc.m_projectInfo.Globals.Script);
  ForEachEventList(doc, [&xml](int page, int object, CEventList& events) {
    for (const auto& e : events) {
      if (!e || !kwdoc::AddAndEnter(xml, "EventScript")) continue;
      XmlWriteLong(xml, "PageIndex", page);
      XmlWriteLong(xml, "ObjectIndex", object);
      XmlWriteString(xml, "Name", e->Name);
      XmlWriteString(xml, "Script", e->Script);
      xml.LeaveElement();
    }
  });
}

// Puts the scripts back into the events that are still where they were; others stay.
void RestoreScriptsState(CDesignDoc& doc, CXmlDocument& xml) {
  XmlReadString(xml, "Globals", doc.m_projectInfo.Globals.Script);
  xml.ResetChildPosition();
  while (xml.FindChildElement("EventScript")) {
    int parent, element, child;
    // Reading the entry moves the document's position. It is restored before the completeness
    // test, so a skipped entry cannot disturb the search for the next one.
    xml.GetPosition(parent, element, child);
    xml.EnterElement();
    int32_t page = -1, object = -1;
    std::string name, script;
    const bool complete = XmlReadLong(xml, "PageIndex", page) &&
                          XmlReadLong(xml, "ObjectIndex", object) &&
                          XmlReadString(xml, "Name", name) && XmlReadString(xml, "Script", script);
    xml.SetPosition(parent, element, child);
    if (!complete) continue;
    CEventList* events = nullptr;
    // Undoes the numbering of ForEachEventList: a negative page means the project, and a negative
    // object means the page's own events.
    if (page < 0) {
      events = &doc.m_projectInfo.Events;
    } else if (CKivraMenuPage* p = doc.GetPage(page)) {
      if (object < 0)
        events = &p->Events;
      else if (size_t(object) < p->Objects.size() && p->Objects[size_t(object)])
        events = &p->Objects[size_t(object)]->Events;
    }
    if (!events) continue;
    for (auto& e : *events)
      if (e && e->Name == name) {
        e->Script = script;
        break;
      }
  }
}

}  // namespace

void CGuidelineUndoRecord::WriteXml(CXmlDocument& doc) const {
  WriteState(doc, "From", From);
  WriteState(doc, "To", To);
  WriteState(doc, "Existing", Existing);
  XmlWriteDword(doc, "Horz", Horz);
  XmlWriteDword(doc, "MoveObjects", MoveObjects);
  XmlWriteLong(doc, "PageIndex", PageIndex);
}

void CGuidelineUndoRecord::ReadXml(CXmlDocument& doc) {
  ReadState(doc, "From", From);
  ReadState(doc, "To", To);
  ReadState(doc, "Existing", Existing);
  XmlReadDword(doc, "Horz", Horz);
  XmlReadDword(doc, "MoveObjects", MoveObjects);
  XmlReadLong(doc, "PageIndex", PageIndex);
}

// Writes what the given kind of step needs and returns false if the data is of the wrong type or a
// page is missing. CreateCheckpoint then adds no step.
bool CDesignDoc::CheckpointState(int kind, const CheckpointData& data, CXmlDocument& xml) {
  // std::get_if gives null for each type the variant does not hold, so at most one of these
  // pointers is set and each case tests the one it needs.
  const auto* index = std::get_if<int>(&data);
  const auto* indices = std::get_if<std::vector<int32_t>>(&data);
  const auto* move = std::get_if<std::pair<int32_t, int32_t>>(&data);
  const auto* record = std::get_if<CGuidelineUndoRecord>(&data);
  const auto* records = std::get_if<std::vector<CGuidelineUndoRecord>>(&data);
  switch (kind) {
    case CP_PAGE:
    case CP_OBJECT_RENAMED: {
      const CKivraMenuPage* page = index && *index >= 0 ? GetPage(*index) : nullptr;
      if (!page) return false;
      XmlWriteInt(xml, "PageIndex", *index);
      // The page is written with true here and read with true in RestoreCheckpoint, while removed
      // pages use false on both sides. Keep each pair matched.
      if (!page->WriteXml(xml, true)) return false;
      if (kind == CP_OBJECT_RENAMED) WriteOtherScripts(*this, *index, xml);
      return true;
    }
    case CP_PAGES_ADDED:
      if (!indices) return false;
      // Slot numbers are enough, because undoing an addition only has to delete. The pages'
      // content goes into the opposite step at that moment.
      for (int32_t i : *indices) XmlWriteLong(xml, "PageIndex", i);
      return true;
    case CP_PAGES_REMOVED:
      if (!indices) return false;
      // Saves the pages themselves, so the step must be taken before they are deleted. Entries
      // follow the order of the list, which KeepLastRemovedPages relies on.
      for (int32_t i : *indices) {
        const CKivraMenuPage* page = i >= 0 ? GetPage(i) : nullptr;
        if (!page) break;
        kwdoc::AddAndEnter(xml, "DeletePageInfo");
        XmlWriteLong(xml, "PageIndex", i);
        if (!page->WriteXml(xml, false)) return false;
        xml.LeaveElement();
      }
      return true;
    case CP_PAGE_RENAMED: {
      const CKivraMenuPage* page = index && *index >= 0 ? GetPage(*index) : nullptr;
      if (!page) return false;
      XmlWriteInt(xml, "PageIndex", *index);
      // This is the name the page has now, so the step must be taken before the rename.
      XmlWriteString(xml, "PageName", page->Name);
      return true;
    }
    case CP_PAGE_MOVED:
      if (!move) return false;
      // Both numbers are in the form MovePage takes: a slot and a target gap, with -1 for the end.
      // The slot where the page landed would be misread on undo.
      XmlWriteLong(xml, "FromIndex", move->first);
      XmlWriteLong(xml, "ToIndex", move->second);
      return true;
    case CP_PROJECT_SETTINGS:
      return m_projectInfo.WriteXml(xml);
    case CP_DEPENDENCIES:
      return m_missingTech.WriteXml(xml, &m_requiredTechs);
    case CP_SCRIPTS:
      WriteScriptsState(*this, xml);
      return true;
    case CP_GUIDELINE_ADDED:
    case CP_GUIDELINE_MOVED:
    case CP_GUIDELINE_REMOVED:
    case CP_GUIDELINE_EDITED:
      if (!record) return false;
      record->WriteXml(xml);
      return true;
    case CP_GUIDELINES_ADDED:
    case CP_GUIDELINES_REMOVED:
      if (!records) return false;
      for (const CGuidelineUndoRecord& r : *records) {
        kwdoc::AddAndEnter(xml, "Guideline");
        r.WriteXml(xml);
        xml.LeaveElement();
      }
      return true;
    default:
      return false;
  }
}

// Records the present state, so for most kinds it must be called before the change. The newest
// step sits at the front of its list.
void CDesignDoc::CreateCheckpoint(int kind, const std::string& undoName, bool toRedo,
                                  const CheckpointData& data, bool clearRedo) {
  // A limit of zero or less turns the history off, and steps kept from before are dropped as well.
  if (m_nUndoLevels <= 0) {
    m_undoList.clear();
    m_redoList.clear();
    return;
  }
  CXmlDocument xml;
  xml.AddElement(kRoot);
  // Returns before either list is touched, so a state that cannot be written costs no older steps
  // and keeps the redo list.
  if (!CheckpointState(kind, data, xml)) return;
  auto step = std::make_unique<CCheckPointInfo>(kind, undoName);
  step->State = xml.DocText();
  auto& list = toRedo ? m_redoList : m_undoList;
  while (!list.empty() && static_cast<int>(list.size()) >= m_nUndoLevels) list.pop_back();
  // Room was made by dropping the oldest steps from the back. With a limit of 3 and 3 steps
  // present, one goes and the list is at 3 again.
  list.push_front(std::move(step));
  // A new command makes the redo steps meaningless, since they follow from a state that no longer
  // comes about. While redoing, clearRedo is false, so the remaining redo steps survive.
  if (!toRedo && clearRedo) m_redoList.clear();
}

// Used after a cancelled deletion. Entries are dropped from the front because deletion worked from
// the back: with 3 entries and 2 to keep, only the first is removed. If the step cannot be opened,
// its text stays unchanged.
void CDesignDoc::KeepLastRemovedPages(CCheckPointInfo& step, int kept) {
  CXmlDocument xml;
  if (step.Kind != CP_PAGES_REMOVED || !xml.SetDocText(step.State) || !EnterRoot(xml)) return;
  int count = 0;
  xml.ResetChildPosition();
  while (xml.FindChildElement("DeletePageInfo")) ++count;
  xml.ResetChildPosition();
  for (int i = 0; i < count - kept && xml.FindChildElement("DeletePageInfo"); ++i)
    xml.RemoveChildElement();
  step.State = xml.DocText();
}

// Finds the step by its address, not its content, so an equal step elsewhere in the list is not
// mistaken for it.
bool CDesignDoc::DiscardUndoStep(const CCheckPointInfo* step) {
  for (auto it = m_undoList.begin(); it != m_undoList.end(); ++it) {
    if (it->get() != step) continue;
    m_undoList.erase(it);
    return true;
  }
  return false;
}

// The plugin actions and the window mask are loaded again after the step, as the restored state
// may differ in both. This also happens when there was nothing to undo.
void CDesignDoc::Undo() {
  RestoreCheckpoint(false);
  ReloadPluginActions();
  LoadWindowMask();
}

void CDesignDoc::Redo() {
  RestoreCheckpoint(true);
  ReloadPluginActions();
  LoadWindowMask();
}

// A negative limit keeps no steps, the same as zero. The oldest steps are at the back of each list
// and go first.
void CDesignDoc::SetUndoLevels(int levels) {
  if (levels == m_nUndoLevels) return;
  // Each list keeps its newest steps up to the new limit, which bounds the memory they use.
  const size_t keep = static_cast<size_t>(std::max(levels, 0));
  while (m_undoList.size() > keep) m_undoList.pop_back();
  while (m_redoList.size() > keep) m_redoList.pop_back();
  m_nUndoLevels = levels;
}

// Takes the newest step from one list, records the present state as the opposite step in the
// other, then puts the saved state back. That order matters: after the change, the state to record
// would be gone.
void CDesignDoc::RestoreCheckpoint(bool fromRedo) {
  if (m_nUndoLevels <= 0) {
    m_undoList.clear();
    m_redoList.clear();
    return;
  }
  auto& list = fromRedo ? m_redoList : m_undoList;
  if (list.empty()) return;
  // The step is moved out of the list and owned here, so its name and text stay valid while
  // CreateCheckpoint changes the lists.
  const std::unique_ptr<CCheckPointInfo> step = std::move(list.front());
  list.pop_front();
  CXmlDocument xml;
  if (!xml.SetDocText(step->State) || !EnterRoot(xml)) return;

  // An undo records into the redo list. A redo records into the undo list and passes false for
  // clearRedo, since clearing would throw away the redo steps still waiting.
  const bool toRedo = !fromRedo;
  const bool clearRedo = !fromRedo;
  const std::string& name = step->UndoName;
  const auto refreshPanes = [this] {
    if (!Frame().HasMainFrame()) return;
    Frame().UpdateProjectExplorer(0);
    Frame().RefreshPageSelector();
  };

  switch (step->Kind) {
    case CP_PAGE:
    case CP_OBJECT_RENAMED: {
      int32_t index = -1;
      if (!XmlReadLong(xml, "PageIndex", index) || index < 0 || !GetPage(index)) return;
      // The opposite step takes the same scripts as they are now, so a redo puts the rename's
      // rewrites back too.
      CreateCheckpoint(step->Kind, name, toRedo, int(index), clearRedo);
      auto page = std::make_unique<CKivraMenuPage>();
      xml.ResetChildPosition();
      if (!xml.FindChildElement("Page")) return;
      page->ReadXml(xml, true);
      // The trees' item states of objects are no part of the stored page: the objects made
      // anew take them over from the ones of the same name.
      for (auto& object : page->Objects)
        if (const CKivraBaseObject* old = GetPage(index)->FindObjectByName(object->Name))
          object->TreeStates = old->TreeStates;
      // The old page must still be in its slot here and for the copying of tree states above,
      // because the next assignment destroys it.
      if (index == m_nCurrentPage) ReleasePageResources(GetPage(index));
      m_pages[size_t(index)] = std::move(page);
      if (step->Kind == CP_OBJECT_RENAMED) ReadOtherScripts(*this, xml);
      refreshPanes();
      SetCurrentPage(index, true);
      RefreshPageTabs();
      SetModifiedFlag();
      break;
    }
    case CP_PAGES_ADDED: {
      const std::vector<int32_t> listed = ReadIndices(xml, "PageIndex");
      std::vector<int32_t> present;
      // Only slots that still hold a page go into the opposite step and the deletion.
      for (int32_t i : listed)
        if (i >= 0 && GetPage(i)) present.push_back(i);
      CreateCheckpoint(CP_PAGES_REMOVED, name, toRedo, present, clearRedo);
      std::vector<int> sorted(present.begin(), present.end());
      // DeletePages works from the end of the array and needs ascending indices, which the stored
      // list does not guarantee.
      std::sort(sorted.begin(), sorted.end());
      DeletePages(sorted.data(), static_cast<int>(sorted.size()), true);
      refreshPanes();
      RefreshPageTabs();
      SetModifiedFlag();
      if (!listed.empty()) {
        // Selects the page before the first added one. If slots 3 and 4 of five pages are deleted,
        // page 2 is chosen. If the first added page was in slot 0, the choice made by DeletePages
        // stands.
        const int before = listed.front() - 1;
        if (before >= 0) SetCurrentPage(std::min(before, GetPageCount() - 1), true);
      }
      break;
    }
    case CP_PAGES_REMOVED: {
      // All pages are read before the table changes. One that cannot be read is kept as null and
      // passed over when inserting.
      std::vector<std::pair<int32_t, std::unique_ptr<CKivraMenuPage>>> removed;
      xml.ResetChildPosition();
      while (xml.FindChildElement("DeletePageInfo")) {
        int parent, element, child;
        xml.GetPosition(parent, element, child);
        xml.EnterElement();
        int32_t index = -1;
        XmlReadLong(xml, "PageIndex", index);
        auto page = std::make_unique<CKivraMenuPage>();
        xml.ResetChildPosition();
        if (!xml.FindChildElement("Page") || !page->ReadXml(xml, false)) page.reset();
        removed.emplace_back(index, std::move(page));
        xml.SetPosition(parent, element, child);
      }
      std::vector<int32_t> indices;
      for (const auto& entry : removed) indices.push_back(entry.first);
      CreateCheckpoint(CP_PAGES_ADDED, name, toRedo, indices, clearRedo);
      int last = -1;
      for (auto& [index, page] : removed) {
        // Counted again for each page, because each insertion makes the table longer.
        const int count = GetPageCount();
        // The table is never written past its last slot.
        if (!page || index < 0 || count >= kMaxPages) continue;
        // Limiting the slot to the count avoids a gap. Pages go back in stored order, which suits
        // ascending indices: with B and D removed from A to E, B goes into slot 1 of A, C, E, and
        // then D into slot 3 of A, B, C, E.
        const int slot = std::min<int>(index, count);
        for (int i = count; i > slot; --i) m_pages[size_t(i)] = std::move(m_pages[size_t(i - 1)]);
        m_pages[size_t(slot)] = std::move(page);
        last = slot;
      }
      refreshPanes();
      if (last >= 0) SetCurrentPage(last, true);
      RefreshPageTabs();
      SetModifiedFlag();
      break;
    }
    case CP_PAGE_RENAMED: {
      int32_t index = -1;
      std::string saved;
      XmlReadLong(xml, "PageIndex", index);
      XmlReadString(xml, "PageName", saved);
      if (index >= 0 && GetPage(index)) {
        // Stores the present name before it is replaced, because RenamePage records nothing
        // itself.
        CreateCheckpoint(CP_PAGE_RENAMED, name, toRedo, int(index), clearRedo);
        RenamePage(index, saved, true);
      }
      RefreshPageTabs();
      if (Frame().HasMainFrame()) {
        Frame().UpdateProjectExplorer(1);
        Frame().RefreshPageSelector();
      }
      SetModifiedFlag();
      break;
    }
    case CP_PAGE_MOVED: {
      int32_t from = 0, to = 0;
      if (!XmlReadLong(xml, "FromIndex", from) || !XmlReadLong(xml, "ToIndex", to)) return;
      const int count = GetPageCount();
      std::pair<int32_t, int32_t> back;
      // Works out the move that reverses the stored one. From 1 to gap 3 the page landed in slot
      // 2, so it goes from 2 to gap 1. From 3 to gap 1 it landed in slot 1, and gap 4 takes it
      // back to slot 3. The result is again a pair for MovePage, so reversing it once more gives
      // the first move.
      if (to == -1) back = {count - 1, from};
      else if (from < to) back = {to - 1, from};
      else back = {to, from + 1};
      CreateCheckpoint(CP_PAGE_MOVED, name, toRedo, back, clearRedo);
      MovePage(back.first, back.second, true);
      RefreshPageTabs();
      SetModifiedFlag();
      break;
    }
    case CP_PROJECT_SETTINGS: {
      CreateCheckpoint(CP_PROJECT_SETTINGS, name, toRedo, {}, clearRedo);
      // Defaults come first, so a setting missing from the stored text does not keep its present
      // value.
      m_projectInfo.SetDefaults();
      xml.ResetChildPosition();
      if (xml.FindChildElement("ProjectInfo")) m_projectInfo.ReadXml(xml);
      Frame().InvalidateMainWindow(true);
      if (Frame().HasMainFrame()) SetCurrentPage(m_nCurrentPage, false);
      break;
    }
    case CP_SCRIPTS: {
      // Takes all scripts as they are now, so the opposite step can bring back the edits that are
      // about to be replaced.
      CreateCheckpoint(CP_SCRIPTS, name, toRedo, {}, clearRedo);
      RestoreScriptsState(*this, xml);
      refreshPanes();
      SetModifiedFlag();
      break;
    }
    case CP_DEPENDENCIES: {
      CreateCheckpoint(CP_DEPENDENCIES, name, toRedo, {}, clearRedo);
      // As with the project settings, the texts are reset before reading so that present ones do
      // not show through.
      m_missingTech.SetDefaultTexts();
      xml.ResetChildPosition();
      m_missingTech.ReadXml(xml, &m_requiredTechs);
      break;
    }
    default:
      // The guideline kinds end up here. No opposite step is recorded at this point; the direction
      // is passed on with the step.
      RestoreGuidelineStep(xml, *step, fromRedo);
      break;
  }
}
