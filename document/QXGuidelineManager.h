#pragma once
// Guidelines of one owner (a page, or the project for every page): x-position guidelines
// (vertical lines, "HGuidelines") and y-position ones ("VGuidelines"), each list sorted by
// position with at most one guideline per position.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/framework/RuntimeClass.h"

class CXmlDocument;

class CQXGuidelineItem : public platform::Object {
  KW_DECLARE_SERIAL(CQXGuidelineItem)

 public:
  CQXGuidelineItem() = default;
  CQXGuidelineItem(int32_t position, uint32_t locked) : Position(position), Locked(locked) {}

  // 1, position, locked.
  void Serialize(platform::Archive& ar) override;
  // The "Guideline" child (the current child when it is one); none succeeds without change.
  virtual bool ReadXml(CXmlDocument& doc);
  [[nodiscard]] virtual bool WriteXml(CXmlDocument& doc) const;

  int32_t Position = 0;
  uint32_t Locked = 0;
  int32_t Moving = 0;
  int32_t Hot = 0;
};

class CQXGuidelineManager : public platform::Object {
  KW_DECLARE_SERIAL(CQXGuidelineManager)

 public:
  using ItemList = std::vector<std::unique_ptr<CQXGuidelineItem>>;
  static constexpr int32_t kNone = INT32_MIN;

  CQXGuidelineManager() = default;
  CQXGuidelineManager(const CQXGuidelineManager&) = delete;
  CQXGuidelineManager& operator=(const CQXGuidelineManager&) = delete;

  void Clear();
  bool HasGuidelines() const { return !XGuidelines.empty() || !YGuidelines.empty(); }
  // xAxis: the guideline lies at an x position. Adding where one lies changes nothing. Every
  // change of the lists first ends a move and clears the hot guideline (Add cancels a create).
  bool Add(int32_t position, bool xAxis, uint32_t locked);
  bool Remove(int32_t position, bool xAxis);
  void RemoveAllOnAxis(bool xAxis);
  bool SetLocked(int32_t position, bool xAxis, uint32_t locked);
  // Onto a free position the guideline moves; onto another guideline the two merge, keeping
  // the moved one's lock state.
  bool Move(int32_t from, int32_t to, bool xAxis);
  bool Exists(int32_t position, bool xAxis) const { return FindItem(position, xAxis) != nullptr; }
  uint32_t GetLocked(int32_t position, bool xAxis) const;
  CQXGuidelineItem* FindItem(int32_t position, bool xAxis) const;

  // The nearest guideline's position on the axis, or kNone; maxDistance -1 is no limit. Ties go
  // to the first in ascending order, or the last with preferLater. distance: the best distance
  // found, INT32_MAX when none.
  int32_t FindNearest(int32_t position, bool xAxis, bool preferLater, int32_t maxDistance,
                      int32_t& distance) const;

  // Drag state of a ruler drag.
  bool BeginMove(int32_t position, int32_t current, bool xAxis);
  void EndMove();
  bool BeginCreate(int32_t position, bool xAxis);
  void CancelCreate() { m_createPosition = kNone; }
  bool SetHot(int32_t position, bool xAxis);
  void ClearHot();
  void CancelAll();
  bool HasDragState() const {
    return m_movingItem || m_hotItem || m_createPosition != kNone;
  }
  CQXGuidelineItem* GetHotItem() const { return m_hotItem; }
  CQXGuidelineItem* GetMovingItem() const { return m_movingItem; }
  int32_t GetMoveStart() const { return m_moveStart; }
  int32_t GetMoveCurrent() const { return m_moveCurrent; }
  int32_t GetCreatePosition() const { return m_createPosition; }
  bool GetDragAxis() const { return m_dragAxis != 0; }

  // 1, then the x and the y guidelines as object lists.
  void Serialize(platform::Archive& ar) override;
  // Replaces the guidelines by "HGuidelines" and "VGuidelines" of the current element.
  virtual bool ReadXml(CXmlDocument& doc);
  // Both elements, also when empty.
  [[nodiscard]] virtual bool WriteXml(CXmlDocument& doc) const;

  ItemList XGuidelines;
  ItemList YGuidelines;

 private:
  CQXGuidelineItem* m_hotItem = nullptr;
  CQXGuidelineItem* m_movingItem = nullptr;
  int32_t m_moveStart = kNone;
  int32_t m_moveCurrent = kNone;
  int32_t m_createPosition = kNone;
  int32_t m_dragAxis = 0;

  ItemList& List(bool xAxis) { return xAxis ? XGuidelines : YGuidelines; }
  const ItemList& List(bool xAxis) const { return xAxis ? XGuidelines : YGuidelines; }
};

// FindNearest on both managers (either may be null); the second's guideline wins when its
// distance is not larger, so it wins ties. kNone when neither found one.
int32_t FindNearestGuidelineOfTwo(const CQXGuidelineManager* first,
                                  const CQXGuidelineManager* second, int32_t position, bool xAxis,
                                  bool preferLater, int32_t maxDistance, int32_t& distance,
                                  bool& secondWon);
