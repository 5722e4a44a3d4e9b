/*
 * Moves the common part of a design object to and from a binary record and XML, and keeps its
 * events in the set and order its kind defines. Both loaders fill the event list from the stored
 * data and then call the virtual RebuildEvents, for which the RebuildEventsWith overloads do the
 * work of dropping, adding and sorting. The binary path afterwards removes events that were merely
 * added, while the XML path keeps them. Fields are read in the order they are written, so a new
 * one needs the same place on both sides.
 */
#include "objects/KivraBaseObject.h"

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/EventList.h"
#include "objects/XmlHelpers.h"

KW_IMPLEMENT_SERIAL(CKivraBaseObject, 1)

CKivraBaseObject::CKivraBaseObject() = default;

CKivraBaseObject::~CKivraBaseObject() = default;

void CKivraBaseObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  // The ratios, the quick actions and the second rectangle are not part of this record and keep
  // their values on loading.
  TransferVersion(ar);
  Transfer(ar, Type);
  Transfer(ar, Name);
  Transfer(ar, Left);
  Transfer(ar, Top);
  Transfer(ar, Right);
  Transfer(ar, Bottom);
  Transfer(ar, ToolTip);
  Transfer(ar, Cursor);
  Transfer(ar, VisibleAtDesignTime);
  Transfer(ar, VisibleAtRunTime);
  Transfer(ar, Locked);
  Transfer(ar, Enabled);
  Transfer(ar, Group);
  Transfer(ar, MaintainAspectRatio);
  Transfer(ar, Pin);
  Transfer(ar, TabIndex);
  if (ar.IsStoring()) {
    ar.WriteObjectList(Events);
    return;
  }
  // The record's events replace the defaults the constructor made (appending them gave an
  // object two events of each name) and take the kind's order, as after reading XML; no
  // default is added to what the record holds.
  Events.clear();
  ar.ReadObjectList(Events);
  // The names are copied because RebuildEvents may delete events, which would leave views into
  // their names dangling. If the record holds "On Click" alone and the kind defines a second
  // event, the rebuild adds that one and the pruning to the names read deletes it again.
  std::vector<std::string> read;
  for (const auto& event : Events) read.push_back(event->Name);
  RebuildEvents();
  const std::vector<std::string_view> names(read.begin(), read.end());
  if (names.empty())
    Events.clear();
  else
    PruneEventList(&Events, names);
}

int CKivraBaseObject::ApplyQuickAction() {
  // Without a click event or a first quick action nothing changes. The line break between the
  // scripts keeps a closing Lua comment in the first from swallowing the start of the second.
  CQXEvent* click = FindEvent("On Click");
  if (click && !QuickActions.empty() && QuickActions.front())
    click->Script = QuickActions.front()->GetScript() + "\r\n" + click->Script;
  return 1;
}

bool CKivraBaseObject::WriteXml(CXmlDocument& doc) {
  if (!kwobjects::AddAndEnter(doc, "Object")) return false;
  XmlWriteInt(doc, "Type", Type);
  XmlWriteString(doc, "Name", Name);
  XmlWriteUInt(doc, "VisibleAtDesignTime", static_cast<uint32_t>(VisibleAtDesignTime));
  XmlWriteUInt(doc, "VisibleAtRunTime", static_cast<uint32_t>(VisibleAtRunTime));
  XmlWriteUInt(doc, "Locked", static_cast<uint32_t>(Locked));
  XmlWriteUInt(doc, "Enabled", static_cast<uint32_t>(Enabled));
  XmlWriteString(doc, "ToolTip", ToolTip);
  XmlWriteInt(doc, "Cursor", Cursor);
  XmlWriteUInt(doc, "Group", Group);
  XmlWriteUInt(doc, "MaintainAspectRatio", static_cast<uint32_t>(MaintainAspectRatio));
  XmlWriteUInt(doc, "Pin", static_cast<uint32_t>(Pin));
  XmlWriteInt(doc, "TabIndex", TabIndex);
  kwobjects::AddAndEnter(doc, "Coordinates");
  XmlWriteInt(doc, "Top", Top);
  XmlWriteInt(doc, "Bottom", Bottom);
  XmlWriteInt(doc, "Left", Left);
  XmlWriteInt(doc, "Right", Right);
  doc.LeaveElement();
  kwobjects::AddAndEnter(doc, "Ratios");
  XmlWriteFloat(doc, "WidthRatio", WidthRatio);
  XmlWriteFloat(doc, "HeightRatio", HeightRatio);
  doc.LeaveElement();
  // The result is held back so that a failure among the events does not keep the quick actions
  // from being written.
  const bool events = WriteEventList(&Events, doc);
  return WriteActionList(&QuickActions, doc) && events;
}

