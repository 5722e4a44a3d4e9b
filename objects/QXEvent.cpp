/*
 * Moves events between memory, XML and archives. XmlWriteEvents and XmlReadEvents open the
 * "Events" element and hand each "Event" inside it to a CQXEvent, which reads or writes its own
 * fields. Every element entered is left again before returning, so the document stands at the
 * level where the caller had it and the next event can be found.
 */
#include "objects/QXEvent.h"

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/XmlHelpers.h"

KW_IMPLEMENT_SERIAL(CQXEvent, 1)

CQXEvent::CQXEvent(std::string name, std::string args, std::string script)
    : Args(std::move(args)), Name(std::move(name)), Script(std::move(script)) {}

bool CQXEvent::WriteXml(CXmlDocument& doc) const {
  if (!kwobjects::AddAndEnter(doc, "Event")) return false;
  XmlWriteString(doc, "Name", Name);
  XmlWriteString(doc, "Args", Args);
  XmlWriteString(doc, "Script", Script);
  kwobjects::AddAndEnter(doc, "TreeStates");
  for (uint32_t state : TreeStates) XmlWriteDword(doc, "TreeState", state);
  doc.LeaveElement();
  doc.LeaveElement();
  return true;
}

bool CQXEvent::ReadXml(CXmlDocument& doc) {
  bool entered = false;
  if (doc.GetCurrentTag() == "Event") {
    if (!doc.EnterElement()) return false;
    entered = true;
  } else if (kwobjects::CurrentElementTag(doc) != "Event") {
    // Neither the current child nor the current element is an "Event", so nothing has been entered
    // and nothing needs undoing.
    return false;
  }
  // Undoes just the entering done by this call. A caller that had already entered "Event" stays
  // inside it and leaves it itself.
  auto fail = [&] {
    if (entered) doc.LeaveElement();
    return false;
  };
  if (!XmlReadString(doc, "Name", Name)) return fail();
  // The result is ignored because an event without arguments is valid.
  XmlReadString(doc, "Args", Args);
  if (!XmlReadString(doc, "Script", Script)) return fail();
  if (kwobjects::EnterChildFromStart(doc, "TreeStates")) {
    // The reset happens only when "TreeStates" exists; without it the earlier values stay.
    TreeStates = {0, 0, 0};
    size_t i = 0;
    while (doc.FindChildElement("TreeState")) {
      // Elements beyond the third are passed over and absent ones stay 0: two elements with 5 and
      // 7 give {5, 7, 0}.
      if (i < TreeStates.size()) TreeStates[i++] = XmlParseUInt32(doc.GetData());
    }
    doc.LeaveElement();
  }
  if (entered) doc.LeaveElement();
  return true;
}

void CQXEvent::Serialize(platform::Archive& ar) {
  kwobjects::TransferVersion(ar);
  kwobjects::Transfer(ar, Args);
  kwobjects::Transfer(ar, Name);
  kwobjects::Transfer(ar, Script);
}

int XmlWriteEvents(CXmlDocument& doc, const CEventList* list) {
  if (!list) return 0;
  if (!kwobjects::AddAndEnter(doc, "Events")) return 0;
  int result = 1;
  for (const auto& event : *list) {
    if (!event->WriteXml(doc)) {
      // Stops at the first failure but still leaves "Events" below, so the caller's position is
      // kept; events already written remain.
      result = 0;
      break;
    }
  }
  doc.LeaveElement();
  return result;
}

int XmlReadEvents(CXmlDocument& doc, CEventList* list) {
  if (!list) return 0;
  list->clear();
  if (!kwobjects::EnterChildFromStart(doc, "Events")) return 1;
  int result = 1;
  while (doc.FindChildElement("Event")) {
    auto event = std::make_unique<CQXEvent>();
    if (!event->ReadXml(doc)) result = 0;
    list->push_back(std::move(event));
  }
  doc.LeaveElement();
  return result;
}
