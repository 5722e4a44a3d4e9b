/*
 * Gives the arrange tests a two-page document and short calls to fill it, select in it and inspect
 * it. Add appends to a page's object list, whose order is the stacking order that Order prints;
 * Select and Obj then find the objects by name, so names should be unique within a page.
 */
#pragma once
// A document with pages "A" and "B" and helpers that place hotspots (plain rectangles) on the
// current page and select them by name.
#include <string>
#include <vector>

#include "document/ObjectGroupOps.h"
#include "objects/DesignObjectFactory.h"
#include "tests/document/DesignDocTestSupport.h"

namespace kwtest {

class ArrangeFixture : public DesignDocTest {
 protected:
  void SetUp() override {
    DesignDocTest::SetUp();
    MakePages("AB");
  }
  CKivraBaseObject* Add(const std::string& name, int left, int top, int right, int bottom,
                        uint32_t group = 0, int kind = DOT_HOTSPOT, int pageIndex = 0) {
    auto object = CreateObjectOfType(kind);
    object->Name = name;
    object->Left = left;
    object->Top = top;
    object->Right = right;
    object->Bottom = bottom;
    object->Group = group;
    // Taken before the move, because the page owns the object afterwards; the pointer is valid
    // only as long as the page keeps the object.
    CKivraBaseObject* added = object.get();
    doc->GetPage(pageIndex)->Objects.push_back(std::move(object));
    return added;
  }
  CKivraBaseObject* Obj(const std::string& name, int pageIndex = 0) {
    return doc->GetPage(pageIndex)->FindObjectByName(name);
  }
  void Select(const std::vector<std::string>& names) {
    for (const std::string& name : names) doc->SelectObjectByName(name, -1);
  }
  // A blank follows each name, the last one too, so expected strings end in a blank.
  std::string Order(int pageIndex = 0) {
    std::string order;
    for (const auto& o : doc->GetPage(pageIndex)->Objects) order += o->Name + " ";
    return order;
  }
  size_t UndoCount() const { return doc->GetUndoList().size(); }
};

}  // namespace kwtest
