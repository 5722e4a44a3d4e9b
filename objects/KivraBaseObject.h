#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "objects/DesignObjectType.h"
#include "objects/EventList.h"
#include "objects/QXEvent.h"
#include "objects/QuickAction.h"
#include "platform/framework/RuntimeClass.h"

class CXmlDocument;
class wxDC;
class wxWindow;

// The common base of the fourteen kinds of design object a page holds: what every object
// carries (kind, name, rectangle, state flags, events and quick action) and the operations
// through which pages, the design view, the property editors and the build treat every kind
// alike. Objects persist as the XML element "Object" and as a binary record in the build's
// data stream; each kind adds its own part after the base's.
class CKivraBaseObject : public platform::Object {
  KW_DECLARE_SERIAL(CKivraBaseObject)

 public:
  CKivraBaseObject();
  ~CKivraBaseObject() override;
  CKivraBaseObject(const CKivraBaseObject&) = delete;
  CKivraBaseObject& operator=(const CKivraBaseObject&) = delete;

  // The base record; loading appends the stored events to those the object holds.
  void Serialize(platform::Archive& ar) override;
  virtual void ReservedHook(void* a, void* b, void* c, void* d) {}
  // Paints the object at design time into the device context at its rectangle.
  virtual void Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) {}
  // Frees design-time windows and decoded images so that the next Draw rebuilds them.
  virtual void ReloadResources() {}
  // Brings Events into the kind's canonical set and order.
  virtual void RebuildEvents() {}
  // Puts the first quick action's script in front of the "On Click" script; returns 1.
  // Not idempotent: meant for the build's copies of the pages.
  virtual int ApplyQuickAction();
  // Reads the common children of "Object" (the current child, which is entered, or the current
  // element); false, changing nothing, when neither is "Object". Stays inside "Object".
  virtual bool ReadXml(CXmlDocument& doc);
  // Adds "Object" with the common children and stays inside it; kinds add theirs and leave.
  [[nodiscard]] virtual bool WriteXml(CXmlDocument& doc);

  // The first event of that name, compared without regard to case; null when there is none.
  CQXEvent* FindEvent(std::string_view name) const;
  // That event's script, or "".
  std::string GetEventScript(std::string_view name) const;

  int32_t Type = 0;
  std::string Name = "Object1";
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 200;
  int32_t Bottom = 150;
  std::string ToolTip;
  // Index into the run-time cursor list ("Arrow", "Hand", ...).
  int32_t Cursor = 0;
  int32_t VisibleAtDesignTime = 1;
  int32_t VisibleAtRunTime = 1;
  int32_t Locked = 0;
  CEventList Events;
  CQuickActionList QuickActions;
  // 0: not grouped; objects of a page with the same non-zero number form one group.
  uint32_t Group = 0;
  int32_t Enabled = 1;
  int32_t MaintainAspectRatio = 0;
  int32_t Pin = 0;
  int32_t TabIndex = -1;
  // Kept in memory only: where the properties sheet last stood.
  int32_t LastPropertiesPage = 0;
  int32_t LastScriptEvent = 0;
  // Kept in memory only (the "Object" element has no place for them): the item-state words of
  // the object's item in each of the three project trees.
  std::array<uint32_t, 3> TreeStates{0, 0, 0};
  float WidthRatio = -1.0f;
  float HeightRatio = -1.0f;
  // A second rectangle that only the label uses.
  int32_t OriginalLeft = 0;
  int32_t OriginalTop = 0;
  int32_t OriginalRight = 0;
  int32_t OriginalBottom = 0;

 protected:
  // Appends, in order, each event of the table that FindEvent does not find.
  void AddMissingEvents(std::span<const SEventDef> events) {
    AddMissingEventsBy(events, [this](std::string_view name) { return FindEvent(name); });
  }
  // The same with the kind's own lookup.
  template <class Find>
  void AddMissingEventsBy(std::span<const SEventDef> events, Find find) {
    for (const SEventDef& def : events) {
      if (!find(def.Name))
        Events.push_back(
            std::make_unique<CQXEvent>(std::string(def.Name), std::string(def.Args)));
    }
  }
  // Prune to the names, add the missing events, order by the names.
  void RebuildEventsWith(std::span<const std::string_view> names,
                         std::span<const SEventDef> events);
  // The same with the names in the order of the table.
  void RebuildEventsWith(std::span<const SEventDef> events);
  // Prune to the names, let addMissing add the missing events, order by the names.
  void RebuildEventsWith(std::span<const std::string_view> names,
                         const std::function<void()>& addMissing);
  void RebuildEventsWith(std::span<const SEventDef> events,
                         const std::function<void()>& addMissing);
  // Sets the rectangle to 0, 0, width, height.
  void SetDefaultSize(int32_t width, int32_t height);
};
