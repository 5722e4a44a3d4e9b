#pragma once
// Object groups: the objects of the current page that share one non-zero Group id. A group has
// no record of its own; these operations measure, move, select and flag all its members. They
// work on the document's current page and record no undo step: callers do that.
#include <cstdint>

class CDesignDoc;
class CKivraMenuPage;

// Old and new id of a group copied by paste or duplicate.
struct CGroupIdMapEntry {
  uint32_t OldGroup = 0;
  uint32_t NewGroup = 0;
};

class CObjectGroupOps {
 public:
  explicit CObjectGroupOps(CDesignDoc& doc) : m_doc(doc) {}
  virtual ~CObjectGroupOps() = default;

  // Takes a new id (always, so the counter advances even with nothing to group).
  bool GroupSelectedObjects();
  bool UngroupSelectedObjects();
  bool SelectionHasGroupedObjects();
  bool SelectObjectGroup(uint32_t id);
  bool DeselectObjectGroup(uint32_t id);

  // The box edges of the members; false (out 0) when no member is on the current page.
  bool GetGroupLeft(uint32_t id, int* out);
  bool GetGroupTop(uint32_t id, int* out);
  bool GetGroupRight(uint32_t id, int* out);
  bool GetGroupBottom(uint32_t id, int* out);
  int GetGroupWidth(uint32_t id);
  int GetGroupHeight(uint32_t id);
  // Rounded half of the box extent: h / 2 + 1 for h >= 0.
  bool GetGroupHalfWidth(uint32_t id, int* out);
  bool GetGroupHalfHeight(uint32_t id, int* out);
  bool GetGroupCenterX(uint32_t id, int* out);
  bool GetGroupCenterY(uint32_t id, int* out);

  bool MoveGroupLeftTo(uint32_t id, int x);
  bool MoveGroupRightTo(uint32_t id, int x);
  bool MoveGroupTopTo(uint32_t id, int y);
  bool MoveGroupBottomTo(uint32_t id, int y);
  bool CenterGroupHorizontally(uint32_t id, int referenceLeft, int referenceWidth);
  bool CenterGroupVertically(uint32_t id, int referenceTop, int referenceHeight);

  bool SetGroupLocked(uint32_t id, int32_t value);
  bool SetGroupPinned(uint32_t id, int32_t value);
  // Labels always get 1; the ratios are left alone.
  bool SetGroupKeepAspectRatio(uint32_t id, int32_t value);

 private:
  CKivraMenuPage* Page() const;
  // Smallest (or largest) of one edge over the members.
  bool Edge(uint32_t id, int* out, int side);
  bool Shift(uint32_t id, int dx, int dy);
  bool Half(uint32_t id, int* out, bool vertical);

  CDesignDoc& m_doc;
};
