#pragma once
// Operations on event lists that objects, pages and the project information share.
#include <span>
#include <string_view>

#include "objects/QXEvent.h"

class CXmlDocument;

// An event a kind defines: its name and Lua argument list.
struct SEventDef {
  std::string_view Name;
  std::string_view Args;
};

// Names compare without regard to (ASCII) case within an event list.
bool EventNamesEqual(std::string_view a, std::string_view b);

// Deletes every event whose name is none of the names; no names deletes all. Null: nothing.
void PruneEventList(CEventList* list, std::span<const std::string_view> names);
// Puts the events into the order of the names: the leading events already in that order stay,
// the rest follow name by name (the first event of each name). Events that then match no name,
// or repeat a name, are deleted. Null: nothing.
void OrderEventList(CEventList* list, std::span<const std::string_view> names);
// Writes each event's "Event" element into the current element; false at the first failure.
[[nodiscard]] bool WriteEventList(const CEventList* list, CXmlDocument& doc);
// Replaces the list by the "Event" children of the current element in document order; an
// event that fails to read is kept as read. True when every event read.
bool ReadEventList(CEventList* list, CXmlDocument& doc);
