/*
 * Compares, filters, reorders and stores lists of owned events. Pruning and ordering work in place
 * by moving the owning pointers, so a surviving event keeps its address and its script. The lists
 * passed in must hold no null entries, since their events are used without a test.
 */
#include "objects/EventList.h"

#include <algorithm>

#include "foundation/XmlDocument.h"

namespace {
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

bool EventNamesEqual(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

void PruneEventList(CEventList* list, std::span<const std::string_view> names) {
  if (!list) return;
  std::erase_if(*list, [&](const std::unique_ptr<CQXEvent>& event) {
    return std::none_of(names.begin(), names.end(), [&](std::string_view name) {
      return EventNamesEqual(event->Name, name);
    });
  });
}

void OrderEventList(CEventList* list, std::span<const std::string_view> names) {
  if (!list) return;
  size_t kept = 0;
  while (kept < list->size() && kept < names.size() &&
         EventNamesEqual((*list)[kept]->Name, names[kept]))
    ++kept;
  // With the names A, B, C and the list A, C, B, the A stays, C and B move to rest, and B and then
  // C come back. An entry taken from rest leaves a null behind, hence the test of e. What remains,
  // such as a second A, is destroyed with rest.
  CEventList rest;
  for (size_t i = kept; i < list->size(); ++i) rest.push_back(std::move((*list)[i]));
  list->resize(kept);
  for (size_t n = kept; n < names.size(); ++n) {
    auto it = std::find_if(rest.begin(), rest.end(), [&](const std::unique_ptr<CQXEvent>& e) {
      return e && EventNamesEqual(e->Name, names[n]);
    });
    if (it != rest.end()) list->push_back(std::move(*it));
  }
}

bool WriteEventList(const CEventList* list, CXmlDocument& doc) {
  if (!list) return true;
  for (const auto& event : *list) {
    if (!event->WriteXml(doc)) return false;
  }
  return true;
}

bool ReadEventList(CEventList* list, CXmlDocument& doc) {
  if (!list) return false;
  list->clear();
  // Starting again at the first child finds the events wherever the caller's reading stopped.
  doc.ResetChildPosition();
  bool ok = true;
  while (doc.FindChildElement("Event")) {
    if (!doc.EnterElement()) break;
    auto event = std::make_unique<CQXEvent>();
    if (!event->ReadXml(doc)) ok = false;
    list->push_back(std::move(event));
    doc.LeaveElement();
  }
  return ok;
}
