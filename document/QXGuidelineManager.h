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
  virtual bool WriteXml(CXmlDocument& doc) const;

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
  // xAxis: the guideline lies at an x position. Adding where one lies changes nothing.
  bool Add(int32_t position, bool xAxis, uint32_t locked);
  bool Remove(int32_t position, bool xAxis);
  bool Exists(int32_t position, bool xAxis) const { return FindItem(position, xAxis) != nullptr; }
  CQXGuidelineItem* FindItem(int32_t position, bool xAxis) const;

  // 1, then the x and the y guidelines as object lists.
  void Serialize(platform::Archive& ar) override;
  // Replaces the guidelines by "HGuidelines" and "VGuidelines" of the current element.
  virtual bool ReadXml(CXmlDocument& doc);
  // Both elements, also when empty.
  virtual bool WriteXml(CXmlDocument& doc) const;

  ItemList XGuidelines;
  ItemList YGuidelines;

 private:
  ItemList& List(bool xAxis) { return xAxis ? XGuidelines : YGuidelines; }
  const ItemList& List(bool xAxis) const { return xAxis ? XGuidelines : YGuidelines; }
};
