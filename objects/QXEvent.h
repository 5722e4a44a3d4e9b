#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/RuntimeClass.h"

class CXmlDocument;

// One event of a design object, a page or the project: its name, the Lua argument list the
// runtime engine passes, and the script it runs.
class CQXEvent : public platform::Object {
  KW_DECLARE_SERIAL(CQXEvent)

 public:
  CQXEvent() = default;
  CQXEvent(std::string name, std::string args, std::string script = {});
  CQXEvent(const CQXEvent&) = delete;
  CQXEvent& operator=(const CQXEvent&) = delete;

  // Adds an "Event" element under the current element; "Event" is the current child afterwards.
  [[nodiscard]] bool WriteXml(CXmlDocument& doc) const;
  // Reads "Event" as the current child (entered and left again) or as the current element.
  // False without "Name" or "Script"; what was read until then stays.
  bool ReadXml(CXmlDocument& doc);
  // Args, Name and Script (in this order, unlike the XML); TreeStates are not stored.
  void Serialize(platform::Archive& ar) override;

  std::string Args;
  std::string Name;
  std::string Script;
  // Kept for the script editing pages' tree views; only stored here.
  std::array<uint32_t, 3> TreeStates{0, 0, 0};
};

// An event list owns its events.
using CEventList = std::vector<std::unique_ptr<CQXEvent>>;

// An event list as the typed value "Events" (an element holding one "Event" per event).
// Both return 0 when no list is given; reading empties the list first, gives 1 and an empty
// list without "Events", and 0 when any event failed (failed events are kept as read).
int XmlWriteEvents(CXmlDocument& doc, const CEventList* list);
int XmlReadEvents(CXmlDocument& doc, CEventList* list);