bool CKivraBaseObject::ReadXml(CXmlDocument& doc) {
  if (doc.GetCurrentTag() == "Object") {
    if (!doc.EnterElement()) return false;
  } else if (kwobjects::CurrentElementTag(doc) != "Object") {
    return false;
  }
  XmlReadInt(doc, "Type", Type);
  XmlReadString(doc, "Name", Name);
  XmlReadInt(doc, "VisibleAtDesignTime", VisibleAtDesignTime);
  XmlReadInt(doc, "VisibleAtRunTime", VisibleAtRunTime);
  XmlReadInt(doc, "Locked", Locked);
  XmlReadInt(doc, "Enabled", Enabled);
  XmlReadString(doc, "ToolTip", ToolTip);
  XmlReadInt(doc, "Cursor", Cursor);
  XmlReadUInt(doc, "Group", Group);
  XmlReadInt(doc, "MaintainAspectRatio", MaintainAspectRatio);
  XmlReadInt(doc, "Pin", Pin);
  // The rectangle and the ratios are sought after "TabIndex", where the writer puts them.
  XmlReadInt(doc, "TabIndex", TabIndex);
  // Without this element the rectangle keeps the values it had.
  if (kwobjects::EnterNextChild(doc, "Coordinates")) {
    XmlReadLong(doc, "Top", Top);
    XmlReadLong(doc, "Bottom", Bottom);
    XmlReadLong(doc, "Left", Left);
    XmlReadLong(doc, "Right", Right);
    doc.LeaveElement();
  }
  if (kwobjects::EnterNextChild(doc, "Ratios")) {
    XmlReadFloat(doc, "WidthRatio", WidthRatio);
    XmlReadFloat(doc, "HeightRatio", HeightRatio);
    doc.LeaveElement();
  }
  // The result is not used: an event that failed to read stays in the list, and the object still
  // counts as read.
  ReadEventList(&Events, doc);
  ReadActionList(&QuickActions, doc);
  RebuildEvents();
  return true;
}

// The pointer stays owned by Events and is dead once the event is pruned or the list is cleared or
// read anew.
CQXEvent* CKivraBaseObject::FindEvent(std::string_view name) const {
  for (const auto& event : Events) {
    if (EventNamesEqual(event->Name, name)) return event.get();
  }
  return nullptr;
}

std::string CKivraBaseObject::GetEventScript(std::string_view name) const {
  const CQXEvent* event = FindEvent(name);
  return event ? event->Script : std::string();
}

void CKivraBaseObject::RebuildEventsWith(std::span<const std::string_view> names,
                                         std::span<const SEventDef> events) {
  RebuildEventsWith(names, [&] { AddMissingEvents(events); });
}

// The other overloads end here, and the order of the steps matters. With the names A, B, C and the
// events C, X, A, pruning leaves C, A, addMissing appends B, and ordering gives A, B, C; ordering
// before adding would leave B last. Surviving events are moved, not remade, so their scripts stay.
void CKivraBaseObject::RebuildEventsWith(std::span<const std::string_view> names,
                                         const std::function<void()>& addMissing) {
  PruneEventList(&Events, names);
  addMissing();
  OrderEventList(&Events, names);
}

void CKivraBaseObject::RebuildEventsWith(std::span<const SEventDef> events,
                                         const std::function<void()>& addMissing) {
  std::vector<std::string_view> names;
  // These views point at the table's own text, which must stay alive until the call returns.
  for (const SEventDef& def : events) names.push_back(def.Name);
  RebuildEventsWith(names, addMissing);
}

void CKivraBaseObject::RebuildEventsWith(std::span<const SEventDef> events) {
  RebuildEventsWith(events, [&] { AddMissingEvents(events); });
}

void CKivraBaseObject::SetDefaultSize(int32_t width, int32_t height) {
  Left = 0;
  Top = 0;
  Right = width;
  Bottom = height;
}
